// The host calls the library's area and mass analyses make besides the mass
// computations of mass_props.h: the user exit and error line of the classic
// analyses, the face checks of bounded planes and boundaries, the kernel's
// properties of bodies, the listing of results, the centroid point and
// coordinate system, the classic boundary and surface routines, and the
// registration of the two property handlers the host's own classic analyses
// call. Calls whose work is the host's alone (the boundary computation, the
// surface evaluators) are recorded and answer what a test programmed.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"

// The 3D half of the host's mass-properties common, beside `mascom`: the
// result record the host's classic 3D analysis fills for the 3D handler
// (positions as the 48-real result array), the faces picked for a volume
// bounded by sheets or a thin shell, and the projection planes of a mass
// analysis projected along ZC. A host reset clears it.
inline constexpr int MASCOM_FACE_CAPACITY = 256;
struct MASCOM_3D_s {
    double record[MASS_RESULT_COUNT];
    int face_count;
    tag_t faces[MASCOM_FACE_CAPACITY];
    double start_zc;  // 0 by default
    double end_zc;    // 1.0 by default
};
extern MASCOM_3D_s mascom3d;

// Error codes of this file's calls.
inline constexpr int MASS_ERR_NO_OBJECT = 1074101;    // null argument, or no such face, body or feature
inline constexpr int MASS_ERR_NOT_PLANAR = 1074102;   // a face whose surface is no plane
inline constexpr int MASS_ERR_BAD_UNITS = 1074103;    // a units code outside 1 to 4 in a result record

// The host's user exit `exit_number` (23: the area analysis from curves):
// *status 0 when no exit is installed, positive when the exit did the work,
// negative when it failed. 0.
int ufexit(int exit_number, int* status);
// The classic error line: `text` in the cue area and the system log.
void qjerr(const char* text);

// Verifies a face for the boundary of an analysis at `tolerance`: 0, or
// MASS_ERR_NO_OBJECT for no face.
int bodver(tag_t face, double tolerance);
// The unit normal of a planar face (host tag) into `normal`: 0,
// MASS_ERR_NOT_PLANAR (normal untouched) or MASS_ERR_NO_OBJECT.
int qxfnrm(tag_t face, double normal[3]);
// 1 when the vectors are parallel (mode 2: either sense) within the angle
// tolerance, 0 when not, -1 for a zero vector.
int v1103(const double a[3], const double b[3], int mode);
// A new empty tag list (deleted with KI_delist). 0 or the list's error.
int qxelst(tag_t* list);

// Kernel mass properties of the bodies of a list: for each property token
// asked (14006 the perimeter of the bodies' faces, 14008 its error) one real,
// in a new real list (*result, deleted with KI_delist). 0, or
// MASS_ERR_NO_OBJECT (no list made).
inline constexpr int KI_MASSPR_PERIMETER = 14006;
inline constexpr int KI_MASSPR_PERIMETER_ERROR = 14008;
int KI_masspr(tag_t bodies, int token_count, const int* tokens, tag_t* result);

// The host's listing of mass properties in the listing window: the 48
// results and 13 relative errors (labelled as the classic report labels
// them), or the 32 reals of a 2D record. Each opens and closes the listing
// device. MODL_ui_info_masspr is the library-facing name of the same list.
void MODL_ui_info_masspr(const double results[MASS_RESULT_COUNT], const double errors[MASS_ERROR_COUNT]);
void modl_ui_info_masspr_ftn(const double results[MASS_RESULT_COUNT], const double errors[MASS_ERROR_COUNT]);
void modl_ui_info_areapr_ftn(const double record[MASS_2D_RECORD_COUNT]);

// The text of the custom density units ("Kg/Meters" unless set), a block
// the caller frees with SM_free. 0 or MASS_ERR_NO_OBJECT for a null argument.
int UNITS_ask_custom_density_text(char** text);

