// The host's information routines of the analysis tools: the structure of
// B-surfaces and splines shown on the screen and listed (INFO_bsurf,
// INFO_spline; recorded: their drawing and listing are the host's), and the
// minimum radii of a face that the failure report asks for.
#pragma once

#include <vector>

#include "hxcore/types.h"

// Shows a B-surface face's patch boundaries and poles, and lists its data
// when `listing` is set. Recorded: answers 0 unless programmed.
int INFO_bsurf(tag_t object, bool patch_boundaries, bool poles, bool listing);
// Shows a spline's knot points, poles and defining points, and lists its
// data at output level `level` (0 none). Recorded: answers 0 unless programmed.
int INFO_spline(tag_t object, bool knot_points, bool poles, bool defining_points, int level);

// Up to two minimum radii of a face (signed: negative where the face is
// concave along its normal), the points where they lie and their (u, v)
// parameters: *count radii in radii[0..1], points[3k..3k+2], uv[2k..2k+1].
// The radii a test gave the face (hx::min_radii::set), else none. 0, or
// RM_ERR_NO_ENTITY for no face (nothing written).
int QX_face_ask_min_radii(tag_t face, int* count, double radii[2], double points[6], double uv[4]);

namespace hx::min_radii {
struct Radius {
    double radius;
    double point[3];
    double uv[2];
};
// At most two are kept.
void set(tag_t face, std::vector<Radius> radii);
}  // namespace hx::min_radii
