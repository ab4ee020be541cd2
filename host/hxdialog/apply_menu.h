// The menu of a dialog's Apply button: entries a command adds there (such
// as showing what its last Apply deleted), each sensitive or not.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mt.h"

// The sensitivity of each entry of the dialog's Apply menu, in order: a
// copy from the host allocator (SM_free; null with a count of 0). 0, or 1
// for a dialog that is not open or null arguments.
int UI_APPLY_ask_sens_entries(DLG_cb_data_s* dialog, int* count, logical** sensitive);
// Sets it: the menu has `count` entries from now on, with these
// sensitivities. 0, or 1 for a dialog that is not open or a bad count.
int UI_APPLY_set_sens_entries(DLG_cb_data_s* dialog, int count, const logical* sensitive);
