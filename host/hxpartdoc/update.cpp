#include "hxpartdoc/update.h"
#include "hxpartdoc/update_hidden.h"
#include "hxpartdoc/update_log.h"
#include "hxpartdoc/update_protect.h"
#include "hxfeature/frec.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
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

// The objects logged for deletion, in the order they were logged: the order
// a flush deletes them in. A long interactive run logs a preview's objects at
// every event, so logging one is a lookup and an append, and undo takes back
// only that append, never a copy of the whole list.
class DeletionLog {
public:
    bool empty() const { return order_.empty(); }

    void add(tag_t object) {
        if (!members_.insert(object).second) return;
        order_.push_back(object);
        hx::undo::log_change("logged for deletion", [this] {
            if (order_.empty()) return;  // the session was reset since
            members_.erase(order_.back());
            order_.pop_back();
        });
    }

    // Hands over the whole list for a flush; undo brings it back.
    std::vector<tag_t> take_all() {
        std::vector<tag_t> taken = std::move(order_);
        order_.clear();
        members_.clear();
        hx::undo::log_change("deletions done", [this, taken] {
            order_ = taken;
            members_.insert(taken.begin(), taken.end());
        });
        return taken;
    }

    // Session reset: no logging.
    void clear() {
        order_.clear();
        members_.clear();
    }

private:
    std::vector<tag_t> order_;
    std::unordered_set<tag_t> members_;
};

DeletionLog& logged_deletions() {
    static DeletionLog log;
    return log;
}

const hx::StateRegistrar reset_deletions{"update deletions", [] { logged_deletions().clear(); }};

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
    if (logged_deletions().empty()) return;
    const std::vector<tag_t> doomed = logged_deletions().take_all();
    for (tag_t object : doomed) {
        if (hx::feature::record(object) != nullptr)
            hx::feature::delete_feature(object);
        else if (auto* om = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(object)))
            OM_delete_object(om);
        else if (!deleted_by_a_service(object))
            hx::entity::delete_entity(object);
    }
    hx::journal().add_event("model.deleted", std::to_string(doomed.size()));
}

std::vector<std::function<void()>>& steps() {
    static std::vector<std::function<void()>> s;
    return s;
}

// What an update keeps while it runs and between runs. Not undoable: these
// are the host's session settings, not the model.
struct UpdateSession {
    int lock = 0;
    int lock_baseline = 0;
    int deferred = 0;  // updates asked while locked
    bool in_progress = false;
    bool in_edu = false;
    int disabled_edu_options = 0;
    int default_edu_option = 0;
    int edu_baseline[2] = {0, 0};
    bool mark_protected = false;  // UPDATE_protect_undo_mark
};

UpdateSession& session() {
    static UpdateSession s;
    return s;
}

const hx::StateRegistrar reset_session{"update lock", [] { session() = UpdateSession{}; }};

int run_update() {
    if (session().lock != 0) {
        ++session().deferred;
        hx::journal().add_event("update.deferred", std::to_string(session().deferred));
        return 0;
    }
    session().deferred = 0;
    struct InProgress {
        InProgress() { session().in_progress = true; }
        ~InProgress() { session().in_progress = false; }
    } in_progress;
    run_deletions();
    for (const auto& step : steps()) step();
    auto objects = logged();
    hx::journal().add_event("model.updated", std::to_string(objects.size()));
    if (!objects.empty()) pending().put(1, {}, "update done");
    return 0;
}

int log_for_update(tag_t object, const char* why) {
    auto objects = logged();
    if (std::find(objects.begin(), objects.end(), object) == objects.end()) {
        objects.push_back(object);
        pending().put(1, objects, "logged for update");
    }
    if (why) hx::journal().add_event("update.logged", {std::to_string(object), why});
    return 0;
}

}  // namespace

// The file's own records, named from the global namespace: inside hx:: an
// unqualified session() would meet the namespace hx::session where its
// header is in view.
hx::update::StepRegistrar::StepRegistrar(std::function<void()> step) { ::steps().push_back(std::move(step)); }
void hx::update::set_in_edu(bool in_edu) { ::session().in_edu = in_edu; }
int hx::update::deferred_updates() { return ::session().deferred; }

hx::update::DeleterRegistrar::DeleterRegistrar(std::function<bool(tag_t)> deleter) {
    ::deleters().push_back(std::move(deleter));
}

int UPDATE_log_object_to_update(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    return log_for_update(object, nullptr);
}

int UPDATE_log_object_changed(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG) return UPDATE_ERR_NO_OBJECT;
    return log_for_update(object, "changed");
}

int UPDATE_log_object_created(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG) return UPDATE_ERR_NO_OBJECT;
    return log_for_update(object, "created");
}

int UPDATE_unlog_object(tag_t object, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, mode);
    if (call.programmed()) return call.result<int>();
    auto objects = logged();
    auto it = std::find(objects.begin(), objects.end(), object);
    if (it == objects.end()) return 0;
    objects.erase(it);
    pending().put(1, objects, "unlogged for update");
    return 0;
}

logical UPDATE_is_list_empty() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return logged().empty();
}

int UPDATE_check_empty_list() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return logged().empty() ? 0 : run_update();
}

logical UPDATE_is_update_in_progress() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return session().in_progress;
}

