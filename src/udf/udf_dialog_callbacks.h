// Dialog callbacks of the user-defined-feature commands that other commands
// share.
#pragma once

#include "hxdialog/mt.h"

// A push button's activate callback: ends the dialog's event loop with the
// response 7. The item toolkit's callbacks answer an int: always 1.
int UI_end_event_loop_7_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
