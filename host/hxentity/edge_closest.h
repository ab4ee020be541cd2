// Closest points between a line and the edges of a face, in model units:
// the host's line curves (kfp_c03), their evaluators (kcrvev) and the
// closest-point query of an evaluator curve and an edge (qxclso). The
// stand-in's edges are the sides of their face's box on its surface
// (hx::trim::edge_point): lines, and on a cylinder the arcs round its axis.
#pragma once

#include "hxcore/types.h"

// Error codes: not a line or evaluator; an edge without geometry.
inline constexpr int KFP_ERR_BAD_CURVE = 1072001;
inline constexpr int QXCLSO_ERR_NO_EDGE = 1072002;

// A line curve from `start` along `direction` (not null), `length` long;
// deleted with JQ_ENTITY_delete. 0 or KFP_ERR_BAD_CURVE.
int kfp_c03(const double start[3], const double direction[3], double length, tag_t* line);
// An evaluator curve of a line curve (released with evcrvf), null for no line.
void* kcrvev(tag_t line);
// The point of `edge` closest to the evaluator's curve, and their distance.
// 0, KFP_ERR_BAD_CURVE or QXCLSO_ERR_NO_EDGE.
int qxclso(void* evaluator, tag_t edge, double point[3], double* distance);
