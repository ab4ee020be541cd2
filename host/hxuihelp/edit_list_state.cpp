/*
 * Holds three independent flags for the session, each with a setter and an asker. A setter stores
 * its value on every call, while an asker prefers a programmed answer and falls back to the stored
 * flag. A programmed answer leaves the stored flag as it was.
 */
#include "hxuihelp/edit_list_state.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct EditListStates {
    bool edit = false;
    bool extra = false;
    bool extra_flag = false;
};

EditListStates& edit_list_states() {
    static EditListStates s;
    return s;
}

// Assigning a fresh struct puts each flag back to its default of false, so a flag added with a
// default is reset too.
const hx::StateRegistrar reset_state{"edit list states", [] { edit_list_states() = EditListStates{}; }};

}  // namespace

void set_edit_list_state(logical in_use) {
    hx::HostCall call(HX_CALL_SITE(__func__), in_use);
    edit_list_states().edit = in_use;
}

void set_extra_edit_list_state(logical in_use) {
    hx::HostCall call(HX_CALL_SITE(__func__), in_use);
    edit_list_states().extra = in_use;
}

void set_extra_edit_list_flag(logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), on);
    edit_list_states().extra_flag = on;
}

logical ask_edit_list_state() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return edit_list_states().edit;
}

logical ask_extra_edit_list_state() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return edit_list_states().extra;
}

logical ask_extra_edit_list_flag() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return edit_list_states().extra_flag;
}
