// Names of features as the host shows them to the user.
#pragma once

#include "hxfeature/frec.h"

// The feature's name without its time stamp, from the host allocator (the
// caller frees it with SM_free); null for no feature.
char* get_proper_feature_name(FEATURE_RECORD_p_t frec);
