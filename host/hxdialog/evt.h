// The host's event loop: its current context and the UI-update callbacks it
// calls whenever it is idle between events, until each removes itself.
#pragma once

#include <cstddef>

#include "hxcore/types.h"

struct EVT_update_ui_s;
using EVT_update_ui_t = EVT_update_ui_s*;
typedef void (*EVT_update_ui_cb_t)(void* client_data);

struct EVT_update_ui_attributes_s {
    EVT_update_ui_cb_t callback;
    void* client_data;
};

// Clears the record.
void EVT_init_update_ui_attributes(EVT_update_ui_attributes_s* attributes);
// Registers the callback; its handle, or null without a callback.
EVT_update_ui_t EVT_add_update_ui_cb(const EVT_update_ui_attributes_s* attributes);
// Unregisters it (a callback may remove itself while it runs). 0, or 1 for
// a handle that is not registered.
int EVT_remove_update_ui(EVT_update_ui_t handle);
// What the loop is doing: 1 when it waits for the user at the top level.
int EVT_loop_ask_current_context();

namespace hx::evt {
// Sets what EVT_loop_ask_current_context answers (1 after a reset).
void set_loop_context(int context);
// The loop goes idle once: every registered callback is called, in the
// order they were added. Returns how many were called.
int idle();
std::size_t registered_count();
}  // namespace hx::evt
