// Display callbacks: kept in registration order until removed.
#include "hxdisplay/dss_xcb.h"

#include <algorithm>
#include <string>
#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Removal compares all three fields, so one callback registered with two different client_data
// pointers counts as two separate registrations.
struct Registration {
    DSS_XCB_reason_t reason;
    DSS_XCB_callback_t callback;
    void* client_data;
};

// The list is built on first use, so it also exists for a static initialiser in another file that
// reaches it early.
std::vector<Registration>& registrations() {
    static std::vector<Registration> r;
    return r;
}

const hx::StateRegistrar reset_callbacks{"display callbacks", [] { registrations().clear(); }};

// Gives one problem per registration, so a callback registered twice and never removed is named
// twice.
std::vector<std::string> left_registered() {
    std::vector<std::string> problems;
    for (const Registration& r : registrations())
        problems.push_back("display callback for reason " + std::to_string(static_cast<int>(r.reason)) +
                           " still registered");
    return problems;
}

const hx::BalanceRegistrar balance_callbacks{{"display callbacks", left_registered, nullptr}};

}  // namespace

int DSS_XCB_register_callback(DSS_XCB_reason_t reason, DSS_XCB_callback_t callback, void* client_data, logical add) {
    hx::HostCall call(HX_CALL_SITE(__func__), static_cast<int>(reason), callback, client_data, add);
    if (call.programmed()) return call.result<int>();
    // This test stands before the add/remove split, so a removal with a null callback gets the
    // same error as a registration with one.
    if (callback == nullptr || reason != DSS_XCB_VIEW_CHANGE) return DSS_XCB_ERR_BAD_INPUT;
    std::vector<Registration>& all = registrations();
    if (add) {
        // Repeats are not filtered: the same triple added twice is called twice per change and
        // needs two removals.
        all.push_back({reason, callback, client_data});
        return 0;
    }
    auto at = std::find_if(all.begin(), all.end(), [&](const Registration& r) {
        return r.reason == reason && r.callback == callback && r.client_data == client_data;
    });
    if (at == all.end()) return DSS_XCB_ERR_NOT_REGISTERED;
    // The match is the earliest one, and erase keeps the order of the rest, which notify relies
    // on.
    all.erase(at);
    return 0;
}

namespace hx::display_callbacks {

// Looping over a copy keeps the iteration valid when a callback changes the list. One added during
// the round is first called by the next notify.
void notify(DSS_XCB_reason_t reason) {
    // A callback may register or remove others: call those registered now.
    const std::vector<Registration> now = registrations();
    for (const Registration& r : now)
        if (r.reason == reason) r.callback(reason, r.client_data);
}

int registered(DSS_XCB_reason_t reason) {
    return static_cast<int>(std::count_if(registrations().begin(), registrations().end(),
                                          [reason](const Registration& r) { return r.reason == reason; }));
}

}  // namespace hx::display_callbacks
