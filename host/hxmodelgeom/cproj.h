// Projection of points onto faces: along the face normal (the closest point
// of the face) or along a direction (every hit of the line through the point).
// Both are recorded calls whose answers a test programs with a projector.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "hxcore/types.h"

// The foot of the point on the kernel face along its normal: *status 1 when
// there is one (written to `result`), 0 otherwise. Returns 0, or an error code.
int CPROJ_point_normal_face(const double point[3], tag_t kernel_face, double result[3], int* status);
// The hits of the line through the point along `direction` with the kernel
// face (`mode` 2: both ways): *count points in *results, a host block the
// caller frees with SM_free (null with none). Returns 0, or an error code.
int CPROJ_point_data_vector_face(const double point[3], tag_t kernel_face, const double direction[3], int mode,
                                 double** results, int* count);

namespace hx::cproj {
// The projectors the calls answer from (a host reset drops them; without
// one: status 0, no hit).
using NormalProjector = std::function<bool(const double point[3], tag_t face, double foot[3])>;
using VectorProjector =
    std::function<std::vector<std::array<double, 3>>(const double point[3], tag_t face, const double direction[3])>;
void set_normal_projector(NormalProjector projector);
void set_vector_projector(VectorProjector projector);
}  // namespace hx::cproj
