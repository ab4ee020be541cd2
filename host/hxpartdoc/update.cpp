#include "hxpartdoc/update.h"

#include <algorithm>
#include <string>
#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// One row (key 1): the logged objects, so undo takes a log entry back too.
hx::model::LoggedTable<std::vector<tag_t>>& pending() {
    static hx::model::LoggedTable<std::vector<tag_t>> table;
    return table;
}

const hx::StateRegistrar reset_update{"update", [] { pending().clear(); }};

std::vector<tag_t> logged() {
    const auto* row = pending().find(1);
    return row ? *row : std::vector<tag_t>{};
}

int run_update() {
    auto objects = logged();
    hx::journal().add_event("model.updated", std::to_string(objects.size()));
    if (!objects.empty()) pending().put(1, {}, "update done");
    return 0;
}

}  // namespace

int UPDATE_log_object_to_update(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<int>();
    auto objects = logged();
    if (std::find(objects.begin(), objects.end(), object) == objects.end()) {
        objects.push_back(object);
        pending().put(1, objects, "logged for update");
    }
    return 0;
}

logical UPDATE_is_object_logged(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<logical>();
    auto objects = logged();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

int UPDATE_do_update() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    return run_update();
}

int UPDATE_do_update_no_message() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    return run_update();
}

int UPDATE_log_entity_to_delete(tag_t object) { return hx::recorded<int>(__func__, object); }
int UPDATE_do_delete_no_update() { return hx::recorded<int>(__func__); }
namespace {

struct UpdateLock {
    int state = 0;
    int baseline = 0;
};

UpdateLock& update_lock() {
    static UpdateLock lock;
    return lock;
}

const hx::StateRegistrar reset_lock{"update lock", [] { update_lock() = UpdateLock{}; }};

const hx::BalanceRegistrar lock_balance{{
    "update lock",
    [] {
        std::vector<std::string> problems;
        if (update_lock().state != update_lock().baseline)
            problems.push_back("update lock state " + std::to_string(update_lock().state) + ", was " +
                               std::to_string(update_lock().baseline));
        return problems;
    },
    [] { update_lock().baseline = update_lock().state; },
}};

}  // namespace

int UPDATE_lock() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    const int before = update_lock().state;
    update_lock().state = 1;
    return before;
}

int UPDATE_ask_lock_state() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    return update_lock().state;
}

void UPDATE_set_lock_state(int state) {
    hx::HostCall call(__func__, state);
    if (call.programmed()) return;
    update_lock().state = state;
}
