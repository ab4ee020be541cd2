// The host's snip services behind Snip Surface: the snip data record, the
// bounding profile and its joined curve, the snip curve with its imprint,
// the side and direction of a snip curve, and the cut and rebuilt regions. The
// regions are canned (copies of the face's B-surface, the snip direction 1
// and the side 0) unless a test queues answers (hx::tool::queue,
// hxmodel/tool_answers.h): one surface per region for SNIPSRF_create_bsrf,
// the integers side and direction for SNIPSRF_check_snip_cv.
#pragma once

#include "hxfeature/cmp_profile.h"
#include "hxmodel/modifysrf_cores.h"

// Mode 0 allocates an empty record into *data; mode 1 frees *data with its
// text pair and clears the pointer. 0, or MODIFYSRF_ERR_BAD_ARGUMENT,
// MODIFYSRF_ERR_NO_MEMORY (*data untouched).
int SNIPSRF_init_api_data(int mode, SNIPSRF_data_t** data);

// The region side (0 or 1) of the pick and the snip direction (0 along v,
// 1 along u) of a snip curve on the B-surface: 0 with both, else a code
// with both untouched (no curve, a surface that fails its check).
int SNIPSRF_check_snip_cv(const QF_CURVE_struct_s* snip_curve, const BSURF_DATA* bsurface, const double pick_uv[2],
                          int* side, int* direction);

// Cuts the B-surface along the snip curve and rebuilds what is kept:
// `region` 0 or 1 keeps that side in *kept; 2 (dividing) keeps both, side 0
// in *kept and side 1 in *other (which must then be given). 0 with new
// surfaces the caller frees (ev4350), else a code and null surfaces (a
// region outside 0 to 2, no curve, a surface that fails its check).
// `tolerances` holds the distance and the second tolerance.
int SNIPSRF_create_bsrf(const BSURF_DATA* bsurface, const QF_CURVE_struct_s* snip_curve, int region,
                        int snip_direction, int refit_control, int degree, int patches, const double tolerances[2],
                        BSURF_DATA** kept, BSURF_DATA** other);

// A stored profile of the bounding objects (curves or edges with curve
// geometry), in the order given: 0 with *profile (the caller deletes it
// with CMP_delete_profile), else a code and null. An object without curve
// geometry is refused (SNIPSRF_ERR_NOT_A_CURVE).
inline constexpr int SNIPSRF_ERR_NOT_A_CURVE = 1790011;
inline constexpr int SNIPSRF_ERR_NOT_CONNECTED = 1790012;  // consecutive objects do not meet within the tolerance
int SNIPSRF_create_om_profile(int n_objects, const tag_t* objects, CM_profile** profile);
// The objects of a stored profile: 0 with a new block of *n tags (the
// caller frees it with SM_free), else a code with *n 0 and *objects null.
int SNIPSRF_ask_tags_of_cm_profile(const CM_profile* profile, int* n, tag_t** objects);
// Joins the profile's objects into one curve record, end to end, each taken
// in the sense that meets its predecessor within `tolerance` (its straight
// chord: the stand-in keeps the objects' ends). 0 with *curve (the caller
// frees it with QF_CURVE_free), else a code and null. `second_tolerance` is
// the angle tolerance of the join.
int SNIPSRF_convert_cm_to_g1_curve(const CM_profile* profile, double tolerance, double second_tolerance,
                                   QF_CURVE_struct_s** curve);
// The snip curve on the B-surface and, with `imprint` set, the imprint
// objects showing it (curve entities of the work part, undoable; the caller
// deletes them): the curve of a queued answer (its points), else from the
// profile curve as it lies (the stand-in does not project it), or for a
// plane (no profile curve) across the surface at its middle along v. 0 with *snip_curve (QF_CURVE_free), *n_imprints and
// *imprints (SM_free; null for none), else a code with none. `face` is 0
// for the feature's own face; `project`, `vector`, `tolerances` and
// `version` are the projection the tool chose.
int SNIPSRF_create_snip_cv(tag_t face, const BSURF_DATA* bsurface, const QF_CURVE_struct_s* profile_curve, tag_t plane,
                           int project, const double vector[3], const double tolerances[2], int imprint, int version,
                           QF_CURVE_struct_s** snip_curve, int* n_imprints, tag_t** imprints);
