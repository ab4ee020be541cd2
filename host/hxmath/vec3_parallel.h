// Whether two directions are parallel, as the commands' input checks ask.
#pragma once

#include "hxcore/types.h"

// Whether the two vectors are parallel, in the same or the opposite sense:
// the sine of the angle between them is at most `tolerance`. A zero vector
// is parallel to nothing.
logical VEC3_is_parallel(const double a[3], const double b[3], double tolerance);
