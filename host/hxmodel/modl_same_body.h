// Whether a picked object lies on the body a command works on.
#pragma once

#include "hxcore/types.h"

// True when the object is `body` or a face or edge of it, while no body is
// known (NULL_TAG), and for objects that are not solids.
logical MOD_UI_is_from_same_body(tag_t object, tag_t body);
