// The host release a part was last saved in, which commands that convert
// older features hand to the host's conversion.
#pragma once

#include "hxcore/types.h"

// Recorded: 0 unless programmed.
int PART_ask_release_number(tag_t part);
