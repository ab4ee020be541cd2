// Evaluation of B-curve and B-surface records: points and derivatives of the
// rational forms, parameter ranges, iso-parameter curves, closest points and
// curve length. Parameters here are the records' own (knot) parameters; the
// host-named routines (ev4300, em015a, ...) map the unit square onto them.
#pragma once

#include "hxeval/bsurf.h"
#include "hxmath/bcurve.h"

namespace hx::geom {

// The evaluated parameter range of a curve: [knots[order-1], knots[n_poles]].
void curve_range(const BCURVE_DATA* curve, double* t0, double* t1);
// The parameter box of a surface: u0, u1, v0, v1.
void surface_box(const BSURF_DATA* surface, double box[4]);

// Point and derivatives up to `n_derivs` (0 to 2) of a curve at t, clamped to
// its range: out holds 3 doubles per order (point, C', C''). No cache.
int eval_curve(const BCURVE_DATA* curve, double t, int n_derivs, double* out);

// Point and partial derivatives of a surface at (u, v), clamped to its box:
// out[0..2] S, [3..5] Su, [6..8] Sv and, with n_derivs 2, [9..11] Suu,
// [12..14] Suv, [15..17] Svv. No cache.
int eval_surface(const BSURF_DATA* surface, double u, double v, int n_derivs, double* out);
// The unit normal Su x Sv of an evaluation laid out as eval_surface writes
// it; false, with a zero normal, where Su and Sv are (nearly) parallel.
bool unit_normal(const double* evaluation, double normal[3]);

// Evaluation through the record's cache: a filled entry at exactly (u, v)
// answers without reading the poles, as the host's evaluator does. Writes
// 18 doubles laid out as for eval_surface.
int eval_surface_cached(BSURF_DATA* surface, double u, double v, int n_derivs, double* out);

// The iso-parameter curve of a surface: with `fixed_direction` 0 the curve
// of constant u = param running along v; with 1 the curve of constant
// v = param running along u. Null on a bad direction or parameter.
BCURVE_DATA* iso_curve(const BSURF_DATA* surface, int fixed_direction, double param);

// Where a closest-point search ended.
enum class FootKind { interior, boundary };

struct CurveFoot {
    double t = 0.0;
    double point[3] = {0, 0, 0};
    double distance = 0.0;
    FootKind kind = FootKind::interior;
};

struct SurfaceFoot {
    double u = 0.0;
    double v = 0.0;
    double point[3] = {0, 0, 0};
    double distance = 0.0;
    FootKind kind = FootKind::interior;
};

// The point of the curve nearest to `point`: Newton from the guess (may be
// null) and from the best of a coarse sampling, clamped to the range (wrapped
// on a closed curve). A point beyond an end gives that end, kind boundary.
int closest_point_on_curve(const BCURVE_DATA* curve, const double point[3], const double* guess, CurveFoot* foot);
// Whether the coarse sampling of closest_point_on_curve passes over the spans
// whose poles lie farther than a sample already taken (the default, and again
// after a reset) or samples every span. The answer is the same either way.
void sample_near_spans_only(bool on);

// The point of the surface nearest to `point`: clamped Newton from the guess
// (u, v; may be null) and from the parameters of the nearest poles, with a
// sampled fallback when those do not converge.
int closest_point_on_surface(const BSURF_DATA* surface, const double point[3], const double* guess_uv,
                             SurfaceFoot* foot);

// Arc length of a curve between t0 and t1 (clamped to the range; t1 < t0
// gives a negative length), adaptive Gauss-Legendre to `tolerance`.
int curve_length(const BCURVE_DATA* curve, double t0, double t1, double tolerance, double* length);

}  // namespace hx::geom
