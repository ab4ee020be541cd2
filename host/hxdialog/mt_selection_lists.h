// Selection lists an item dialog keeps under its identifier between runs,
// and the steps item's lists and filters set by the application.
#pragma once

#include "hxdialog/mt.h"
#include "hxdialog/sel.h"

// Deletes the selection lists kept under the dialog identifier (recorded).
int MT_steps_delete_selection_lists(int dialog_number);
// Puts the objects of `list` into the step as its selection (recorded).
int MT_steps_set_step_data(DLG_cb_data_s* dialog, int step, SEL_list_p list);
// Chooses filter `filter` (its number in the filter menu) for the step (recorded).
int MT_set_step_filter(DLG_cb_data_s* dialog, int step, int filter);
