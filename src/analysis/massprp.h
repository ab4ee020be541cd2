// Mass-properties report, unit conversions, the options of the mass
// analyses, the sheet analyses and the two property handlers the host's own
// classic analyses call.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxmath/math_records.h"

// Entry points the host calls by name: C linkage.
extern "C" {

// The report of an analysis of kind 1 (area of faces), 2 (solids), 3 (thin
// shell) or 4 (bounded by sheets) of the objects of `list`; the arrays are
// copied; *response 1 Back, 2 Cancel or 3.
BREVEL_API void qxoupr(const int* kind, const tag_t* list, const double results[MASS_RESULT_COUNT],
                       const double errors[MASS_ERROR_COUNT], int* response);
// Converts a 2D record (kind 0, 32 reals) or a 3D record (kind 1) in place
// to the display units, with the density and solid type of a 3D record.
BREVEL_API void modl_ui_conv_curve_data(double* record, int kind, double density, int solid_type);
// The mass and length factors between two units codes (1 for any other pair).
BREVEL_API void modl_ui_conv_factors(int from, int to, double* mass_factor, double* length_factor);
// Converts the density to the units code `units` and recomputes the
// objects of `list`. 0, or the error of the recomputation or the codes.
BREVEL_API int modl_ui_conv_solid_data(tag_t list, int units, double results[MASS_RESULT_COUNT],
                                       double errors[MASS_ERROR_COUNT]);
// Asks whether to see results whose iterations did not converge: 1 Yes, 2 No.
BREVEL_API int MODL_ui_nonconvergence_warning();
// The centroid (bits value 2) and principal axes (4): created in mode 1,
// else shown temporarily.
BREVEL_API void sp422(const int* bits, const int* mode, const double point[3], const double axes[9]);
// The estimated relative tolerances; *response at most 3.
BREVEL_API void sp4272(int* response);

// The options of a mass analysis; returns after Back or Cancel or valid values.
BREVEL_API void s7002t(int* response);
// Solid type, density, projection planes and tolerance of the mass analysis
// from curves, or a sheet analysis.
BREVEL_API void s404(int* response);
// The sheet analyses: choice 4 bounded by sheets, 5 thin shell.
BREVEL_API void s404_sheets(const int* choice, int* response);
// Shows the normals of the sheets of a list: *response 3 Faces Okay, 1
// reselect, 2 Cancel; *status the kernel status of the last query.
BREVEL_API void sp312a(const tag_t* list, const int* count, int* response, int* status);
// The sheet bodies of picked faces, each once, into a new list (*list,
// KI_delist) with their count. 0 or the list's error.
BREVEL_API int sp312b(int face_count, const tag_t* faces, tag_t* list, int* count);

// The property handlers of the host's classic analyses and their registration.
BREVEL_API void sp410(int* response);
BREVEL_API void s409(int* response, int* mode, int* second_response);
BREVEL_API void sp420(int* response);
BREVEL_API void s405(int* response);
BREVEL_API void sp310(int* solid_type, int* response);
BREVEL_API void sp320();
BREVEL_API void STUB_register_sp410();
BREVEL_API void STUB_register_s409();

}  // extern "C"
