// The parameter description of a face's surface: per parameter direction
// its form (bounded or periodic) and the codes of its two bounds.
#pragma once

#include "hxcore/types.h"

// Parameter forms of a surface along u and v.
inline constexpr int JQ_PARAM_BOUNDED = 18020;   // bounded, not periodic
inline constexpr int JQ_PARAM_PERIODIC = 18021;  // periodic
// Codes of a parameter bound: an open end, and the seam of a direction in
// which the surface closes on itself.
inline constexpr int JQ_PARAM_BOUND_OPEN = 18001;
inline constexpr int JQ_PARAM_BOUND_CLOSED = 18003;

struct JQ_SURF_params_s {
    int form[2];      // u, v: JQ_PARAM_BOUNDED or JQ_PARAM_PERIODIC
    int bound[2][2];  // u, v: the low and the high bound's code
};

// The description of a face's surface (kernel tag): periodic with closed
// bounds where its B-surface is closed or where a test closed an analytic
// face (hx::entity::set_analytic). 0, or JQ_ERR_NOT_AN_ENTITY for no face
// surface (nothing written).
int JQ_SURF_ask_params(tag_t surface, JQ_SURF_params_s* params);
