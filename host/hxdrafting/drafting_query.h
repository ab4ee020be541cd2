// Drafting queries: view-dependent objects, section segments and expanded views.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

logical DMV_is_view_expanded(tag_t view);
logical ES_VDG_is_dependent(tag_t object);
tag_t ES_VDG_ask_first_view(tag_t object);
tag_t SX_ask_sxseg_of_curve(tag_t curve);
logical SX__is_pictorial_sxline(tag_t object);
int es200s(tag_t segment);

// Maps view coordinates of the view with sequence number `vseq` back to
// model space. 0, or 1 for an unknown view (model untouched).
int map505(int vseq, const double view_point[3], double model[3]);
