// Sheet-metal flat-solid queries.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxfeature/frec.h"

logical ZORP_UTIL_is_feature_valid_to_show_flat_solid(FEATURE_RECORD_p_t frec);
logical ZORP_UTIL_is_feature_valid_to_hide_flat_solid(FEATURE_RECORD_p_t frec);
