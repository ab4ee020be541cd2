// Curve-editing preferences of the selection-step commands.
#pragma once

int CURVE_UI_ask_DynamicUpdate(int* mode);          // 0 none, 1 incremental, 2 continuous
int CURVE_UI_ask_ImmediateChildren(int* children);  // 0 first level, 1 all levels
