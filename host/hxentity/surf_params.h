// The parameter forms of a face's surface: whether it is bounded or
// periodic along each parameter direction.
#pragma once

#include "hxcore/types.h"

// Parameter forms of a surface along u and v (JQ_SURF_ask_params).
inline constexpr int JQ_PARAM_BOUNDED = 18020;   // bounded, not periodic
inline constexpr int JQ_PARAM_PERIODIC = 18021;  // periodic
// The forms of a face's surface (kernel tag) in the two parameter
// directions: periodic where its B-surface is closed. 0, or
// JQ_ERR_NOT_AN_ENTITY for no face surface.
int JQ_SURF_ask_params(tag_t surface, int forms[2]);
