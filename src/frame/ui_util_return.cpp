/*
 * Supplies a stateless callback that never reads its arguments, so null pointers will do.
 */
#include "frame/ui_util_return.h"

int UI_UTIL_return_true(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }
