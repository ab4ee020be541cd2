// The host's snip services behind Snip Surface: the snip data record, the
// side and direction of a snip curve, and the cut and rebuilt regions. The
// regions are canned (copies of the face's B-surface, the snip direction 1
// and the side 0) unless a test queues answers (hx::tool::queue,
// hxmodel/tool_answers.h): one surface per region for SNIPSRF_create_bsrf,
// the integers side and direction for SNIPSRF_check_snip_cv.
#pragma once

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
