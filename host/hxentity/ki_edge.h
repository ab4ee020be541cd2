// The legacy edge routines of the host on the edges of a B-surface face:
// which edge of a face was picked, where it lies on the face's surface, its
// curve, its direction relative to a pick, the closure of curves and the
// periodicity of surfaces. A face's edges lie on the sides of its box in
// turn (as hx::trim::edge_segment places them): edge k on side k mod 4 of
// v low, u high, v high, u low. Sides are numbered as the legacy routines
// number them: 1 u = 0, 2 u = 1, 3 v = 0, 4 v = 1.
#pragma once

#include "hxcore/types.h"

// The kernel class of edges for KI_idcoen (a face's or a body's edges).
inline constexpr int KI_CLASS_EDGE = 5003;
// Kernel edge types of KI_enloty: an edge collapsed to a point (the side of
// a degenerate boundary), and an edge along a curve.
inline constexpr int KI_EDGE_TYPE_POINT = 5401;
inline constexpr int KI_EDGE_TYPE_CURVE = 5402;
// Error code: no edge of a face with a B-surface.
inline constexpr int KI_ERR_NO_SURFACE_EDGE = 1071101;

// The kernel type of a kernel edge. 0, or KI_ERR_NO_SURFACE_EDGE.
int KI_enloty(tag_t edge, int* type);
// The kernel tag of a host body, face or edge (0 for none).
tag_t es7010(tag_t entity);
// The surface tag of a host face (its kernel surface, 0 for none).
tag_t es7111(tag_t face);
// The number of edges of a host body or face. 0, or RM_ERR_NO_ENTITY.
int ts3070(tag_t* entity, int* n_edges);
// The edge of `face` at the picked position: the picked object when it is
// one of the face's edges, else the edge whose side passes nearest the
// point. 0, or KI_ERR_NO_SURFACE_EDGE (nothing written).
int ts3072(tag_t* face, tag_t* picked, const double point[3], tag_t* edge);
// Classifies a host edge on its face's surface: kind 1 along v (u constant,
// flags {1, 0}), 2 along u (v constant, flags {0, 1}), 0 for an edge that
// is not isoparametric (the face is not rectangularly parameterised; no
// flag); the parameter (0 or 1) of its side. 0, or KI_ERR_NO_SURFACE_EDGE.
int em4333(tag_t* edge, int* kind, int flags[2], double* parameter);
// The curve of a host edge: a curve tag the edge keeps, holding the
// iso-parameter curve of its side as the surface now is (in increasing
// parameter). 0, or KI_ERR_NO_SURFACE_EDGE.
int es7214(tag_t* edge, tag_t* curve);
// Classifies the two directions of a surface (a kernel surface tag): 1
// periodic, -2 closed without being periodic (first and last pole rows
// meet), 0 open. 0, or KI_ERR_NO_SURFACE_EDGE for no B-surface.
int es7114(tag_t* surface, int codes[2]);
// The direction of a picked curve: 1 when the pick lies nearer the curve's
// start than its end, 2 otherwise; `nearest` the curve's point nearest the
// pick. 0, or 1 for a tag without a curve.
int em21(tag_t* curve, const double pick[3], int* direction, double nearest[3]);
// The form of a curve: 2 closed (periodic), 1 open. 0, or 1 for a tag
// without a curve.
int em05(tag_t* curve, int* form);
// Prepares a body or face for the legacy routines with the modelling
// tolerances (srfc1). 0, or a kernel error code (recorded).
int kfp000(tag_t* entity, const double* tolerances, int* work);

namespace hx::edge {
// The side (1 to 4) of a host edge on its first face, and that face; 0 for
// an edge of no face.
int face_side(tag_t edge, tag_t* face);
}  // namespace hx::edge
