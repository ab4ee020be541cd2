// A callback for the host's item dialogs and selection filters that always
// accepts: as a Cancel or OK callback it lets the dialog close.
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mt.h"

// Ignores its arguments and answers 1.
BREVEL_API int UI_UTIL_return_true(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
