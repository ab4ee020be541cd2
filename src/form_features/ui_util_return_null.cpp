// The shared callback that answers null.
#include "form_features/ui_util_return_null.h"

int UI_UTIL_return_null(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 0; }
