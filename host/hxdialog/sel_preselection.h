// Preselection: whether objects under the cursor are highlighted before a
// pick. On at start.
#pragma once

#include "hxcore/types.h"

logical SEL_ask_preselection_mode();
// Answers 0.
int SEL_set_preselection_mode(logical on);
