// The B-surface evaluator's minimum-radius report: once turned on, the
// evaluator keeps the smallest radius of curvature it met while evaluating
// surfaces, and where it met it. The stand-in evaluates no curvature: a test
// or session says what the last evaluation found.
#pragma once

// Error code: the report is off, or no evaluation found a radius yet.
inline constexpr int BC_MIN_RADIUS_ERR_NO_REPORT = 1412001;

// Turns the report on and forgets what an earlier evaluation found. 0.
int bc_min_radius_init_report();
// The smallest radius found and its point. 0, or BC_MIN_RADIUS_ERR_NO_REPORT
// (outputs untouched).
int bc_min_radius_ask_report(double* radius, double point[3]);

namespace hx::eval {
// What the last evaluation found (the report need not be on yet).
void set_min_radius_found(double radius, const double point[3]);
}  // namespace hx::eval
