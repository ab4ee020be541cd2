// Highlighting a list of objects on or off, and redrawing objects in the
// views that show them.
#pragma once

#include "hxcore/types.h"

// Highlights (`on`) or unhighlights every object of the list, as
// DSS_HILT_highlight_object and DSS_HILT_unhighlight_object do one by one.
int DSS_HILT_highlight_list(int count, const tag_t* objects, logical on);
// Redraws the objects (recorded).
int DSS_REGEN_regen_objs_in_views(int count, const tag_t* objects);
