// The Undo button: its lock, a flag the fixture checks is back where the test
// found it after the command, and what pressing it does.
#include <string>

#include "hxpartdoc/context_callbacks.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/journal.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The lock and the count are separate reasons to refuse the user's undo. baseline is the lock as
// the balance check last recorded it, so a button already locked then is not reported.
struct UndoButtonState {
    bool locked = false;
    bool baseline = false;
    int disallowed = 0;  // open UndoDisallowed scopes
};

UndoButtonState& undo_button_state() {
    static UndoButtonState s;
    return s;
}

const hx::StateRegistrar reset_undo_button{"undo button", [] { undo_button_state() = UndoButtonState{}; }};

const hx::BalanceRegistrar undo_button_balance{{
    "undo button",
    [] {
        std::vector<std::string> problems;
        if (undo_button_state().locked != undo_button_state().baseline)
            problems.push_back(std::string("the Undo button is left ") + (undo_button_state().locked ? "locked" : "unlocked"));
        return problems;
    },
    [] { undo_button_state().baseline = undo_button_state().locked; },
}};

}  // namespace

logical lock_undo_button() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    // The old state is read before it is overwritten, because the caller decides by it: of two
    // nested commands the outer gets false and the inner true, so only the outer one unlocks.
    const bool was = undo_button_state().locked;
    undo_button_state().locked = true;
    return was;
}

// Unlocking takes back a lock the caller was handed.
const hx::GivesBack unlock_gives_back{"unlock_undo_button"};

logical unlock_undo_button() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    const bool was = undo_button_state().locked;
    undo_button_state().locked = false;
    return was;
}

// Unlocked and locked are both answers: a failure raises.
const hx::RaisesOnFailure undo_is_unlocked_raises{"undo_is_unlocked"};
logical undo_is_unlocked() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return !undo_button_state().locked;
}

namespace hx::undo {
bool undo_button_locked() { return undo_button_state().locked; }

// The first reason that applies wins: a locked button with no marks answers locked, not no_mark.
UndoRefusal undo_refusal() {
    if (undo_button_state().locked) return UndoRefusal::locked;
    if (undo_button_state().disallowed > 0) return UndoRefusal::not_allowed;
    if (marks().empty()) return UndoRefusal::no_mark;
    return UndoRefusal::none;
}

const char* refusal_text(UndoRefusal refusal) {
    switch (refusal) {
    case UndoRefusal::locked: return "the Undo button is locked";
    case UndoRefusal::not_allowed: return "the running command does not allow undo";
    case UndoRefusal::no_mark: return "there is nothing to undo";
    case UndoRefusal::none: break;
    }
    return "";
}

UndoRefusal press_undo_button() {
    if (UndoRefusal refusal = undo_refusal(); refusal != UndoRefusal::none) return refusal;
    // The id is copied because the mark is gone once delete_to has run and the callbacks still
    // need it. The event is added before that too, as it reads the mark's name.
    int newest = marks().back().id;
    hx::journal().add_event("undo.button", std::vector<std::string>{std::to_string(newest), marks().back().name});
    // undo_to keeps the mark, so without delete_to the next press would stop at the same mark
    // again. If undo_to fails, delete_to is not run; a failure of either skips the callbacks.
    if (undo_to(newest) != 0 || delete_to(newest) != 0) return UndoRefusal::no_mark;
    CALLBACK_call_list(QJUI_UNDO_ask_post_user_undo_reason(), &newest);
    return UndoRefusal::none;
}

// A count lets scopes nest: with two open it is 2, and after the inner one ends it is 1, which
// undo_refusal still refuses.
UndoDisallowed::UndoDisallowed() { ++undo_button_state().disallowed; }
UndoDisallowed::~UndoDisallowed() { --undo_button_state().disallowed; }
}  // namespace hx::undo