logical CM_update_is_in_progress() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return session().in_progress;
}

logical UPDATE_is_in_update() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return session().in_progress;
}

logical UPDATE_is_in_edu() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return session().in_edu;
}

// Disabling none (mask 0) enables every option again: the host does not
// fail to give them back.
const hx::GivesBack edu_options_back{"UPDATE_disable_edu_options", 0, 0};
// Likewise setting the update lock back to unlocked (state 0).
const hx::GivesBack unlock_back{"UPDATE_set_lock_state", 0, 0};

// The answer is the options disabled before, every mask a valid one: a
// failure raises.
const hx::RaisesOnFailure disable_edu_options_raises{"UPDATE_disable_edu_options"};

int UPDATE_disable_edu_options(int mask) {
    hx::HostCall call(HX_CALL_SITE(__func__), mask);
    if (call.programmed()) return call.result<int>();
    const int before = session().disabled_edu_options;
    session().disabled_edu_options = mask;
    return before;
}

void UPDATE_set_def_edu_option(int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), option);
    if (call.programmed()) return;
    session().default_edu_option = option;
}

int UPDATE_ask_def_edu_option() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return session().default_edu_option;
}

logical UPDATE_is_object_logged(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    auto objects = logged();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

logical UPDATE_is_entity_logged(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<logical>();
    auto objects = logged();
    return std::find(objects.begin(), objects.end(), entity) != objects.end();
}

int UPDATE_unlog_entity(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    return UPDATE_unlog_object(entity, 0);
}

int UPDATE_log_entity_changed(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    if (entity == NULL_TAG) return UPDATE_ERR_NO_OBJECT;
    return log_for_update(entity, "changed");
}

int UPDATE_do_update() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return run_update();
}

int UPDATE_do_update_hidden() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return run_update();
}

int UPDATE_do_update_no_message() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return run_update();
}

namespace {
int log_for_deletion(const char* name, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(name), object);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG) return UPDATE_ERR_NO_OBJECT;
    logged_deletions().add(object);
    return 0;
}
}  // namespace

int UPDATE_log_entity_to_delete(tag_t object) { return log_for_deletion(__func__, object); }
int UPDATE_log_entity_to_be_deleted(tag_t object) { return log_for_deletion(__func__, object); }
int UPDATE_log_object_to_delete(tag_t object) { return log_for_deletion(__func__, object); }

int UPDATE_do_delete_no_update() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    run_deletions();
    return 0;
}
int UPDATE_do_delete_if_no_update() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // While an update runs, its own deletion step takes what was logged.
    if (!session().in_progress) run_deletions();
    return 0;
}

// Taking the protection off puts back the update's own state: the host does
// not fail it (protecting stays a fault point).
const hx::GivesBack UPDATE_protect_undo_mark_unprotects{"UPDATE_protect_undo_mark", 0, 0};

int UPDATE_protect_undo_mark(logical protect) {
    hx::HostCall call(HX_CALL_SITE(__func__), protect);
    if (call.programmed()) return call.result<int>();
    session().mark_protected = protect != 0;
    return 0;
}

logical UPDATE_is_undo_mark_protected() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>() != 0;
    return session().mark_protected;
}

namespace {

const hx::BalanceRegistrar mark_protection_balance{{
    "update mark protection",
    [] {
        std::vector<std::string> problems;
        if (session().mark_protected) problems.push_back("the update's undo mark is still protected");
        return problems;
    },
    [] {},
}};

const hx::BalanceRegistrar lock_balance{{
    "update lock",
    [] {
        std::vector<std::string> problems;
        if (session().lock != session().lock_baseline)
            problems.push_back("update lock state " + std::to_string(session().lock) + ", was " +
                               std::to_string(session().lock_baseline));
        return problems;
    },
    [] { session().lock_baseline = session().lock; },
}};

const hx::BalanceRegistrar edu_balance{{
    "edu options",
    [] {
        std::vector<std::string> problems;
        const int now[2] = {session().disabled_edu_options, session().default_edu_option};
        const char* what[2] = {"disabled edu options ", "default edu option "};
        for (int i = 0; i < 2; ++i)
            if (now[i] != session().edu_baseline[i])
                problems.push_back(what[i] + std::to_string(now[i]) + ", was " + std::to_string(session().edu_baseline[i]));
        return problems;
    },
    [] {
        session().edu_baseline[0] = session().disabled_edu_options;
        session().edu_baseline[1] = session().default_edu_option;
    },
}};

}  // namespace

// Both answer a lock state (0 or 1, both valid): they cannot fail but by a raise.
const hx::RaisesOnFailure lock_raises{"UPDATE_lock"};
const hx::RaisesOnFailure ask_lock_raises{"UPDATE_ask_lock_state"};

int UPDATE_lock() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    const int before = session().lock;
    session().lock = 1;
    return before;
}

int UPDATE_ask_lock_state() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return session().lock;
}

// Taking the lock off runs the update that waited, once however often it
// was asked.
void UPDATE_set_lock_state(int state) {
    hx::HostCall call(HX_CALL_SITE(__func__), state);
    if (call.programmed()) return;
    session().lock = state;
    if (state == 0 && session().deferred > 0) run_update();
}

int UPDATE_log_object_to_be_deleted(tag_t object) { return log_for_deletion(__func__, object); }
