/*
 * Holds the host's callback registrations and runs them when the root part or work part changes,
 * when an undo runs, or when a reason's list is called. Start-up registrations sit in static lists
 * that stay for the process, while those made by commands share one CommandCallbacks object that a
 * reset replaces. The public entry points open a HostCall first and return its programmed result,
 * if there is one, without touching the lists. Otherwise a registration gets a number from a
 * shared counter, and that number is what removal and the run loops look up.
 */
#include "hxpartdoc/context_callbacks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

using Registered = std::vector<std::pair<void (*)(void*), void*>>;

// Registrations come from the library at start-up and survive a host reset.
Registered& root_part_callbacks() {
    // Built on first call, so a registration made during another file's static initialization
    // already finds a constructed list.
    static Registered callbacks;
    return callbacks;
}

struct StartupMiscCallback {
    UNDO_QJ_misc_cb_t callback;
    int kind;
    void* client_data;
};

std::vector<StartupMiscCallback>& undo_misc_callbacks() {
    static std::vector<StartupMiscCallback> callbacks;
    return callbacks;
}

// What commands register while they run: dropped at a reset, balance-checked.
struct MiscRegistration {
    int id;
    int kind;
    // The mark the callback waits for, or -2 for any; run_misc_callbacks compares it with the mark
    // reached.
    int mark;
    // Stored only; run_misc_callbacks selects by kind and mark.
    int visibility;
    UNDO_QJ_misc_undo_cb_t callback;
    void* client_data;
};

struct ReasonFunction {
    int handle;
    int reason;
    CALLBACK_function_t function;
    void* client_data;
};

struct CommandCallbacks {
    std::vector<MiscRegistration> misc;
    std::vector<ReasonFunction> functions;
    // One counter serves both lists, so a misc id and a function handle never coincide between
    // resets. It starts at 1 because CALLBACK_add_function answers 0 for a refusal.
    int next_id = 1;
    // The baselines are the list sizes at the last snapshot; the balance check reports only what
    // exceeds them.
    std::size_t misc_baseline = 0;
    std::size_t functions_baseline = 0;
};

CommandCallbacks& command_callbacks() {
    static CommandCallbacks c;
    return c;
}

// Reasons are named once per process, like the host's own.
std::vector<std::string>& reasons() {
    // A reason's number is its position here plus one. No reset clears the list, because callers
    // keep the numbers in static constants.
    static std::vector<std::string> names;
    return names;
}

// Assigning a fresh object also returns next_id to 1 and both baselines to 0, so numbers given
// before a reset can be given out again after it.
const hx::StateRegistrar reset_command_callbacks{"host callbacks", [] { command_callbacks() = CommandCallbacks{}; }};

const hx::BalanceRegistrar undo_callbacks_balance{{
    "undo callbacks",
    [] {
        // With a baseline of 2 and 3 registrations left, one is reported. The greater-than tests
        // also keep the unsigned subtraction from wrapping when a list has shrunk below its
        // baseline.
        std::vector<std::string> problems;
        auto& c = command_callbacks();
        if (c.misc.size() > c.misc_baseline)
            problems.push_back(std::to_string(c.misc.size() - c.misc_baseline) +
                               " misc undo callback(s) not unregistered");
        if (c.functions.size() > c.functions_baseline)
            problems.push_back(std::to_string(c.functions.size() - c.functions_baseline) +
                               " host callback function(s) not removed");
        return problems;
    },
    [] {
        // Takes the snapshot: whatever is registered at this moment is not counted as left over
        // later.
        command_callbacks().misc_baseline = command_callbacks().misc.size();
        command_callbacks().functions_baseline = command_callbacks().functions.size();
    },
}};

bool known_reason(int reason) { return reason >= 1 && reason <= static_cast<int>(reasons().size()); }

}  // namespace

int CONTEXT_add_chg_root_part_cb(CONTEXT_chg_root_part_cb_t callback, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), callback, client_data);
    if (call.programmed()) return call.result<int>();
    root_part_callbacks().emplace_back(callback, client_data);
    return 0;
}

int UNDO_QJ_register_misc_cb(UNDO_QJ_misc_cb_t callback, int kind, int first, int second, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), callback, kind, first, second, client_data);
    if (call.programmed()) return call.result<int>();
    undo_misc_callbacks().push_back({callback, kind, client_data});
    return 0;
}

