// Chains of edges and the faces on either side of them: what the face blend
// asks when the user picks edges to stand for its two walls. Kernel tags in
// and out; result arrays from the host allocator (SM_free).
#pragma once

#include "hxcore/types.h"

inline constexpr int JQP_ERR_NOT_A_CHAIN = 1070201;   // the edges do not join end to end from the start edge
inline constexpr int JQP_ERR_OPEN_EDGE = 1070202;     // an edge of the chain bounds fewer than two faces
inline constexpr int JQP_ERR_NO_MEMORY = 1070203;

// Orders the edges into one chain joined at their vertices (G0), starting
// with `start` (one of them). Every edge must be reached.
int JQP_EDGE_chainG0_edges(int n_edges, const tag_t* edges, tag_t start, int* n_chain, tag_t** chain);
// The faces left and right of the chain, each face once, in chain order:
// the first edge's first face is on the left, and a face met before keeps
// its side (the stand-in's edges carry no sense along the chain).
int JQP_EDGE_find_left_right_facesets(int n_edges, const tag_t* chain, int* n_left, tag_t** left, int* n_right,
                                      tag_t** right);
