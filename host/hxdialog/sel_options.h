// Selection settings of a gesture context that the stand-in keeps no
// behaviour for: option bits, drag-path selection, faces as a whole, and the
// take-over of the host's current (persistent) selection. Recorded calls.
#pragma once

#include "hxcore/types.h"

struct QJUI_selection_s;

// Each returns 0, or 1 for a null context.
int SEL_add_to_options_mask(QJUI_selection_s* selection, int bits);
int GIT_set_drag_path_selection(QJUI_selection_s* selection, logical on);
int SEL_enable_all_faces(QJUI_selection_s* selection, logical on);
// Takes the host's current selection into the context, through its filter;
// answers how many objects it took (0 when nothing was selected).
int SEL_inherit_persistent_list(int mode, int options, QJUI_selection_s* selection);
