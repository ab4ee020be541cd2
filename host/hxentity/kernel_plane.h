// Unbounded kernel planes made from a point and a normal: free geometry of
// the kernel (kernel_geometry.h) that the maker deletes with
// JQ_ENTITY_delete; KI_outsur (ki_ray.h) gives back their point and normal.
#pragma once

#include "hxcore/types.h"

// Kernel error of a plane that cannot be made: its normal has no length.
inline constexpr int QX_ERR_ZERO_NORMAL = 1063001;

// Makes the plane through `point` (kernel units) with the normal `normal`
// (any length but zero) in *surface. 0, or QX_ERR_ZERO_NORMAL with
// *surface NULL_TAG and the code in vkierr.last_code.
int qxplsu(const double point[3], const double normal[3], tag_t* surface);
// The kernel's text for one of its error codes ("" for 0); the kernel
// error record (vkierr) takes the code's flag and the text, as qxerr fills it.
const char* qxerr_message(int error_code);

namespace hx::kernel {
// A free plane's point and unit normal; false for a tag that names none.
bool plane_geometry(tag_t plane, double point[3], double normal[3]);
// Adds a plane to the free geometry (derived: its maker deletes it).
tag_t create_plane(const double point[3], const double normal[3]);
}  // namespace hx::kernel
