// Show-through of temporary display: while it is on, what is drawn stays
// visible through the model's faces. A command that switches it on switches
// it off again (balance check "temp show-through").
#pragma once

#include "hxcore/types.h"

// The previous setting.
logical DSS_TEMP_set_show_through(logical on);
logical DSS_TEMP_ask_show_through();
