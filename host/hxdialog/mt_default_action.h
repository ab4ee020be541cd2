// The stand-in toolkit's way to take a dialog's default action away again
// (the host's MT_set_default_action only sets one).
#pragma once

#include "hxdialog/mt.h"

namespace hx::dialog {
// The default target that leaves Enter without an action.
inline constexpr int kEnterDoesNothing = -1;
// Enter then does nothing in the dialog; 1 for a dialog that is not open.
int clear_default_action(DLG_cb_data_s* dialog);
}  // namespace hx::dialog
