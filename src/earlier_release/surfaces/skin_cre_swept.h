// The swept skin from the classic menu: one to three guide strings, one or
// more section strings, the interpolation, alignment and section location,
// the orientation and scaling of the section along a single guide, an
// optional spine and the boolean, created by the host's skin creation in
// the skin step frame (skin_cre_frame.h). With it: the classic spine
// selection the skin commands share and the orientation and scaling
// choosers of a one-guide sweep.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/gt.h"
#include "hxfeature/cmp_profile.h"
#include "hxmodelgeom/law.h"

extern "C" BREVEL_API void SKIN_create_swept_menu();

// The spine or template-like string of a skin into `out` (reset first):
// feature types 2 to 4 pick sections of the host's section-builder dialog
// and build the string from them (a string that does not build is reported
// and asked again, nothing of the failed try kept); other types use the
// classic profile selection. Mode 3 is a spine; any other mode turns the
// picked string toward the first string of `first`.
BREVEL_API void SKIN_select_skin_spine(int type, const char* prompt, C_MSG_PTR title, int mode,
                                       const CMP_profile_s* first, const CMP_profile_s* second,
                                       const double tolerances[2], CMP_profile_s* out, int* response);

// With two guides: Scale Laterally (*method 0) or Scale Uniformly (1);
// a choice answers 5.
void SKIN_choose_two_guide_scaling(int* response, int* method);

// Orientation methods (word 3) and scaling methods (word 4) of the swept skin.
inline constexpr int SKIN_ORIENT_FACE_NORMALS = 1;
inline constexpr int SKIN_ORIENT_VECTOR = 2;
inline constexpr int SKIN_ORIENT_CURVE = 3;
inline constexpr int SKIN_ORIENT_FIXED = 4;
inline constexpr int SKIN_ORIENT_POINT = 5;
inline constexpr int SKIN_ORIENT_ANGULAR_LAW = 6;
inline constexpr int SKIN_ORIENT_FORCED = 7;
inline constexpr int SKIN_SCALE_CONSTANT = 1;
inline constexpr int SKIN_SCALE_BLENDING = 2;
inline constexpr int SKIN_SCALE_CURVE = 3;
inline constexpr int SKIN_SCALE_POINT = 4;
inline constexpr int SKIN_SCALE_AREA_LAW = 5;
inline constexpr int SKIN_SCALE_PERIMETER_LAW = 6;

// The law pointers of a swept skin: [0] orientation, [1] scale.
using SKIN_swept_laws = Norvik::MODL_law* [2];
// Frees a law the command still holds, when the model still has it (an
// undo to the command's mark takes the laws made after it), and clears it.
void SKIN_free_swept_law(Norvik::MODL_law*& law);

// How the section is oriented along the one guide: the method, and what it
// needs (faces in the orientation profile's face list, a string, a vector
// or point, or the angular law in laws[0]). Back in a method's question
// shows the method menu again; Back or Cancel in the menu answers it.
void SKIN_select_orientation(const CMP_profile_s* sections, const CMP_profile_s* guides, int count,
                             const double tolerances[2], int* method, CMP_profile_s* orientation, double vector[3],
                             SKIN_swept_laws laws, int* response);
// How the section is scaled along the guide: the method, the blending
// choice (1 Linear, 2 Cubic), a scale string, the scale values (a factor,
// start and end scales, or a point) or the area or perimeter law in
// laws[1]. A scale must be above 0. Back and Cancel as above.
void SKIN_select_scale(const CMP_profile_s* sections, const CMP_profile_s* guides, int count,
                       const double tolerances[2], int* method, CMP_profile_s* scale, int* blending, double values[3],
                       SKIN_swept_laws laws, int* response);

// A direction through the host's direction sub-dialog. A picked datum
// axis also gives the point type 6, and its edge reference (the one the
// part has for the axis's feature, else a new one) gives the direction and
// the orientation profile. *response 1 Back, 2 Cancel, 3 OK.
void SKIN_select_orientation_vector(double vector[3], int* point_type, const char* prompt,
                                    const double tolerances[2], CMP_profile_s* orientation, int* response);
// The match function of the reference-node search: the host's answer
// whether the edge reference carries the label (an EREF_edge_label_s).
int SKIN_match_edge_label_cb(tag_t eref, const void* label);
// The orientation profile of a datum: one string of the datum's host id.
void SKIN_create_datum_profile(tag_t datum, const double tolerances[2], CMP_profile_s* orientation);
