// The snap record the studio spline keeps for each position while it is
// drawn in a sketch, as the host's sketcher reads it (48 bytes a record).
#pragma once

#include <cstdint>

#include "hxcore/types.h"

// The sketch constraint a record asks for.
enum STSP_sketch_snap_type_t : std::int32_t {
    STSP_SKETCH_SNAP_NONE = -1,
    STSP_SKETCH_SNAP_COINCIDENT = 9,
    STSP_SKETCH_SNAP_ON_CURVE = 10,
    STSP_SKETCH_SNAP_MIDPOINT = 11,
};

// Where on the object the position snapped.
enum STSP_sketch_snap_kind_t : std::int32_t {
    STSP_SKETCH_SNAP_START = 1,
    STSP_SKETCH_SNAP_END = 2,
    STSP_SKETCH_SNAP_MID = 3,
    STSP_SKETCH_SNAP_CENTER = 5,     // centre of a conic
    STSP_SKETCH_SNAP_EXTRACTED = 6,  // an extracted point, or the sketch's coordinate-system origin
    STSP_SKETCH_SNAP_ELSEWHERE = 9,  // elsewhere on a curve
};

struct STSP_sketch_snap_s {
    std::int32_t type;       // STSP_sketch_snap_type_t
    tag_t object;            // the sketch geometry, conic, curve or point snapped to
    std::uint8_t reserved1[8];
    double position[3];      // the position's coordinates
    std::int32_t kind;       // STSP_sketch_snap_kind_t
    std::uint8_t reserved2[4];
};
