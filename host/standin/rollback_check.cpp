// The rollback check. The model is taken when the command sets its first
// mark, not when it starts: a command may change the model before it sets
// its mark (a temporary expression, say), and what it promises is only
// what undo to that mark gives back. A command that set no mark promised
// nothing; a command that ended without failing may keep its changes.
#include "standin/rollback_check.h"

#include <optional>

#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "standin/host_state.h"
#include "standin/model_digest.h"

namespace hx::rollback {

namespace {

struct Watch {
    int depth = 0;                                // nested watched commands
    std::optional<hx::model::Digest> at_mark;     // the model at the command's first mark
    int undos_asked = 0;                          // by the command, and run for it
    int undos_run = 0;
    std::vector<Finding> findings;
};

// Outside the host state: the sweep enables the check once, before its replay's reset.
bool enabled = false;

Watch& watch_state() {
    static Watch s;
    return s;
}

const hx::StateRegistrar reset_watch{"rollback check", [] { watch_state() = Watch{}; }, hx::ResetStage::records};

void finish(const std::string& command, bool failed) {
    Watch& w = watch_state();
    if (--w.depth > 0) return;
    std::optional<hx::model::Digest> at_mark = std::move(w.at_mark);
    const bool undo_refused = w.undos_asked > w.undos_run;
    w.at_mark.reset();
    w.undos_asked = w.undos_run = 0;
    if (!failed || !at_mark || undo_refused) return;
    std::string changes = hx::model::describe_changes(*at_mark, hx::model::digest_model());
    if (!changes.empty()) w.findings.push_back({command, std::move(changes)});
}

}  // namespace

void enable() { enabled = true; }

void watch(const std::string& command, const std::function<bool()>& run) {
    if (!enabled) {
        run();
        return;
    }
    ++watch_state().depth;
    bool failed = false;
    try {
        failed = run();
    } catch (const Norvik::Error::Exception&) {
        finish(command, true);
        throw;
    } catch (...) {
        // Not the host's own ending (a script the command did not follow):
        // no verdict on the command.
        watch_state().at_mark.reset();
        finish(command, false);
        throw;
    }
    finish(command, failed);
}

bool failing_answer(int answer) { return answer > 0 || answer == MT_CANCEL_RESPONSE; }

void undo_asked() { ++watch_state().undos_asked; }
void undo_ran() { ++watch_state().undos_run; }

void mark_set() {
    Watch& w = watch_state();
    if (!enabled || w.depth == 0 || w.at_mark) return;
    w.at_mark = hx::model::digest_model();
}

const std::vector<Finding>& findings() { return watch_state().findings; }

}  // namespace hx::rollback
