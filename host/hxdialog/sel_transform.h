// The transform of a selected object into the displayed part: identity for
// an object of the displayed part, the occurrence's transform for an
// assembly occurrence.
#pragma once

#include "hxcore/types.h"

// A 4x4 row-major matrix mapping the object's part coordinates into the
// displayed part. 0, or OCC_ERR_NOT_OCCURRENCE with the identity for an
// object that is no occurrence.
int SEL_ask_obj_transform(tag_t object, double transform[16]);
