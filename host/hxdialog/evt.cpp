/*
 * Keeps the UI-update callbacks in the order they were added and calls them each time the loop is
 * made idle. A registration is a heap record with a copy of the caller's attributes, and the
 * record's address is the handle, so handles stay valid while the vector grows. Registering,
 * removing and idling all work on the one state that loop() returns; a reset puts its context back
 * to 1 and drops every registration.
 */
#include "hxdialog/evt.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

struct EVT_update_ui_s {
    EVT_update_ui_attributes_s attributes;
};

namespace {

struct EventLoop {
    int context = 1;
    std::vector<std::unique_ptr<EVT_update_ui_s>> callbacks;
};

EventLoop& loop() {
    static EventLoop l;
    return l;
}

const hx::StateRegistrar reset_loop{"event loop", [] {
    loop().context = 1;
    loop().callbacks.clear();
}};

// Compares addresses and never reads through the handle, so it may be asked about a record that is
// already freed.
bool registered(EVT_update_ui_t handle) {
    auto& c = loop().callbacks;
    return std::any_of(c.begin(), c.end(), [handle](const auto& p) { return p.get() == handle; });
}

}  // namespace

void EVT_init_update_ui_attributes(EVT_update_ui_attributes_s* attributes) {
    if (attributes != nullptr) *attributes = EVT_update_ui_attributes_s{};
}

EVT_update_ui_t EVT_add_update_ui_cb(const EVT_update_ui_attributes_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), attributes);
    if (attributes == nullptr || attributes->callback == nullptr) return nullptr;
    loop().callbacks.push_back(std::make_unique<EVT_update_ui_s>(EVT_update_ui_s{*attributes}));
    return loop().callbacks.back().get();
}

int EVT_remove_update_ui(EVT_update_ui_t handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed()) return call.result<int>();
    auto& c = loop().callbacks;
    auto it = std::find_if(c.begin(), c.end(), [handle](const auto& p) { return p.get() == handle; });
    if (it == c.end()) return 1;
    c.erase(it);
    return 0;
}

// A failure answers 0: not waiting at the top level.
const hx::AnswersOnFailure EVT_loop_ask_current_context_on_failure{"EVT_loop_ask_current_context", 0};

int EVT_loop_ask_current_context() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return loop().context;
}

namespace hx::evt {

void set_loop_context(int context) { loop().context = context; }

int idle() {
    // A callback may remove itself or add others: walk a snapshot and call
    // only those still registered.
    std::vector<EVT_update_ui_t> snapshot;
    // With A and B registered, an A that removes B leaves this pass with one call and the answer
    // 1.
    for (const auto& p : loop().callbacks) snapshot.push_back(p.get());
    int called = 0;
    for (EVT_update_ui_t handle : snapshot) {
        if (!registered(handle)) continue;
        // Copied out first: a callback that removes itself frees the record the handle points to.
        EVT_update_ui_attributes_s a = handle->attributes;
        a.callback(a.client_data);
        ++called;
    }
    return called;
}

std::size_t registered_count() { return loop().callbacks.size(); }

}  // namespace hx::evt
