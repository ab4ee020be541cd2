// B-spline basis functions and knot-vector checks shared by the B-curve and
// B-surface records and their evaluators.
#pragma once

namespace hx::geom {

// Highest order (degree + 1) the stand-in evaluates; larger orders are refused.
inline constexpr int kMaxOrder = 32;
// Highest derivative the evaluators compute.
inline constexpr int kMaxDerivative = 2;

// Error codes of the geometry services (returned, never thrown).
enum GeomError : int {
    GEOM_OK = 0,
    GEOM_ERR_NO_POLES = 720001,         // fewer poles than one
    GEOM_ERR_BAD_ORDER = 720002,        // order below 2 or above kMaxOrder
    GEOM_ERR_ORDER_ABOVE_POLES = 720003,
    GEOM_ERR_KNOTS_DECREASING = 720004,
    GEOM_ERR_KNOTS_DEGENERATE = 720005,  // empty parameter range or a knot repeated beyond the order
    GEOM_ERR_BAD_WEIGHT = 720006,        // a weight that is zero, negative or not finite
    GEOM_ERR_NULL_ARGUMENT = 720007,
    GEOM_ERR_NO_MEMORY = 720008,
    GEOM_ERR_BAD_PARAMETER = 720009,     // a parameter that is not finite or outside what is allowed
    GEOM_ERR_BAD_INDEX = 720010,
};

// Checks the counts and the knot vector of one direction: n_poles >= 1,
// 2 <= order <= min(n_poles, kMaxOrder), n_poles + order non-decreasing knots
// (null knots are allowed: the caller makes a clamped uniform vector).
int check_knots(int n_poles, int order, const double* knots);

// Fills `knots` (n_poles + order values) with a clamped uniform vector on [0, 1].
void clamped_uniform_knots(int n_poles, int order, double* knots);

// The knot span i with knots[i] <= t < knots[i + 1], restricted to
// [order - 1, n_poles - 1] so that the end parameter falls in the last span.
int find_span(int n_poles, int order, const double* knots, double t);

// The `order` non-zero basis functions at t of span `span` and their
// derivatives up to `n_derivs`: ders[k * order + j] is the k-th derivative of
// N_{span - order + 1 + j}.
void basis_derivatives(int span, double t, int order, const double* knots, int n_derivs, double* ders);

}  // namespace hx::geom
