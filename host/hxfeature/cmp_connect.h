// Whether two curves of a chain meet: the stand-in's curves meet when an
// end of one lies within the tolerance of an end of the other; objects
// without curve geometry (edges among them) meet nothing.
#pragma once

#include "hxcore/types.h"

logical CMP_is_two_curves_connnected(tag_t first, tag_t second, double tolerance);