int UNDO_QJ_register_misc_cb(int kind, int mark, int visibility, UNDO_QJ_misc_undo_cb_t callback, void* client_data,
                             int* id) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, mark, visibility, callback, client_data, id);
    if (call.programmed()) return call.result<int>();
    // Cleared before the arguments are checked, so a refused call leaves 0, which names no
    // registration.
    if (id) *id = 0;
    if (callback == nullptr || id == nullptr ||
        (kind != hx::undo::kMiscBeforeUndo && kind != hx::undo::kMiscAfterUndo))
        return UNDO_QJ_ERR_BAD_ARGUMENT;
    auto& c = command_callbacks();
    *id = c.next_id++;
    c.misc.push_back({*id, kind, mark, visibility, callback, client_data});
    return 0;
}

// Fails only for an id it never gave.
const hx::GivesBack UNDO_QJ_unregister_misc_cb_gives_back{"UNDO_QJ_unregister_misc_cb"};

int UNDO_QJ_unregister_misc_cb(int id) {
    hx::HostCall call(HX_CALL_SITE(__func__), id);
    if (call.programmed()) return call.result<int>();
    auto& misc = command_callbacks().misc;
    auto it = std::find_if(misc.begin(), misc.end(), [id](const MiscRegistration& r) { return r.id == id; });
    if (it == misc.end()) return UNDO_QJ_ERR_BAD_ARGUMENT;
    misc.erase(it);
    return 0;
}

int CALLBACK_add_function(int reason, CALLBACK_function_t function, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), reason, function, client_data);
    if (call.programmed()) return call.result<int>();
    // A reason must have been named through register_callback_reason before functions can be added
    // to it.
    if (!known_reason(reason) || function == nullptr) return 0;
    auto& c = command_callbacks();
    const int handle = c.next_id++;
    c.functions.push_back({handle, reason, function, client_data});
    return handle;
}

// Fails only for a handle it never gave.
const hx::GivesBack CALLBACK_remove_function_gives_back{"CALLBACK_remove_function"};

int CALLBACK_remove_function(int handle) {
    hx::HostCall call(HX_CALL_SITE(__func__), handle);
    if (call.programmed()) return call.result<int>();
    auto& functions = command_callbacks().functions;
    auto it = std::find_if(functions.begin(), functions.end(),
                           [handle](const ReasonFunction& f) { return f.handle == handle; });
    if (it == functions.end()) return CALLBACK_ERR_BAD_HANDLE;
    functions.erase(it);
    return 0;
}

int CALLBACK_call_list(int reason, void* call_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), reason, call_data);
    if (call.programmed()) return call.result<int>();
    if (!known_reason(reason)) return CALLBACK_ERR_BAD_HANDLE;
    // A function may remove itself (or others) while the list runs: walk a
    // copy of the handles and skip those gone by then.
    std::vector<int> handles;
    // Handles are collected in registration order, so functions run oldest first, and one added
    // during the run waits for the next call.
    for (const auto& f : command_callbacks().functions)
        if (f.reason == reason) handles.push_back(f.handle);
    for (int handle : handles) {
        // Looked up afresh for each handle, since the previous function may have added or removed
        // entries and so invalidated iterators into the vector.
        const auto& functions = command_callbacks().functions;
        auto it = std::find_if(functions.begin(), functions.end(),
                               [handle](const ReasonFunction& f) { return f.handle == handle; });
        if (it != functions.end()) it->function(call_data, it->client_data);
    }
    return 0;
}

namespace {

int pre_work_part_change_reason() {
    // The reason is named on first use and keeps its number for the process, so its value depends
    // on which reasons were named earlier.
    static const int reason = hx::register_callback_reason("before the work part changes");
    return reason;
}

std::map<int, std::unique_ptr<CALLBACK_registered_fn_s>>& registered_records() {
    // Keyed by handle. Each record is its own heap block, so the pointer given to the caller stays
    // valid while other records come and go.
    static std::map<int, std::unique_ptr<CALLBACK_registered_fn_s>> records;
    return records;
}

const hx::StateRegistrar reset_registered_records{"host callback records", [] { registered_records().clear(); }};

}  // namespace

