/*
 * Reloads an open item dialog's shown values by running read_bound on each item, unless a
 * programmed result answers instead.
 */
#include "hxdialog/mt_refresh.h"

#include "hxdialog/mt_state.h"
#include "standin/host_call.h"

int mtUpdateItemValues(DLG_cb_data_s* dialog) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog);
    if (call.programmed()) return call.result<int>();
    hx::mt_detail::Dialog* d = hx::mt_detail::find(dialog);
    if (d == nullptr) return 1;
    for (auto& s : d->items) hx::mt_detail::read_bound(s);
    return 0;
}
