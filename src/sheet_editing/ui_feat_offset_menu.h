// Variable Offset Surface: the classic menu that makes one variable-offset
// sheet per picked face from four points on it and an offset at each; and
// the lock-undo selection callback of the trim and split body selection.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"

extern "C" {
// The command, as the host menu starts it.
BREVEL_API void UI_FEAT_offset_menu();
}

// Locks the Undo button; answers 0. Installed as a selection's callback.
BREVEL_API int UI_FEAT_lock_undo_cb(QJUI_selection_s* selection, tag_t object, logical selected, void* user_data);

namespace brevel::sheet_editing {
// A picked parameter pair checked against the face's parameter box
// (umin, umax, vmin, vmax): a value outside by less than 1e-4 is moved onto
// the bound; false when one lies further outside.
bool clamp_to_parameter_box(const double box[4], double uv[2]);
}  // namespace brevel::sheet_editing
