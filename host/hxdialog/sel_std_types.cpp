#include "hxdialog/sel_std_types.h"

#include "standin/host_call.h"

int GIT_debug_string(QJUI_selection_s* selection, const char* name) { return hx::recorded<int>(__func__, selection, name); }
int SEL_enable_all_std_types(QJUI_selection_s* selection) { return hx::recorded<int>(__func__, selection); }
int SEL_clear_filter(QJUI_selection_s* selection) { return hx::recorded<int>(__func__, selection); }
