// Queries of curve features: whether a curve feature is a developed curve
// or an extracted curve (recorded: a test programs the answer).
#pragma once

#include "hxcore/types.h"

logical DCRV_is_developed_curve_feature(tag_t feature);
logical EXTRACT_is_curve_frec(tag_t feature);
