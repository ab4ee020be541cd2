/*
 * Returns 0 for a non-null dialog, 1 for null, unless a result is programmed.
 */
#include "hxdialog/mt_input_focus.h"

#include "standin/host_call.h"

int mtSetInputFocus(DLG_cb_data_s* dialog) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog);
    if (call.programmed()) return call.result<int>();
    return dialog != nullptr ? 0 : 1;
}
