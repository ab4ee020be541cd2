// The box of a kernel face or body.
#pragma once

#include "hxcore/types.h"

// Low x, y, z, high x, y, z (kernel units) from the poles of its faces'
// B-surfaces. 0, or 1 for an entity without one.
int KI_enbxen(tag_t entity, double box[6]);
