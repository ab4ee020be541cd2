// Curve fitting along edges and onto faces for Change Edge: a B-curve fitted
// to an edge, to the edge laid onto another face, or to the edge's cross
// tangents laid into another face's tangent planes. The host's fitter asks
// the samplers here for points and tangents; each entry routine builds its
// context, runs the fitter and frees the context on every path.
#pragma once

#include "hxeval/evsrf.h"
#include "hxmath/bcurve.h"

// Kinds of edge curve: a curve in the parameter square of the source surface
// (a B-curve whose poles' x and y are unit (u, v)), or a model curve (an
// evaluator opened with evcrvu).
inline constexpr int K09_CURVE_IN_PARAMETERS = 0;

// Statuses of the entry routines: a curve was fitted, the fit failed, a
// context could not be allocated.
inline constexpr int K09_FITTED = 1;
inline constexpr int K09_FAILED = 0;
inline constexpr int K09_NO_MEMORY = -1;

// Fits a curve to the edge itself over `range`, on the given knots.
void k09fit_edge(SURF* source, const int* kind, void* curve, const int* side_sign, const double range[2],
                 const int* n_knots, const double* knots, const int* limit, const double* tolerances,
                 BCURVE_DATA** fitted, int* status);
// Fits a curve to the edge projected onto `target`.
void k09fit_eontof(SURF* source, const int* kind, void* curve, const int* side_sign, const double range[2],
                   SURF* target, const int* limit, const double* tolerances, const int* n_knots,
                   const double* knots, BCURVE_DATA** fitted, int* status);
// Fits a curve to the source surface's cross tangents along the edge, laid
// into `target`'s tangent planes. The edge must be a parameter-space curve.
void k09fit_ctontof(SURF* source, const int* kind, void* curve, const int* side_sign, const double range[2],
                    SURF* target, const int* limit, const double* tolerances, const int* n_knots,
                    const double* knots, BCURVE_DATA** fitted, int* status);
