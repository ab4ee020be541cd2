// The curve under a kernel edge.
#pragma once

#include "hxcore/types.h"

// *curve is the kernel curve of the edge (0 for none). 0 or a code. Recorded:
// a test programs the curve as out-value 1.
int JQ_EDGE_ask_curve(tag_t edge, tag_t* curve);
