#include "hxsteps/curve_ui.h"

#include "standin/host_call.h"

int CURVE_UI_ask_DynamicUpdate(int* m) { return hx::recorded<int>(__func__, m); }
int CURVE_UI_ask_ImmediateChildren(int* c) { return hx::recorded<int>(__func__, c); }
int CURVE_UI_edit_tool_no_update(tag_t feature, logical no_update) {
    return hx::recorded<int>(__func__, feature, no_update);
}
