// The edit-feature protocol: edit marks, update modes, mark monitoring and
// the update that follows an edit.
#include "hxfeature/editf.h"

#include <string>
#include <vector>

#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Session settings of the protocol; not undoable.
struct EditfState {
    // What UI_EDITF_monitor_marks last set; monitoring_marks() reads it back.
    bool monitoring = true;
    // The value of monitoring when the balance check last took its snapshot. A problem is reported
    // only for a change from on to off, so monitoring that was already off at the snapshot is not
    // reported again.
    bool baseline = true;
    bool update_mode = false;
};

// Built on the first call, so the registrars below do not depend on the order of static
// initialisation.
EditfState& state() {
    static EditfState s;
    return s;
}

// Assigning a fresh EditfState brings back the defaults above, the baseline included.
const hx::StateRegistrar reset_editf{"edit feature protocol", [] { state() = EditfState{}; }};
const hx::BalanceRegistrar monitoring_balance{{
    "mark monitoring",
    [] {
        std::vector<std::string> problems;
        if (state().baseline && !state().monitoring)
            problems.push_back("the host's monitoring of undo marks was left off (UI_EDITF_monitor_marks)");
        return problems;
    },
    [] { state().baseline = state().monitoring; },
}};
const hx::AnswersOnFailure edit_mark_on_failure{"UI_EDITF_set_edit_mark", 0};
// Resuming the monitoring puts back what the command turned off.
const hx::GivesBack monitor_on_gives_back{"UI_EDITF_monitor_marks", 0, 1};

}  // namespace

int UI_EDITF_edit_update(int mode, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, status);
    if (call.programmed()) return call.result<int>();
    const int answer = mode == 1 ? UPDATE_do_update() : UPDATE_do_update_no_message();
    // The caller gets the raw answer here, while the return value is its inverse: an answer of 0
    // returns 1, an answer of 3 returns 0.
    if (status) *status = answer;
    return answer == 0;
}

int UI_EDITF_get_update_mode() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 1;
}

void UI_EDITF_set_update_mode(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    if (call.programmed()) return;
    // Read back only through update_mode_set(); UI_EDITF_get_update_mode keeps answering 1
    // whatever is stored here.
    state().update_mode = on;
}

void UI_EDITF_do_updates() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
void UI_EDITF_check_update_pending() { hx::recorded<void>(HX_CALL_SITE(__func__)); }

int UI_EDITF_set_edit_mark(const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), name);
    if (call.programmed()) return call.result<int>();
    return UNDO_QJ_set_mark(UNDO_QJ_visible, name);
}

void UI_EDITF_monitor_marks(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    if (call.programmed()) return;
    // A plain overwrite without a counter: off, off, on leaves monitoring on.
    state().monitoring = on;
}

namespace hx::editf {
bool monitoring_marks() { return state().monitoring; }
bool update_mode_set() { return state().update_mode; }
}  // namespace hx::editf

void UI_MODL_browse_feature(int* response) { hx::recorded<void>(HX_CALL_SITE(__func__), response); }
