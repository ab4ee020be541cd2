// The evaluator routines the legacy curve fitting samples with: curves in a
// surface's parameter square, points and first derivatives of evaluator
// surfaces, a model curve sampled as the fitter asks, projection of a point
// onto a surface from a guess, the guess itself, and the three-point
// derivative. Surface parameters are unit parameters (0 to 1 across the
// record's box), derivatives taken by them, as ev4300 takes them.
#pragma once

#include "hxeval/evsrf.h"
#include "hxmath/bcurve.h"

// A parameter-space curve: a B-curve whose poles' x and y are (u, v) of a
// surface. Writes (u, v, 0) and, with `derivatives` 1, (du/dt, dv/dt, 0)
// after it. 0, or 1 for a bad curve or request.
int ev0700(const BCURVE_DATA* uv_curve, const double* t, const int* derivatives, double out[6]);
// Point, Su and Sv (with `derivatives` 1; zeros otherwise) of a B-surface
// evaluator surface at unit (u, v). 0, or EVSRF_ERR_NO_SURFACE for a surface
// that is not a B-surface.
int evsrfe(const SURF* surface, const double uv[2], const int* derivatives, double out[9]);
// Samples a curve evaluator (evcrvu) as the curve fitter asks a sampler
// (crvfit.h), in the evaluator's own parameters; a tangent is dC/dt. The
// abort request is not polled here.
int evugcrv(void* evaluator, const double range[2], const int* n_samples, const int* tangent_request,
            double* points, double* tangents, int* status);
// Projects `point` onto the surface starting from the guess `uv` (in and
// out): the foot and its unit parameters. 0, or 1 when no foot is found.
int em0158(const SURF* surface, const double point[3], double uv[2], double foot[3]);
// A starting guess for projecting `point` onto the surface: the unit
// parameters of the nearest pole. 0, or -1 for a surface it cannot search.
int em76b(const SURF* surface, const double point[3], double uv[2]);
// The derivative at the middle of three values (3 doubles each) taken at
// steps of `step`: mode 2 the central difference. 0, or 1 for another mode
// or a zero step.
int h550(const double values[9], const double* step, const int* mode, double derivative[3]);
