// Curve queries through an open curve evaluator (hxeval/evcrv.h): the
// closest point in the evaluator's own parameters, the unit parameter of a
// parameter, and the box of the curve along its own axes (that of the
// curve's poles, which bound it). The planarity test of a curve is the
// classic curve record's (hxeval/classic_curve.h).
#pragma once

#include "hxcore/types.h"

// The curve evaluator of a curve (an evcrvu evaluator): open it, its
// parameter limits, the point and derivatives up to `derivatives` at t (3
// doubles each), release it. 0, or 1 for a curve or evaluator it cannot serve.
int EVC_initialize(tag_t curve, void** evaluator);
int EVC_ask_curve_limits(void* evaluator, double limits[2]);
int EVC_evaluate(void* evaluator, int derivatives, double t, double* out);
void EVC_free(void* evaluator);

namespace hx::eval {
// An evaluator the stand-in's own services open, released whatever way they
// leave (EVC_free gives back without failing).
struct OpenEvaluator {
    void* handle = nullptr;
    OpenEvaluator() = default;
    OpenEvaluator(const OpenEvaluator&) = delete;
    OpenEvaluator& operator=(const OpenEvaluator&) = delete;
    ~OpenEvaluator() {
        if (handle != nullptr) EVC_free(handle);
    }
    bool open(tag_t curve) { return EVC_initialize(curve, &handle) == 0 && handle != nullptr; }
};
}  // namespace hx::eval

// Status of em015a: 1 a perpendicular foot, 2 an end of the curve, 3 bad input.
// A polyline curve (QF_CURVE_create) is asked over [0, 1] by arc length.
int EVC_ask_closest_point(void* evaluator, const double point[3], double* t, double foot[3]);
// The parameter of the curve point nearest to `point` as the view shows
// them: both are turned by the view's 3x3 orientation `matrix` (rows) and
// compared in the view plane (its first two coordinates), depth left out.
// 0, or 1 for an evaluator this service did not open or a null argument
// (*t untouched).
int EVC_ask_parm_of_closest_point(void* evaluator, const double point[3], const double matrix[9], double* t);
// (t - t0) / (t1 - t0) of the evaluator's range. 0, or 1 for an evaluator this service did not open.
int EVC_normalize_parameter(void* evaluator, double t, double* unit);

// The curve's box along its own axes over `range`: the number of axes (0 to
// 3), the unit axes as rows and the extent along each. 0, or 1 for an
// evaluator this service did not open.
int BoxCurve(void* evaluator, const double range[2], int* n_axes, double axes[9], double extents[3]);
