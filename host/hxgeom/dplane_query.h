// Where a datum plane stands: its origin and its normal.
#pragma once

#include "hxcore/types.h"

// 0, or RM_ERR_NO_ENTITY for anything that is no datum plane (outputs untouched).
int DPLANE_ask_origin_and_normal(tag_t plane, double origin[3], double normal[3]);
