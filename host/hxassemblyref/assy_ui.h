// Assembly dialogs of the host: the list that picks a reference set for
// parts, and the panic callback assembly dialogs pass their closing on to.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mt.h"

// What a dialog's closing callback is told: why it closes and the dialog's
// result.
struct QJUI_dialog_notify_cb_t {
    int reason;
    int result;
};

// The dialog "Reference Sets" (or `title`): an option menu "Reference Set"
// of "None", "Empty" and the reference sets of the first part. OK answers 2
// with the chosen name in *name (host allocator, caller frees), Cancel 1
// and Back 0 with *name null. The three flags are the host's (passed
// through). A null part list, a count below 1 or no name output answers 1.
int ASSY_select_ref_from_list(const tag_t* parts, int count, logical allow_none, logical allow_empty,
                              logical allow_entire, const char* title, char** name);

// Assembly dialogs pass their closing on to the host here (the item is the
// index of the dialog's last item). Recorded; answers 0.
int ASSY_panic_cb(DLG_cb_data_s* dialog, int* item, QJUI_dialog_notify_cb_t* notify);
