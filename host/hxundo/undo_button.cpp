// The Undo button's lock: a flag the fixture checks is back where the test
// found it after the command.
#include <string>

#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/journal.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct UndoButtonState {
    bool locked = false;
    bool baseline = false;
};

UndoButtonState& state() {
    static UndoButtonState s;
    return s;
}

const hx::StateRegistrar reset_undo_button{"undo button", [] { state().locked = false; }};

const hx::BalanceRegistrar undo_button_balance{{
    "undo button",
    [] {
        std::vector<std::string> problems;
        if (state().locked != state().baseline)
            problems.push_back(std::string("the Undo button is left ") + (state().locked ? "locked" : "unlocked"));
        return problems;
    },
    [] { state().baseline = state().locked; },
}};

}  // namespace

logical lock_undo_button() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<logical>();
    const bool was = state().locked;
    state().locked = true;
    return was;
}

void unlock_undo_button() {
    hx::HostCall call(__func__);
    state().locked = false;
}

logical undo_is_unlocked() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<logical>();
    return !state().locked;
}

namespace hx::undo {
bool undo_button_locked() { return state().locked; }

bool press_undo_button() {
    const std::vector<MarkInfo> held = marks();
    if (state().locked || held.empty()) return false;
    const MarkInfo& newest = held.back();
    hx::journal().add_event("undo.button", std::vector<std::string>{std::to_string(newest.id), newest.name});
    return UNDO_QJ_undo_to_mark(newest.id, nullptr) == 0 && UNDO_QJ_delete_to_mark(newest.id, nullptr) == 0;
}
}  // namespace hx::undo
