/*
 * Passes both arguments to hx::recorded and returns its int; no dialog state is touched here.
 */
#include "hxdialog/mt_dialog_vis.h"

#include "standin/host_call.h"

int MT_set_dialog_vis(DLG_cb_data_s* dialog, int mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), dialog, mode); }
