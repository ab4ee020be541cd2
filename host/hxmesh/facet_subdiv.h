// The facet library's subdivision of facet bodies: every facet, or those of
// a region (the facets whose three vertices are all among the region's
// vertex indices), split into four at its edge midpoints, once for the
// method Into 4, and again while the mean edge length of the split facets
// is above the target for the method By Edge Length (at most three times).
// The result is a new facet body of the body's part; the body stays as it
// is. The stand-in places the midpoints linearly for either interpolation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hxcore/types.h"

// One subdivision request; the layout is the host's.
struct FACET_subdiv_data_s {
    std::uint32_t body;
    std::int32_t n_indices;      // 0: the whole body
    std::int32_t* indices;       // region vertex indices
    std::int32_t method;         // 0 Into 4, 1 By Edge Length
    std::int32_t interpolation;  // 0 linear, 1 cubic
    double angle_threshold;      // degrees
    double edge_length;          // kernel units
    std::uint8_t optimize_shape;
    std::uint8_t edit_copy;
    std::uint32_t result;  // out: the new body, 0 when none
};
static_assert(offsetof(FACET_subdiv_data_s, indices) == 8);
static_assert(offsetof(FACET_subdiv_data_s, angle_threshold) == 24);
static_assert(offsetof(FACET_subdiv_data_s, optimize_shape) == 40);
static_assert(offsetof(FACET_subdiv_data_s, result) == 44);
static_assert(sizeof(FACET_subdiv_data_s) == 48);

// Answers of FACET_subdiv.
inline constexpr int FACET_SUBDIV_OK = 0;
inline constexpr int FACET_SUBDIV_ABORTED = 1;          // the user asked to abort (the request is taken)
inline constexpr int FACET_SUBDIV_EDGE_TOO_BIG = 2;     // By Edge Length with a target not below the edges' mean
inline constexpr int FACET_SUBDIV_FAILED = 3;           // no record, no facet body, a bad index, method or length

// Subdivides one body: data->result gets the new body on FACET_SUBDIV_OK
// and 0 otherwise (undoable; nothing is made on a failure).
int FACET_subdiv(FACET_subdiv_data_s* data);
