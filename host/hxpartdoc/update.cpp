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

int UPDATE_do_delete_no_update() { return hx::recorded<int>(__func__); }
