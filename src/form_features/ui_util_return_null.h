// The shared callback that answers null: a dialog slot that must hold a
// callback and must yield nothing (the filter of a selection step that picks
// nothing of its own).
#pragma once

#include "frame/brevel_export.h"

struct DLG_cb_data_s;
struct QJUI_value_cb_s;

// Takes the item callback's arguments and answers 0 (null).
BREVEL_API int UI_UTIL_return_null(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