// Whether the work part is metric: *metric 1 or 0. 0, or MASS_ERR_NO_OBJECT.
int BASE_ask_part_info(int* metric);
// product = a x b (3x3 matrices, row by row).
void MTX3_multiply(const double a[9], const double b[9], double product[9]);
// A coordinate system of the work part at `origin` with the rows of
// `matrix` as its axes; *csys its tag. 0 or MASS_ERR_NO_OBJECT.
int ES_create_csys(const double origin[3], const double matrix[9], tag_t* csys);
// The classic point: k0290 starts a point at `position` (*point its tag),
// k0291 ends it (displays it). 0 or MASS_ERR_NO_OBJECT.
int k0290(const double position[3], tag_t* point);
int k0291(tag_t point);

// Face selection of the sheet analyses: faces the user picks (a `select`
// of faces the mask and filter take) into *faces (host allocator, SM_free)
// with their count; answers the response (1 Back, 2 Cancel, 3 OK, 5 a
// pick). The two option words are the host's, kept as given.
int sel_ftn_select_faces(const char* title, const char* cue, int option_a, int option_b, int* count, tag_t** faces);

// Deletes a feature as the Undo-free delete of the classic tools does: the
// feature and what it made go without an update. 0 or MASS_ERR_NO_OBJECT.
int ui_delete_feature(Norvik::FEATURE_RECORD* frec);
// The list form Delete Feature uses: every feature of the kernel-interface
// list (KI_crlist 10001, CM_ptcmtgli) goes in one deletion. 0, or
// MASS_ERR_NO_OBJECT for a list that is no live list or holds no live
// feature (nothing deleted).
int ui_delete_feature(tag_t features);

// The host's boundary computation of the classic area analysis: the
// sampler tolerances, the boundary-computation record, the work system
// (recorded; 0 unless programmed), and s460, the 2D properties from the
// boundaries into `record` (recorded).
int ba101(const double tolerances[2], const int record[3], const double wcs[12]);
int s460(const int options[2], MASCOM_s* record);
// Prepares the boundary analyses (recorded).
int d7390();
// The classic kernel mode switch of the boundary computation (recorded).
int k1402(int mode);
// The classic delete tool (recorded; answers the user's response 3).
int um0160();
// Message of a pick: title and cue into `message` (fe299).
int fe299(const char* title, const char* cue, char message[133]);
// A new boundary (es1400), its set-up from `bedat` (es0040 with the mode,
// es1401 the type, plane and tolerances). Recorded; es1400 answers a tag.
int es1400(tag_t* boundary);
int es0040(tag_t boundary, int mode);
int es1401(tag_t boundary, const BEDAT_s* definition);
// The loops of a face (es7130 with mode 3): *count and the loop tags (the
// stand-in's face has one loop, the face itself). 0 or MASS_ERR_NO_OBJECT.
int es7130(tag_t face, int mode, int* count, tag_t loops[16]);
// The surface evaluators of the section handlers: e8009 loads a face's
// surface data (*surface_type the host's type, 24 a patched surface; patch
// counts in U and V), e2421 selects a patch, es1618 the face's orientation
// sign (+1 or -1). Recorded with the stand-in's plain answers (type 1, one
// patch, sign +1) unless programmed.
int e8009(tag_t face, double surface_data[32], int* surface_type, int patches[2]);
int e2421(const double surface_data[32], int u_patch, int v_patch);
int es1618(tag_t face, int* sign);

// Registration of the two property handlers of the host's classic mass
// analyses: the 2D handler (sp410, one int* response) and the 3D handler
// (s409: response, mode, second response). The host keeps the last given.
typedef void (*STUB_sp410_fn_t)(int* response);
typedef void (*STUB_s409_fn_t)(int* response, int* mode, int* second_response);
void STUB_register_sp410_fp(STUB_sp410_fn_t handler);
void STUB_register_s409_fp(STUB_s409_fn_t handler);

namespace hx::mass {
// The handlers registered now (null before), and how many registrations were made.
STUB_sp410_fn_t registered_sp410();
STUB_s409_fn_t registered_s409();
int registration_count();
// Points and coordinate systems the analyses created, in order.
std::vector<tag_t> created_points();
std::vector<tag_t> created_csys();
}  // namespace hx::mass
