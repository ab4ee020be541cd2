// B-curve services of shaping a spline by a template: a copy over a unit
// range, a refit of a curve onto a template's knots, making two B-curves
// compatible (one order, one knot vector) and mapping a curve onto two end
// points. The stand-in's refit places the template's poles on the curve at
// the template's Greville parameters, and its compatibility only merges the
// knots of curves of one order and range.
#pragma once

#include "hxmath/bcurve.h"

inline constexpr int BC_TEMPLATE_ERR_BAD_CURVE = 1005331;     // no curve, or one that cannot be evaluated
inline constexpr int BC_TEMPLATE_ERR_INCOMPATIBLE = 1005332;  // curves the service cannot make compatible
inline constexpr int BC_TEMPLATE_ERR_DEGENERATE = 1005333;    // end points that coincide

// A copy of the curve over `range` (its knots laid over that range);
// *copy to BCURVE_free. 0 or BC_TEMPLATE_ERR_BAD_CURVE (no copy).
int em0941(const BCURVE_DATA* curve, const double range[2], BCURVE_DATA** copy);
// The evaluator's curve refitted on the template's order and knots; the
// four options and the tolerances are the host's, kept as given. *fitted
// to BCURVE_free, null on failure. 0 or BC_TEMPLATE_ERR_BAD_CURVE.
int crvfit_template(const BCURVE_DATA* templ, void* evaluator, int option1, int option2, int option3, int option4,
                    double distance_tolerance, double angle_tolerance, BCURVE_DATA** fitted);
// Both curves get one knot vector, shapes unchanged (in place): every
// interior knot of either, as often as the curve that has it most often. 0,
// BC_TEMPLATE_ERR_BAD_CURVE, or BC_TEMPLATE_ERR_INCOMPATIBLE (curves of
// other orders or ranges, or a knot that would pass order - 1); either both
// curves change or neither does.
int BCEV_make_2bcs_compatible(BCURVE_DATA* first, BCURVE_DATA* second);
// Moves, turns and scales the curve in place so that it starts at `start`
// and ends at `end` (mode 1; other modes are the host's and answer
// BC_TEMPLATE_ERR_INCOMPATIBLE). A curve whose direction turns around
// turns about `normal` when one is given. 0, BC_TEMPLATE_ERR_BAD_CURVE or
// BC_TEMPLATE_ERR_DEGENERATE (curve unchanged).
int bc_deform_to_pts(BCURVE_DATA* curve, int mode, const double start[3], const double end[3], const double normal[3]);
