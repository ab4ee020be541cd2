// Mass properties of the classic analysis routines: the perimeter and area
// of a list of faces, the programmed results of the solid and sheet
// analyses, the patch integrals of the section handlers and the host's own
// classic report routines. The
// stand-in's faces have an area of 1 part unit squared unless a test or
// session gives them another (hx::mass::set_face_area), and the perimeter
// of a square of that area.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxmath/math_records.h"

// qxmass's result array (MASS_RESULT_COUNT reals) and relative-error array
// (MASS_ERROR_COUNT reals); for faces it fills the perimeter and the area.
inline constexpr int QXMASS_RESULT_COUNT = MASS_RESULT_COUNT;
inline constexpr int QXMASS_ERROR_COUNT = MASS_ERROR_COUNT;
inline constexpr int QXMASS_PERIMETER = 0;
inline constexpr int QXMASS_AREA = 1;
// Kinds of qxmass.
inline constexpr int QXMASS_KIND_FACES = 1;
// Status of qxmass for a list it cannot read or an entry that is no face.
inline constexpr int QXMASS_ERR_BAD_LIST = 1;
// Status of the sheet analysis for a kind other than 3 (thin shell) or 4
// (bounded by sheets), and of the sheet normal for an object that is no sheet.
inline constexpr int QXMASS_ERR_BAD_KIND = 2;
inline constexpr int QXMASS_ERR_NOT_A_SHEET = 3;
// The eleven integrals of a patch: area, volume, three first moments, six
// second moments.
inline constexpr int SP322_INTEGRAL_COUNT = 11;

// Mass properties of the faces of a kernel-interface list (host faces):
// with kind 1, results[QXMASS_PERIMETER] and results[QXMASS_AREA] are their
// total perimeter and area (part units), their errors 0; the other entries
// are 0. *status 0, or QXMASS_ERR_BAD_LIST with the results 0.
void qxmass(tag_t list, int kind, double results[QXMASS_RESULT_COUNT], double errors[QXMASS_ERROR_COUNT],
            int* status);
// Mass properties of the solids of a list: the results, errors and
// convergence flag a test programmed (hx::mass::program_solids), else
// zeros, converged. *status 0, or QXMASS_ERR_BAD_LIST for a list that
// cannot be read.
void qxmass3(tag_t list, int kind, double results[QXMASS_RESULT_COUNT], double errors[QXMASS_ERROR_COUNT],
             int* converged, int* status);

// Mass properties of the first `count` sheets (faces or sheet bodies) of a list, for kind 3
// (thin shell) or 4 (volume bounded by sheets): the results, errors and
// convergence flag a test programmed (hx::mass::program_sheets), else
// zeros, converged. *status 0, QXMASS_ERR_BAD_LIST for a list that cannot
// be read or holds fewer than `count` entries, QXMASS_ERR_BAD_KIND (results 0).
void INFO_SAN_analyze_sheets(tag_t list, int count, int kind, double results[QXMASS_RESULT_COUNT],
                             double errors[QXMASS_ERROR_COUNT], int* converged, int* status);
// A point and normal of a sheet body (its first face's midpoint and normal)
// and the orientation of the face against its surface (+1, or -1 where
// QX_face_ask_normdir answers 0). 0, or QXMASS_ERR_NOT_A_SHEET for an object
// that is no sheet body or a null argument (nothing written).
int INFO_SAN_ask_sheet_normal(tag_t sheet, double point[3], double normal[3], int* orientation);
// The factor that takes the kernel's perimeter of bounded planes into part
// units: the host's kernel-to-part length factor (qxsfac).
double qxmass4();
// The eleven integrals of one patch of a face's surface (surface data as
// the host's evaluator loaded it, patch indices in U and V) for the solid
// type and the analysis tolerance: the next integrals a test lined up
// (hx::mass::queue_patch_integrals), else zeros. 0, or QXMASS_ERR_BAD_LIST
// for a null argument (nothing written).
int sp322(const int* solid_type, const double* tolerance, const double* surface_data, const int patch[2],
          double partial[SP322_INTEGRAL_COUNT]);
// The host's own classic analysis routines: s400t prepares the analyses
// (recorded); s403 is the host's report of a curve analysis (state, kind;
// *response 3 unless programmed). s406, s407 and s408 are recorded only.
void s400t();
void s403(int* state, int* kind, int* response);
int s406();
int s407();
int s408();

namespace hx::mass {
// The area of a host face (1 unless set); -1 for no face.
double face_area(tag_t face);
void set_face_area(tag_t face, double area);
// What qxmass3 answers from now on (results and errors cut or padded with 0).
void program_solids(std::vector<double> results, std::vector<double> errors, bool converged);
// What INFO_SAN_analyze_sheets answers from now on, as program_solids.
void program_sheets(std::vector<double> results, std::vector<double> errors, bool converged);
// The integrals the next sp322 calls answer, in order (cut or padded with 0).
void queue_patch_integrals(std::vector<double> integrals);
}  // namespace hx::mass
