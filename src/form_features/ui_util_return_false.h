// The shared callback that answers "no": a slot that must hold a callback
// whose answer is always false.
#pragma once

#include "frame/brevel_export.h"

struct DLG_cb_data_s;
struct QJUI_value_cb_s;

// Takes the item callback's arguments and answers 0 (false).
BREVEL_API int UI_UTIL_return_false(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
