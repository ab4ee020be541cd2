// Closest points between a line and the edges of a face, in model units:
// the host's line curves (kfp_c03), their evaluators (kcrvev) and the
// closest-point query of an evaluator curve and an edge (qxclso); and the
// curve along an edge that analyses evaluate in its place (kfp_edge_disp). The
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
// A curve of the edge's part that runs along the edge, for commands that
// evaluate an edge as a curve and then log it for deletion: a line for a
// straight edge, else a spline through points of the edge no farther apart
// than makes its chords deviate by `tolerance` (at least 8 spans). 0 with
// *curve (undoable), or QXCLSO_ERR_NO_EDGE with *curve NULL_TAG for a tag
// that is no edge with geometry, or a tolerance not above 0.
int kfp_edge_disp(tag_t edge, double tolerance, tag_t* curve);
