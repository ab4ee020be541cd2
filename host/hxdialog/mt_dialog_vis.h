// How an open item dialog takes its input beside the graphics window: mode 0
// the dialog alone, 1 together with on-screen input fields. Recorded.
#pragma once

#include "hxdialog/mt.h"

int MT_set_dialog_vis(DLG_cb_data_s* dialog, int mode);
