// Sheet-metal feature queries: self-forming lock and unlock.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxfeature/frec.h"

logical SMDUTL_is_valid_to_lock_frec(FEATURE_RECORD_p_t frec);
logical SMDUTL_is_valid_to_unlock_frec(FEATURE_RECORD_p_t frec);
