// Temporary curves of edges: `kfp_edge` makes a curve lying along an edge
// of a solid, for evaluators that take curves only. The caller deletes it
// (UPDATE_log_entity_to_delete, UPDATE_do_delete_no_update).
#pragma once

#include "hxcore/types.h"
#include "hxmath/math_records.h"  // srfc1, the modelling tolerances the curve makers take

// The curve along `edge`; 0, or KFP_ERR_NO_CURVE for an object that is no
// edge of a solid between two known vertices (*curve NULL_TAG).
inline constexpr int KFP_ERR_NO_CURVE = 1720201;
int kfp_edge(tag_t edge, const SRFC1_s* tolerances, tag_t* curve);
