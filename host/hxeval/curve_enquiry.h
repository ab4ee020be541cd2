// The evaluator's curve enquiries and face projection. The stand-in's
// evaluator curves are polylines through their points; the parameter runs
// over [0, 1] by arc length.
#pragma once

#include "hxcore/types.h"

struct QF_CURVE_struct_s {
    int n_points;
    double (*points)[3];
};

// A curve through `n` points (copied, host allocator); null for fewer than two.
// Released, like every evaluator curve, with evcrvf (QF_CURVE_free is the
// stand-in's own release behind it, for the stand-in's code and its tests).
QF_CURVE_struct_s* QF_CURVE_create(int n, const double (*points)[3]);
void QF_CURVE_free(QF_CURVE_struct_s* curve);

namespace hx::qf_curve {
// Whether `block` is a curve of QF_CURVE_create not yet released.
bool is_live(const void* block);
}  // namespace hx::qf_curve

// The start and end points of a host curve with geometry. 0, or 1 for an
// object without curve geometry (outputs untouched).
int em20(tag_t curve, double start[3], double end[3]);

// The parameter range of a curve.
int evcrvp(const QF_CURVE_struct_s* curve, double range[2]);
// Classifies the curve over `range`: kind 0 zero length, 1 a line (vectors
// 0..2: its unit direction), 2 a planar curve (vectors 0..2 and 3..5: two
// in-plane directions), 3 any other curve.
int BoxCurve(const QF_CURVE_struct_s* curve, const double range[2], int* kind, double vectors[6]);
// Point (out 0..2) and, for order 1, tangent (out 3..5) at parameter t.
int evcrve(const QF_CURVE_struct_s* curve, double t, int order, double out[6]);

// The evaluator surface of a face (null for a tag that is not a face).
void* evsrfu(tag_t face);
// Projects `point` onto the face's surface: 1 with the foot written, 3 when
// there is no projection (not a face).
int em700p(tag_t face, const double point[3], double foot[3]);
// The same with the face parameters of the foot and the raw derivatives by
// u and v there (the face's own parameters, as qxeval2 gives them): 1 with
// all four written, 3 when there is no projection (none written).
int em700p(tag_t face, const double point[3], double foot[3], double uv[2], double u_derivative[3],
           double v_derivative[3]);
// Binds an evaluator curve to an evaluator surface (both by table id).
int k43167(int surface_id, int curve_id, int mode);
