// Callbacks the host runs after the work part changed. Registrations are
// session state: a host reset drops them.
#pragma once

#include <cstddef>

#include "hxcore/types.h"

using CONTEXT_chg_work_part_cb_t = void (*)(void* client_data);

// 0, or 1 for a null callback.
int CONTEXT_add_chg_work_part_cb(CONTEXT_chg_work_part_cb_t callback, void* client_data);
// Removes one registration of the callback with that data. 0, or 1 when
// there is none.
int CONTEXT_remove_chg_work_part_cb(CONTEXT_chg_work_part_cb_t callback, void* client_data);
// The part the user made the work part (the stand-in has no other kind of
// work part: the work part).
tag_t CONTEXT_ask_user_work_part();

namespace hx {
// Runs the registered callbacks (the part model does when the work part changes).
void run_work_part_callbacks();
// How many registrations there are now (not journaled).
std::size_t work_part_callback_count();
}  // namespace hx
