// Kernel fin and loop queries of the selection filters: the loop a fin
// lies on and the kernel's type of a loop (outer, inner, winding, ...).
// Recorded: the kinds of loop are the kernel's; a test programs them.
#pragma once

#include "hxcore/types.h"

int JQ_FIN_ask_loop(tag_t fin, tag_t* loop);
int JQ_LOOP_ask_type(tag_t loop, int* type);
