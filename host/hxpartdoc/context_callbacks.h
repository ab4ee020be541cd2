// Callbacks the host runs when the root (displayed) part changes and when
// undo has run, registered by the library at start-up.
#pragma once

#include "hxcore/types.h"

using CONTEXT_chg_root_part_cb_t = void (*)(void* client_data);
using UNDO_QJ_misc_cb_t = void (*)(void* client_data);

int CONTEXT_add_chg_root_part_cb(CONTEXT_chg_root_part_cb_t callback, void* client_data);
// `kind` and the two codes say after which undo operations the callback runs.
int UNDO_QJ_register_misc_cb(UNDO_QJ_misc_cb_t callback, int kind, int first, int second, void* client_data);

namespace hx {
// Runs the registered callbacks, as a change of root part or an undo would.
void run_root_part_callbacks();
void run_undo_misc_callbacks();
}  // namespace hx
