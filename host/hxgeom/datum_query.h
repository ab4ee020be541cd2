// The unit normal of a datum plane (an entity of type 197). 0, or 1 for
// anything else.
#pragma once

#include "hxcore/types.h"

int DPLANE_ask_normal(tag_t plane, double normal[3]);
