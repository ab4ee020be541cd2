// Curve evaluators: `evcrvu` opens one and reports the curve form (1: a
// B-curve), `evcrvf` releases it. A curve whose B-curve a test or a builder
// bound (hx::geom::bind_curve) gets a real evaluator: its parameter range
// (`evcrvp`) and points (`evcrve`) in the curve's own knot parameters.
// Other curves answer what a test programs, or form 0 and no evaluator.
#pragma once

#include "hxcore/types.h"
#include "hxmath/bcurve.h"

int evcrvu(tag_t curve, int* form, void** evaluator);
void evcrvf(void* evaluator);
// The parameter range t0, t1. 0, or 1 for an evaluator this service did not open.
int evcrvp(void* evaluator, double range[2]);
// Point and derivatives up to `derivatives` (0 to 2) at t: 3 doubles each. 0 or 1.
int evcrve(void* evaluator, double t, int derivatives, double* out);
// The B-curve an evaluator evaluates, or null.
const BCURVE_DATA* evcrv_ask_bcurve(void* evaluator);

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
// Gives a curve tag a B-curve (the service keeps a copy); false for a null tag or curve.
bool bind_curve(tag_t curve, const BCURVE_DATA* bcurve);
void unbind_curve(tag_t curve);
}  // namespace hx::geom
