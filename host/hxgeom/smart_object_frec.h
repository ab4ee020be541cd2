// The feature a smart object ends at: the last feature of its parent chain.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// The feature at the end of the smart object's parent chain in `part`, null
// when none (recorded: a test programs it).
Norvik::FEATURE_RECORD* SO_ask_terminal_frec(tag_t object, tag_t part);
