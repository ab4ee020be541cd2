// Curve evaluators: `evcrvu` opens one and reports the curve form, `evcrvf`
// releases it. A curve whose B-curve a test, a builder or a fit bound
// (hx::geom::bind_curve) gets a real evaluator, form 1: its parameter range
// (`evcrvp`) and points (`evcrve`) in the curve's own knot parameters. A line
// or polyline curve (points of hx::skin::set_curve_points) gets the linear
// B-curve through its points, form 2, over [0, 1] by arc length as the
// curve's other queries see it. An arc with geometry (a fixture arc,
// hx::kernel::create_arc) gets its exact rational quadratic B-curve, form 3,
// over [0, 2 pi], through the point at angle a at each quarter (a knot); an
// ellipse with geometry (hx::kernel::create_ellipse) the same on its axes,
// form 4. Other curves answer what a test programs, or form 0 and no
// evaluator.
#pragma once

#include "hxcore/types.h"
#include "hxmath/bcurve.h"

// Curve forms evcrvu reports.
inline constexpr int EVCRV_FORM_BOUND = 1;     // a bound B-curve
inline constexpr int EVCRV_FORM_POLYLINE = 2;  // a line or polyline
inline constexpr int EVCRV_FORM_ARC = 3;
inline constexpr int EVCRV_FORM_CONIC = 4;     // an ellipse

int evcrvu(tag_t curve, int* form, void** evaluator);
// Releases an evaluator this service opened, or any other evaluator curve
// the host made (a curve of QF_CURVE_create: a joined profile, a line's
// evaluator of kcrvev). Anything else is left alone.
void evcrvf(void* evaluator);
// The parameter range t0, t1. 0, or 1 for an evaluator this service did not open.
int evcrvp(void* evaluator, double range[2]);
// Point and derivatives up to `derivatives` (0 to 2) at t: 3 doubles each. 0 or 1.
int evcrve(void* evaluator, double t, int derivatives, double* out);
// A new curve of the work part with the evaluator's B-curve (a spline of
// its own, kept by hx::geom::bind_curve). 0, or 1 for an evaluator this
// service did not open (*curve NULL_TAG then).
int evcrvu_go(void* evaluator, tag_t* curve);
// The B-curve an evaluator evaluates, or null.
const BCURVE_DATA* evcrv_ask_bcurve(void* evaluator);
// Limits the evaluator to [t0, t1] of its own parameters (range[0], range[1]):
// evcrvp answers them from now on and evcrve clamps to them. 0, or 1 for an
// evaluator this service did not open or a range that is empty or leaves
// the curve's.
int ev_crv_set_p(void* evaluator, const double range[2]);
// `start_length` plus the arc length of the evaluator's curve from t0 to t1
// (its own parameters, clamped to its range); `start_length` for an evaluator
// this service did not open.
double ev_crv_length(void* evaluator, double t0, double t1, double start_length);
// 1 when the curve turns by no more than `angle_tolerance` (radians) at
// every C0 break, 0 when it turns more, -1 for an evaluator this service
// did not open.
int ev_crv_is_g1_continous(void* evaluator, double angle_tolerance);
// A new evaluator on a copy of the B-curve (the caller keeps `curve`); null
// for a bad curve.
void* ev09p1(const BCURVE_DATA* curve);

// The parameters where a B-curve is only C0 (knots of multiplicity at least
// order - 1), both ends included, ascending, in a block from the host
// allocator (the caller frees it with SM_free). 0, or 1 for bad input.
int find_c0_breaks(int n_knots, const double* knots, int order, int* n_breaks, double** breaks);

namespace hx::geom {
// A new evaluator on the part [t0, t1] of the curve of `evaluator` (a
// trimmed spine), running over the unit parameter: evcrvp answers [0, 1],
// evcrve at u gives the curve at t0 + u (t1 - t0) with derivatives by u
// (u clamped to [0, 1]). Freed with evcrvf. Null for an evaluator this
// service did not open or a range that is empty or not inside its range.
void* limit_evaluator(void* evaluator, double t0, double t1);
// An evaluator on a copy of `curve`, as evcrvu opens them; null when memory runs out.
void* open_evaluator(const BCURVE_DATA* curve);
// Gives an open evaluator another curve (adopted; the old one is freed) and
// drops its limits. False, with `curve` freed, for an evaluator this service
// did not open.
bool replace_evaluator_curve(void* evaluator, BCURVE_DATA* curve);
// The evaluator's parameter range as evcrvp answers it; false when it is none of ours.
bool evaluator_range(void* evaluator, double range[2]);
// The B-curve bound to a curve tag, or null.
const BCURVE_DATA* bound_curve(tag_t curve);
// Gives a curve tag a B-curve (the service keeps a copy); false for a null tag or curve.
bool bind_curve(tag_t curve, const BCURVE_DATA* bcurve);
void unbind_curve(tag_t curve);
}  // namespace hx::geom

namespace hx::eval {
// Whether evaluators of curves given by points open on a B-curve remembered
// from the last opening while the points are unchanged (the default, and
// again after a reset) or on one made anew each time. Both give the same
// evaluator; switching it off forgets what is remembered.
void remember_polylines(bool on);
}  // namespace hx::eval
