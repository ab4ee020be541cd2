// Selection lists an item dialog keeps under its identifier between runs,
// and the steps item's lists and filters set by the application.
#pragma once

#include "hxdialog/mt.h"
#include "hxdialog/sel.h"

// Deletes the selection lists kept under the dialog identifier (recorded).
int MT_steps_delete_selection_lists(int dialog_number);
// Puts the objects of `list` into the step as its selection (recorded).
int MT_steps_set_step_data(DLG_cb_data_s* dialog, int step, SEL_list_p list);
// Chooses filter `filter` (its position in the step's filter menu) for the step,
// as the user's choice of it would: an active step sets up its selection
// for it. 0, or 1 for no such step or filter.
int MT_set_step_filter(DLG_cb_data_s* dialog, int step, int filter);
