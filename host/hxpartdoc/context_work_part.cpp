/*
 * Keeps the list of callbacks to run when the work part changes, and hands out the current work
 * part. Registrations are pairs of function and data in one session-wide list; adding appends to
 * it and removing looks for an exact match. run_work_part_callbacks is called after a change and
 * goes through the pairs in the order they were added. The CONTEXT_ entries let a programmed
 * result answer first, before they touch the list.
 */
#include "hxpartdoc/context_work_part.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

struct WorkPartCallbacks {
    std::vector<std::pair<CONTEXT_chg_work_part_cb_t, void*>> registered;
};

WorkPartCallbacks& work_part_callbacks() {
    static WorkPartCallbacks callbacks;
    return callbacks;
}

const hx::StateRegistrar reset_callbacks{"work part callbacks", [] { work_part_callbacks() = WorkPartCallbacks{}; }};


// Removing a registration only takes back what was handed in: no fault point.
const hx::GivesBack remove_gives_back{"CONTEXT_remove_chg_work_part_cb"};

}  // namespace

int CONTEXT_add_chg_work_part_cb(CONTEXT_chg_work_part_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), callback, client_data);
    if (call.programmed()) return call.result<int>();
    if (callback == nullptr) return 1;
    // Duplicates are not looked for: the same pair added twice runs twice and needs two removals.
    work_part_callbacks().registered.emplace_back(callback, client_data);
    return 0;
}

int CONTEXT_remove_chg_work_part_cb(CONTEXT_chg_work_part_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), callback, client_data);
    if (call.programmed()) return call.result<int>();
    auto& registered = work_part_callbacks().registered;
    const auto it = std::find(registered.begin(), registered.end(), std::make_pair(callback, client_data));
    if (it == registered.end()) return 1;
    registered.erase(it);
    return 0;
}

tag_t CONTEXT_ask_user_work_part() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<tag_t>();
    return hx::part::work_part();
}

namespace hx {
void run_work_part_callbacks() {
    const auto callbacks = work_part_callbacks().registered;  // a callback may register another
    // Journaled before the first callback runs, and not at all when none is registered.
    if (!callbacks.empty()) hx::journal().add_event("work-part.changed", "");
    for (auto [fn, data] : callbacks) fn(data);
}
std::size_t work_part_callback_count() { return work_part_callbacks().registered.size(); }
}  // namespace hx
