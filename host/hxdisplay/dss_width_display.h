// Width display: while it is on, curves and edges are drawn with their own
// line widths; off, every one is drawn thin. A command that switches it on
// for a while switches it off again (balance check "width display").
#pragma once

#include "hxcore/types.h"

// The previous setting (off at start).
logical DSS_set_width_display(logical on);
logical DSS_ask_width_display();
