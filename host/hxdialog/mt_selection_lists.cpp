// Selection lists of item dialogs: recorded. (A step's filter is chosen in
// mt_steps.cpp.)
#include "hxdialog/mt_selection_lists.h"

#include "standin/host_call.h"

int MT_steps_delete_selection_lists(int dialog_number) { return hx::recorded<int>(HX_CALL_SITE(__func__), dialog_number); }
int MT_steps_set_step_data(DLG_cb_data_s* dialog, int step, SEL_list_p list) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), dialog, step, list);
}
