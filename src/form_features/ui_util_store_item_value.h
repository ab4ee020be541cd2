// The shared item callback that keeps an item's integer value: a toggle or
// choice bound to an int of its client, written the moment the user changes
// it (not only when the dialog's values are read back).
#pragma once

#include "frame/brevel_export.h"

struct DLG_cb_data_s;
struct QJUI_value_cb_s;

// `client_data` is the client's int that stores the value; writes the
// item's new integer there and answers it (0 without a value or a store).
BREVEL_API int UI_UTIL_store_item_value(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
