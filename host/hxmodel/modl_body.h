// Whether an object lies on the bodies a feature lives on.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// True when the face (or edge, or body) lies on a body the feature lives on.
logical MODL_is_the_same_body(tag_t object, FEATURE_RECORD_p_t feature);
