// The host's curve fitting: parameters of points by chord length, automatic
// slopes, knot placement and the fixed-knot least-squares fit of a B-curve to
// points. Interpolation is the fit whose poles are as many as the points.
#pragma once

#include <vector>

#include "hxmath/bcurve.h"

namespace hx::geom {

// Parameters of `n` points of `dimension` doubles each: 0 at the first, then
// each grows by |P(i) - P(i-1)| ^ exponent (1: chord length, 0.5:
// centripetal); with `normalise` they are divided by the last so they run
// to 1. GEOM_ERR_BAD_PARAMETER when all points coincide and `normalise` is
// asked, or a coordinate is not finite.
int chord_parameters(int n, int dimension, const double* points, double exponent, bool normalise, double* params);

// The automatic slope at point `index`: the derivative by the parameter of
// the parabola through it and its neighbours (at an end, through it and the
// two next points). Needs 2 or more points with increasing parameters.
int auto_slope(int n, const double* points, const double* params, int index, double slope[3]);

// What to fit: points (3 doubles each) at parameters, with a weight each
// (null: all 1), by a curve of `order`.
struct FitInput {
    int n_points = 0;
    const double* points = nullptr;
    const double* params = nullptr;
    const double* weights = nullptr;
    int order = 4;
};

// Knots of an interpolation of the parameters (averaging of `order` - 1
// consecutive parameters between clamped ends): n_points + order values.
std::vector<double> interpolation_knots(int n_points, const double* params, int order);
// Knots for `segments` spans over the parameters' range: uniform, or placed so
// that every span holds about as many parameters (n_points must reach
// segments + order - 1).
std::vector<double> segment_knots(int n_points, const double* params, int order, int segments, bool uniform);

// The least-squares curve on `knots` (its pole count is knots.size() - order)
// with the weighted squared distances of the points at their parameters the
// smallest. GEOM_ERR_ORDER_ABOVE_POLES when there are fewer points than poles
// or poles than the order, GEOM_ERR_KNOTS_DEGENERATE when the points leave a
// pole undetermined. *max_error and *avg_error are the distances of the
// points from the curve at their parameters.
int least_squares_fit(const FitInput& input, const std::vector<double>& knots, BCURVE_DATA** curve,
                      double* max_error, double* avg_error);

}  // namespace hx::geom
