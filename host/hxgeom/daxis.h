// Datum axes: whether an axis belongs to a datum coordinate system.
#pragma once

#include "hxcore/types.h"

// Recorded: false unless a test programs it; may throw as programmed.
logical DAXIS_is_datum_csys_axis(tag_t axis);
