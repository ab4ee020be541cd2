// The host's interactive curve tools.
#pragma once

#include "hxcore/types.h"

// Runs the curve edit tool on a feature's curves; with `no_update` true the
// model is not updated when the tool ends.
int CURVE_UI_edit_tool_no_update(tag_t feature, logical no_update);
