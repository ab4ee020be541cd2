// Datums: whether a datum plane or axis is an absolute one (fixed in the
// part's absolute coordinates, not made from other geometry).
#pragma once

#include "hxcore/types.h"

// Recorded: false unless a test programs it.
logical datum_ftn_is_an_absolute_datum(tag_t datum);
