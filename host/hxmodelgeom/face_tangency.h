// Whether faces meet smoothly: the tangency test the silhouette flange's
// and the styled corner's checks share. Faces are host face tags.
#pragma once

#include "hxcore/types.h"

namespace hx::geom {

// Whether the two faces share an edge.
bool faces_adjacent(tag_t a, tag_t b);
// Whether the two faces share an edge across which their normals differ by
// at most `angle_tolerance` degrees (in either sense: a sheet's faces may
// be oriented apart).
bool faces_tangent(tag_t a, tag_t b, double angle_tolerance);

}  // namespace hx::geom
