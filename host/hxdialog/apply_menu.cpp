/*
 * Reads and replaces the list of entry sensitivities kept in the dialog's own record, which both
 * functions look up from the dialog pointer. The reader gives out a copy, so a caller's edits
 * reach the menu only through the setter.
 */
#include "hxdialog/apply_menu.h"

#include "hxcore/sm.h"
#include "hxdialog/mt_state.h"
#include "standin/host_call.h"

int UI_APPLY_ask_sens_entries(DLG_cb_data_s* dialog, int* count, logical** sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, count, sensitive);
    // Cleared before any early return, so a failed lookup or an empty menu leaves a count of 0 and
    // no pointer.
    if (count) *count = 0;
    if (sensitive) *sensitive = nullptr;
    if (call.programmed()) return call.result<int>();
    const hx::mt_detail::Dialog* d = hx::mt_detail::find(dialog);
    if (d == nullptr || count == nullptr || sensitive == nullptr) return 1;
    const auto& entries = d->apply_entries_sensitive;
    if (entries.empty()) return 0;
    *sensitive = static_cast<logical*>(SM_alloc(entries.size() * sizeof(logical)));
    if (*sensitive == nullptr) return 1;
    for (std::size_t i = 0; i < entries.size(); ++i) (*sensitive)[i] = entries[i];
    *count = static_cast<int>(entries.size());
    return 0;
}

int UI_APPLY_set_sens_entries(DLG_cb_data_s* dialog, int count, const logical* sensitive) {
    hx::HostCall call(HX_CALL_SITE(__func__), dialog, count, sensitive);
    if (call.programmed()) return call.result<int>();
    hx::mt_detail::Dialog* d = hx::mt_detail::find(dialog);
    if (d == nullptr || count < 0 || (count > 0 && sensitive == nullptr)) return 1;
    // Replaces the whole list, so the menu can grow or shrink; a count of 0 empties it.
    d->apply_entries_sensitive.assign(sensitive, sensitive + count);
    return 0;
}
