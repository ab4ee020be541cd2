// The state of a menubar toggle button as the user left it.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mb.h"

// True while the toggle is on; false for a null menubar.
logical MB_ask_toggle_state(MB_menubar_t menubar, int button);

namespace hx::menubar {
// The user flips toggle button `id` to `on`, then its callback runs (as
// press); false when none is registered or it is unavailable.
bool press_toggle(int id, bool on, int* answer = nullptr);
}  // namespace hx::menubar