CALLBACK_registered_fn_s* CONTEXT_add_pre_chg_wk_pt_cb(CALLBACK_function_t function, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), function, client_data);
    if (call.programmed()) return call.result<CALLBACK_registered_fn_s*>();
    if (function == nullptr) return nullptr;
    auto& c = command_callbacks();
    const int handle = c.next_id++;
    // The function joins the common list under this reason, so the balance check counts it too.
    c.functions.push_back({handle, pre_work_part_change_reason(), function, client_data});
    auto& record = registered_records()[handle];
    record = std::make_unique<CALLBACK_registered_fn_s>(CALLBACK_registered_fn_s{handle});
    return record.get();
}

int CALLBACK_remove_function(CALLBACK_registered_fn_s* registered) {
    hx::HostCall call(HX_CALL_SITE(__func__), registered);
    if (call.programmed()) return call.result<int>();
    auto& records = registered_records();
    // The pointer is only compared with the addresses of live records, never read through, so one
    // already removed is simply not found.
    auto found = std::find_if(records.begin(), records.end(),
                              [registered](const auto& r) { return r.second.get() == registered; });
    if (registered == nullptr || found == records.end()) return CALLBACK_ERR_BAD_HANDLE;
    // Copied before the erase, which destroys the record and invalidates the iterator, because the
    // function entry still has to be found by it.
    const int handle = found->first;
    records.erase(found);
    auto& functions = command_callbacks().functions;
    auto it = std::find_if(functions.begin(), functions.end(),
                           [handle](const ReasonFunction& f) { return f.handle == handle; });
    // The entry may already be gone through the int overload; the call still answers 0.
    if (it != functions.end()) functions.erase(it);
    return 0;
}

int QJUI_UNDO_ask_post_user_undo_reason() {
    // Named before the programmed check, so the reason exists even when a call's answer is
    // programmed.
    static const int reason = hx::register_callback_reason("post user undo");
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return reason;
}

namespace hx {

void run_root_part_callbacks() {
    for (auto [fn, data] : root_part_callbacks()) fn(data);
}

// Callbacks get the address of this by-value parameter, so the pointer is good only during the
// call, and writing through it does not reach the caller's variable.
void run_pre_work_part_change_callbacks(tag_t new_work_part) {
    const hx::FaultsResumed library_code;
    const int reason = pre_work_part_change_reason();
    std::vector<int> handles;
    for (const auto& f : command_callbacks().functions)
        if (f.reason == reason) handles.push_back(f.handle);
    for (int handle : handles) {
        const auto& functions = command_callbacks().functions;
        auto it = std::find_if(functions.begin(), functions.end(),
                               [handle](const ReasonFunction& f) { return f.handle == handle; });
        if (it != functions.end()) it->function(&new_work_part, it->client_data);
    }
}

void run_undo_misc_callbacks() {
    const hx::FaultsResumed library_code;
    // Runs the start-up callbacks of both kinds, unlike run_misc_callbacks, which filters by kind.
    for (const auto& r : undo_misc_callbacks()) r.callback(r.client_data);
}

int register_callback_reason(const char* name) {
    reasons().emplace_back(name ? name : "");
    // The size after the append is the new number: the first name gets 1. The same name given
    // twice gets two numbers.
    return static_cast<int>(reasons().size());
}

namespace undo {

void run_misc_callbacks(int kind, int mark) {
    const hx::FaultsResumed library_code;
    // Start-up callbacks run ahead of the commands' ones and are chosen by kind alone.
    for (const auto& r : undo_misc_callbacks())
        if (r.kind == kind) r.callback(r.client_data);
    // As in CALLBACK_call_list: a callback may unregister registrations.
    std::vector<int> ids;
    // For an undo to mark 7, registrations for 7 and for -2 are taken, and one for 9 is left out.
    for (const auto& r : command_callbacks().misc)
        if (r.kind == kind && (r.mark == -2 || r.mark == mark)) ids.push_back(r.id);
    for (int id : ids) {
        const auto& misc = command_callbacks().misc;
        auto it = std::find_if(misc.begin(), misc.end(), [id](const MiscRegistration& r) { return r.id == id; });
        // The callback receives the mark reached, not the one it registered with, and its answer
        // is ignored, so the remaining callbacks still run.
        if (it != misc.end()) it->callback(mark, it->client_data);
    }
}

}  // namespace undo
}  // namespace hx
