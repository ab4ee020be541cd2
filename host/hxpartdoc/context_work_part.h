// Callbacks the host runs after the work part changed. Registrations are
// session state: a host reset drops them.
#pragma once

#include "hxcore/types.h"

using CONTEXT_chg_work_part_cb_t = void (*)(void* client_data);

// 0, or 1 for a null callback.
int CONTEXT_add_chg_work_part_cb(CONTEXT_chg_work_part_cb_t callback, void* client_data);

namespace hx {
// Runs the registered callbacks (the part model does when the work part changes).
void run_work_part_callbacks();
}  // namespace hx
