// Display filtering of object lists: which objects of a list are shown (or
// can be shown) and the temporary showing of curves' parents.
#pragma once

#include "hxcore/types.h"

// The objects of the list that pass the display check of `mode` (a host
// mode, passed unchanged), as an array from the host allocator (null with a
// count of 0). Answers 0, or OM_ERR_NO_MEMORY (nothing passes) when the
// array cannot be had. The stand-in lets every object pass.
int SHD_check_display_objs(int count, const tag_t* objects, int mode, int* out_count, tag_t** out_objects);
// True when the object is a curve of the model (lines, arcs, conics, splines).
logical SHD_rm_curve_type(tag_t object);
// Shows the objects (and hides them again) for the time of a command.
int SHD_display_show_parent_curves(int count, const tag_t* objects);
int SHD_display_hide_parent_curves(int count, const tag_t* objects);
