#include "hxpartdoc/update.h"

#include <algorithm>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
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

// The objects logged for deletion (key 2 of the same table).
std::vector<tag_t> logged_deletions() {
    const auto* row = pending().find(2);
    return row ? *row : std::vector<tag_t>{};
}

std::vector<std::function<bool(tag_t)>>& deleters() {
    static std::vector<std::function<bool(tag_t)>> d;
    return d;
}

bool deleted_by_a_service(tag_t object) {
    for (const auto& deleter : deleters())
        if (deleter(object)) return true;
    return false;
}

// Deletes what is logged for deletion: an object of the object manager
// through OM_delete_object, a service's own object through its deleter, a
// model entity through the entity service.
void run_deletions() {
    const auto doomed = logged_deletions();
    if (doomed.empty()) return;
    pending().put(2, {}, "deletions done");
    for (tag_t object : doomed) {
        if (auto* om = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(object)))
            OM_delete_object(om);
        else if (!deleted_by_a_service(object))
            hx::entity::delete_entity(object);
    }
    hx::journal().add_event("model.deleted", std::to_string(doomed.size()));
}

int run_update() {
    run_deletions();
    auto objects = logged();
    hx::journal().add_event("model.updated", std::to_string(objects.size()));
    if (!objects.empty()) pending().put(1, {}, "update done");
    return 0;
}

}  // namespace

hx::update::DeleterRegistrar::DeleterRegistrar(std::function<bool(tag_t)> deleter) {
    deleters().push_back(std::move(deleter));
}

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

int UPDATE_log_entity_to_delete(tag_t object) {
    hx::HostCall call(__func__, object);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG) return UPDATE_ERR_NO_OBJECT;
    auto doomed = logged_deletions();
    if (std::find(doomed.begin(), doomed.end(), object) == doomed.end()) {
        doomed.push_back(object);
        pending().put(2, doomed, "logged for deletion");
    }
    return 0;
}

int UPDATE_do_delete_no_update() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    run_deletions();
    return 0;
}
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
