#include "hxpartdoc/context_work_part.h"

#include <utility>
#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

std::vector<std::pair<CONTEXT_chg_work_part_cb_t, void*>>& work_part_callbacks() {
    static std::vector<std::pair<CONTEXT_chg_work_part_cb_t, void*>> callbacks;
    return callbacks;
}

const hx::StateRegistrar reset_callbacks{"work part callbacks", [] { work_part_callbacks().clear(); }};

}  // namespace

int CONTEXT_add_chg_work_part_cb(CONTEXT_chg_work_part_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), callback, client_data);
    if (call.programmed()) return call.result<int>();
    if (callback == nullptr) return 1;
    work_part_callbacks().emplace_back(callback, client_data);
    return 0;
}

namespace hx {
void run_work_part_callbacks() {
    const auto callbacks = work_part_callbacks();  // a callback may register another
    if (!callbacks.empty()) hx::journal().add_event("work-part.changed", "");
    for (auto [fn, data] : callbacks) fn(data);
}
}  // namespace hx
