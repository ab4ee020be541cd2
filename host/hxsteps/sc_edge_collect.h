// The edges a selection-intent rule collects from seed edges given as host
// tags, asked once, without making a collector: what a dialog uses to
// expand objects the user selected before it started.
#pragma once

#include "hxcore/types.h"

// Kinds of collection of SC_EDGE_find_collected_edges_from_qjeids.
inline constexpr int SC_EDGE_COLLECT_SINGLE = 1;   // the seeds themselves
inline constexpr int SC_EDGE_COLLECT_TANGENT = 2;  // each seed with its tangent-continuous edges

// The edges (host tags, each once, seeds first in order) the rule of `kind`
// collects from the seeds with the angle tolerance (degrees); a block from
// the host allocator (SM_free), null with a count of 0. 0, SC_ERR_BAD_RULE
// for an unknown kind, SC_ERR_BAD_SEED for a seed that is no edge.
int SC_EDGE_find_collected_edges_from_qjeids(int kind, int n_seeds, const tag_t* seeds, double angle_tolerance,
                                             int* n_edges, tag_t** edges);
