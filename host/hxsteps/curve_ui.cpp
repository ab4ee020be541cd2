#include "hxsteps/curve_ui.h"

#include "standin/host_call.h"

int CURVE_UI_ask_DynamicUpdate(int* m) { return hx::recorded<int>(__func__, m); }
int CURVE_UI_ask_ImmediateChildren(int* c) { return hx::recorded<int>(__func__, c); }
