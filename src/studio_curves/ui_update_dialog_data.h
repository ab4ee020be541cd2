// A value callback that shows every item's bound value again: for an item
// whose value other items read when they are next used (a lock, say).
#pragma once

#include "frame/brevel_export.h"

struct DLG_cb_data_s;
struct QJUI_value_cb_s;

// MT_update_dialog_data on the dialog; answers 1 (the value is taken).
BREVEL_API int UI_update_dialog_data_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
