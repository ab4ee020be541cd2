// Drafting queries: view-dependent objects, section segments and expanded
// views. View dependency is part of an entity's display state
// (hxentity/entity_display.h); the other queries answer what a test
// programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

logical DMV_is_view_expanded(tag_t view);
// Makes the object view-dependent in `view` (drawn there only); again in
// the same view changes nothing. 0, RM_ERR_NO_ENTITY or DSS_VIEW_ERR_NO_VIEW.
int ES_VDG_make_dependent(tag_t object, tag_t view);
logical ES_VDG_is_dependent_in_view(tag_t object, tag_t view);
// The views the object depends on, in the order it was made dependent, as an
// array from the host allocator (SM_free; null with a count of 0).
// 0, or RM_ERR_NO_ENTITY.
int ES_VDG_ask_all_views(tag_t object, int* count, tag_t** views);
// Whether it depends on any view, and the first of them (NULL_TAG for none).
logical ES_VDG_is_dependent(tag_t object);
tag_t ES_VDG_ask_first_view(tag_t object);
tag_t SX_ask_sxseg_of_curve(tag_t curve);
logical SX__is_pictorial_sxline(tag_t object);
int es200s(tag_t segment);

// Maps view coordinates of the view with sequence number `vseq` back to
// model space. 0, or 1 for an unknown view (model untouched).
int map505(int vseq, const double view_point[3], double model[3]);

// The drawing's selection mode around a point subfunction: set (`mode` as the
// caller passes it) and put back (recorded).
int DWG_set_selection_mode(int mode);
int DWG_reset_selection_mode();
