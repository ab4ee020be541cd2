// The small analysis menus of the older style that other analysis and
// blend commands call with a response they update: Simple Interference of
// two solids, and the deviation check display with its Report dialog.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// Simple Interference; on return *response is 1 (Back), 2 (Cancel) or 3.
BREVEL_API void s7003(int* response);
// Runs the deviation check the older Deviation Checking menu sets up and
// displays its deviations as often as the user asks; on return *response
// holds the menu's last response other than 1.
BREVEL_API void ANALYSIS_ui_display_deviation_checking(int* response);
}
