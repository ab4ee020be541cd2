// The shared empty callback.
#include "feature_editing/ui_util_do_nothing.h"

// The slot's function-pointer type picks the overload; arguments stay unread, so null is fine.
int UI_UTIL_do_nothing(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 0; }
int UI_UTIL_do_nothing(void*, void*) { return 0; }
void UI_UTIL_do_nothing(UI_STEPS_data_s*) {}
