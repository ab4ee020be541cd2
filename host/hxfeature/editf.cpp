// The edit-feature protocol's update.
#include "hxfeature/editf.h"

#include "hxpartdoc/update.h"
#include "standin/host_call.h"

int UI_EDITF_edit_update(int mode, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, status);
    if (call.programmed()) return call.result<int>();
    const int answer = mode == 1 ? UPDATE_do_update() : UPDATE_do_update_no_message();
    if (status) *status = answer;
    return answer;
}

int UI_EDITF_get_update_mode() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 1;
}

void UI_EDITF_do_updates() { hx::recorded<void>(HX_CALL_SITE(__func__)); }
