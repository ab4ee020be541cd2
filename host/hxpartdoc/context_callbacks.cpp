#include "hxpartdoc/context_callbacks.h"

#include <utility>
#include <vector>

#include "standin/host_call.h"

namespace {

using Registered = std::vector<std::pair<void (*)(void*), void*>>;

// Registrations come from the library at start-up and survive a host reset.
Registered& root_part_callbacks() {
    static Registered callbacks;
    return callbacks;
}

Registered& undo_misc_callbacks() {
    static Registered callbacks;
    return callbacks;
}

}  // namespace

int CONTEXT_add_chg_root_part_cb(CONTEXT_chg_root_part_cb_t callback, void* client_data) {
    hx::HostCall call(__func__, callback, client_data);
    if (call.programmed()) return call.result<int>();
    root_part_callbacks().emplace_back(callback, client_data);
    return 0;
}

int UNDO_QJ_register_misc_cb(UNDO_QJ_misc_cb_t callback, int kind, int first, int second, void* client_data) {
    hx::HostCall call(__func__, callback, kind, first, second, client_data);
    if (call.programmed()) return call.result<int>();
    undo_misc_callbacks().emplace_back(callback, client_data);
    return 0;
}

namespace hx {
void run_root_part_callbacks() {
    for (auto [fn, data] : root_part_callbacks()) fn(data);
}
void run_undo_misc_callbacks() {
    for (auto [fn, data] : undo_misc_callbacks()) fn(data);
}
}  // namespace hx
