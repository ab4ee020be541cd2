// The rollback check. The model is taken each time the command sets a
// mark, not when it starts: a command may change the model before it sets
// its mark (a temporary expression, say), and one that makes several
// things in turn (the options open again after each) keeps each one it
// finished; what it promises on failing is only what undo to its latest
// mark gives back. An invisible mark deleted with no undo since it was set
// kept what was made under it, and so did a visible mark the designer acted
// after (the command handed over a finished step): the command promises
// nothing more until its next mark. A visible mark still there when the
// command fails leaves the change as a step the designer can undo. A
// command that set no mark promised nothing; a command that ended without
// failing may keep its changes. A failing command that goes back further
// than its latest mark, to an earlier mark of its own or to the model it
// started with (its own temporaries undone too), kept its promise.
#include "standin/rollback_check.h"

#include <optional>
#include <vector>

#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "standin/host_state.h"
#include "standin/model_digest.h"

namespace hx::rollback {

namespace {

struct Watch {
    int depth = 0;                                // nested watched commands
    std::optional<hx::model::Digest> at_mark;     // the model at the command's latest mark
    std::vector<hx::model::Digest> earlier;       // at its start and at its earlier marks
    bool undone_since_mark = false;               // an undo ran since the latest mark was set
    int mark_id = 0;                              // the latest mark
    bool mark_visible = false;                    // it is a step the designer can undo
    bool mark_shown = false;                      // it was hidden when set and is shown now
    bool mark_alive = false;                      // it has not been deleted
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
    const std::vector<hx::model::Digest> earlier = std::move(w.earlier);
    w.earlier.clear();
    const bool undo_refused = w.undos_asked > w.undos_run;
    const bool undoable_step = (w.mark_visible || w.mark_shown) && w.mark_alive;
    w.at_mark.reset();
    w.undos_asked = w.undos_run = 0;
    w.mark_id = 0;
    w.mark_visible = w.mark_shown = w.mark_alive = false;
    if (!failed || !at_mark || undo_refused || undoable_step) return;
    const hx::model::Digest now = hx::model::digest_model();
    for (const auto& state : earlier)
        if (state == now) return;
    std::string changes = hx::model::describe_changes(*at_mark, now);
    if (!changes.empty()) w.findings.push_back({command, std::move(changes)});
}

}  // namespace

void enable() { enabled = true; }

void watch(const std::string& command, const std::function<bool()>& run) {
    if (!enabled) {
        run();
        return;
    }
    if (watch_state().depth++ == 0) watch_state().earlier.push_back(hx::model::digest_model());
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

bool failing_response(int result) {
    constexpr int classic_offset = 5;  // a classic answer is the response plus 5
    constexpr int last_classic_answer = 6;
    return result == MT_CANCEL_RESPONSE || result == MT_CANCEL_RESPONSE + classic_offset || result > last_classic_answer;
}

void undo_asked() { ++watch_state().undos_asked; }
void undo_ran() {
    ++watch_state().undos_run;
    watch_state().undone_since_mark = true;
}

void user_acted() {
    Watch& w = watch_state();
    if (!enabled || w.depth == 0 || !w.mark_visible) return;
    w.at_mark.reset();
}

void mark_deleted(int id) {
    Watch& w = watch_state();
    if (!enabled || w.depth == 0 || id != w.mark_id) return;
    w.mark_alive = false;
    if (!w.mark_visible && !w.undone_since_mark) w.at_mark.reset();
}

void mark_visibility_set(int id, bool visible) {
    Watch& w = watch_state();
    if (!enabled || w.depth == 0 || id != w.mark_id) return;
    w.mark_shown = visible;
}

void mark_set(int id, bool visible) {
    Watch& w = watch_state();
    if (!enabled || w.depth == 0) return;
    if (w.at_mark) w.earlier.push_back(std::move(*w.at_mark));
    w.at_mark = hx::model::digest_model();
    w.undone_since_mark = false;
    w.mark_id = id;
    w.mark_visible = visible;
    w.mark_shown = false;
    w.mark_alive = true;
}

const std::vector<Finding>& findings() { return watch_state().findings; }

}  // namespace hx::rollback
