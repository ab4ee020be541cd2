// Deferring the redraw of display objects while many change: updates made
// while deferred are drawn when deferring is switched off.
#pragma once

#include "hxcore/types.h"

// Switches deferring on or off; answers whether it was on before.
logical DISP_OBJ_defer_display_updates(logical defer);
