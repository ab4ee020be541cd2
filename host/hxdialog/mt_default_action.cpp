// Clearing the default action of an open item dialog.
#include "hxdialog/mt_default_action.h"

#include "hxdialog/mt_state.h"

namespace hx::dialog {
int clear_default_action(DLG_cb_data_s* dialog) {
    hx::mt_detail::Dialog* d = hx::mt_detail::find(dialog);
    if (d == nullptr) return 1;
    // Enter then does nothing: unlike a default taken back with -3, the OK
    // entry does not take its place.
    d->default_target = kEnterDoesNothing;
    return 0;
}
}  // namespace hx::dialog
