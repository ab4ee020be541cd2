// A smart direction shown for the moment: a cone head at its point along its
// vector in the temporary display, erased with it.
#pragma once

#include "hxcore/types.h"

// Draws the direction in the views of the view option (-3 every view, -1
// the work view, 0 the current one); `option` is the host's own (recorded).
// 0, or SO_ERR_NOT_SMART for no direction (nothing drawn).
int DIRR_temp_display(tag_t direction, int view_option, int option);
