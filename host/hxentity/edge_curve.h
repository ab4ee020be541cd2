// The curve under a kernel edge.
#pragma once

#include "hxcore/types.h"

// *curve is the kernel curve of the edge (0 for none). 0 or a code. Recorded:
// a test programs the curve as out-value 1.
int JQ_EDGE_ask_curve(tag_t edge, tag_t* curve);
// The edge's kernel curve, its parameter interval on that curve and whether
// it runs with the curve. Recorded: a test programs the curve as out-value 1
// and the sense as out-value 3; the interval is [0, 1].
int JQ_EDGE_ask_geometry(tag_t edge, tag_t* curve, double interval[2], logical* with_curve);
