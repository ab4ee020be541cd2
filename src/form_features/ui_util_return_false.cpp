// The shared callback that answers false.
#include "form_features/ui_util_return_false.h"

int UI_UTIL_return_false(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 0; }
