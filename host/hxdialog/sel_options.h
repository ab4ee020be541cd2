// Selection settings of a gesture context: option bits and drag-path
// selection (recorded), and faces as a whole (enabled as a subtype entry,
// hxdialog/sel.h; `on` is the host's variant switch, kept as given). The
// take-over of the persistent selection is in hxdialog/sel_gesture_lists.h.
#pragma once

#include "hxcore/types.h"

struct QJUI_selection_s;

// Each returns 0, or 1 for a null context.
int SEL_add_to_options_mask(QJUI_selection_s* selection, int bits);
int GIT_set_drag_path_selection(QJUI_selection_s* selection, logical on);
int SEL_enable_all_faces(QJUI_selection_s* selection, logical on);
