// The host's interactive curve tools and their preferences.
#pragma once

#include "hxcore/types.h"

int CURVE_UI_ask_DynamicUpdate(int* mode);          // 0 none, 1 incremental, 2 continuous
int CURVE_UI_ask_ImmediateChildren(int* children);  // 0 first level, 1 all levels
// Runs the curve edit tool on a feature's curves; with `no_update` true the
// model is not updated when the tool ends.
int CURVE_UI_edit_tool_no_update(tag_t feature, logical no_update);
