// The part's feature time stamps: the stamp the next feature takes.
#pragma once

#include "hxcore/types.h"

// After the newest features were deleted, the next feature of the part
// takes the stamp after its latest live feature again (1 with none left),
// undoably. 0, or 1 for no part.
int CM_part_reset_time_stamp_to_latest_frec(tag_t part);
