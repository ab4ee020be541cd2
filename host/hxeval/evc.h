// Curve queries through an open curve evaluator (hxeval/evcrv.h): the
// closest point in the evaluator's own parameters, the unit parameter of a
// parameter, and the curve's plane: the planarity test (e7009 opens it,
// em51 answers it, h099 turns its plane into a frame) and the box of the
// curve along its own axes. The planarity and the box are those of the
// curve's poles, which bound it.
#pragma once

#include "hxcore/types.h"

// The curve evaluator of a curve (an evcrvu evaluator): open it, its
// parameter limits, the point and derivatives up to `derivatives` at t (3
// doubles each), release it. 0, or 1 for a curve or evaluator it cannot serve.
int EVC_initialize(tag_t curve, void** evaluator);
int EVC_ask_curve_limits(void* evaluator, double limits[2]);
int EVC_evaluate(void* evaluator, int derivatives, double t, double* out);
void EVC_free(void* evaluator);

// Status of em015a: 1 a perpendicular foot, 2 an end of the curve, 3 bad input.
int EVC_ask_closest_point(void* evaluator, const double point[3], double* t, double foot[3]);
// (t - t0) / (t1 - t0) of the evaluator's range. 0, or 1 for an evaluator this service did not open.
int EVC_normalize_parameter(void* evaluator, double t, double* unit);

// The plane of a curve: origin (0..2), x axis (3..5), normal (6..8).
struct EV_plane_s {
    double origin[3];
    double x_axis[3];
    double normal[3];
};
// Opens the planarity test of the evaluator's curve within `tolerance`;
// 0, or 1 for an evaluator this service did not open.
int e7009(void* evaluator, double tolerance, EV_plane_s* plane);
// The answer: 3 planar (plane filled), 2 a straight curve, 1 not planar, 0 a point.
int em51(const EV_plane_s* plane);
// The plane as a frame of three rows: x axis, y = normal x x axis, normal.
void h099(const EV_plane_s* plane, double frame[9]);
// The curve's box along its own axes over `range`: the number of axes (0 to
// 3), the unit axes as rows and the extent along each. 0, or 1 for an
// evaluator this service did not open.
int BoxCurve(void* evaluator, const double range[2], int* n_axes, double axes[9], double extents[3]);
