// The host's edge-to-edge deviation computation: the common edges of
// picked faces within a tolerance and, at check points along each, the gap
// and the angle between the two sides. What it finds is what a test
// programs (hx::devchk::program); faces with nothing programmed have no
// common edge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hxcore/types.h"

inline constexpr int DEVCHK_ERR_NO_COMMON_EDGE = 674026;
// Fewer than two faces, an object that is no face, a tolerance not above 0,
// a negative number of points or a null argument.
inline constexpr int DEVCHK_ERR_BAD_INPUT = 674027;
// The arrays could not be had from the host allocator.
inline constexpr int DEVCHK_ERR_FAILED = 674028;

// One check point, as the host lays it out (128 bytes).
struct DEVCHK_ee_info_s {
    std::int32_t kind;  // 0 adjacent, 1 step, 2 overlap, 3 gap
    std::int32_t padding;
    double point1[3];      // on the first edge, absolute coordinates
    double direction1[3];  // on the first side
    double unused;
    double point2[3];      // on the second edge
    double direction2[3];  // on the second side
    double distance;       // between the two sides
    double angle;          // degrees; 360.0000000001 and above: no angle at this point
};
static_assert(sizeof(DEVCHK_ee_info_s) == 128, "the host's check-point record is 128 bytes");
static_assert(offsetof(DEVCHK_ee_info_s, point1) == 8 && offsetof(DEVCHK_ee_info_s, direction1) == 32 &&
                  offsetof(DEVCHK_ee_info_s, point2) == 64 && offsetof(DEVCHK_ee_info_s, direction2) == 88 &&
                  offsetof(DEVCHK_ee_info_s, distance) == 112 && offsetof(DEVCHK_ee_info_s, angle) == 120,
              "fields at the host's offsets");

// The common edges of the faces within `common_edge_tolerance`, with
// `number_of_points` check points per edge (0: spaced by
// `chordal_deviation`). On 0, *edges (kernel edges) and *results are host
// blocks the caller frees with SM_free, *transform the transform of the
// non-common edges. Every other answer leaves counts 0 and null blocks.
int DEVCHK_edge_to_edge(int face_count, const tag_t* faces, double common_edge_tolerance, int number_of_points,
                        double chordal_deviation, int* edge_count, int** edges, tag_t* transform,
                        int* result_count, DEVCHK_ee_info_s** results);

namespace hx::devchk {
// What the next computations find for any set of faces that holds `face`.
void program(tag_t face, std::vector<int> edges, tag_t transform, std::vector<DEVCHK_ee_info_s> results);
}  // namespace hx::devchk
