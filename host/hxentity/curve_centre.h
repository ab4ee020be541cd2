// Centres, ends and edge kinds of curves and edges as the measuring commands
// ask them, and whether two objects share a part.
#pragma once

#include "hxcore/types.h"

// Kernel edge kinds that QX_edge_ask_type answers.
inline constexpr int QX_EDGE_LINE = 3001;
inline constexpr int QX_EDGE_CIRCLE = 3002;
inline constexpr int QX_EDGE_ELLIPSE = 3003;
inline constexpr int QX_EDGE_SPLINE = 3007;
inline constexpr int QX_ERR_NO_CURVE = 1090140;  // no curve or edge with points

// The centre of a curve's or edge's points (the centre of an arc drawn as a
// polyline). 0, or QX_ERR_NO_CURVE with the centre untouched.
int QX_curve_ask_centre(tag_t curve, double centre[3]);
// The edge's kind: a line when its points lie on one line, else a spline
// unless programmed (QX_EDGE_CIRCLE, QX_EDGE_ELLIPSE). 0 or QX_ERR_NO_CURVE.
int QX_edge_ask_type(tag_t edge, int* type);
// Which end of the line (0 its start, 1 its end) lies nearer the model
// point as seen in `view` (the stand-in measures in model space). 0, or
// QX_ERR_NO_CURVE with *end untouched.
int EM_find_closest_end_given_view(tag_t line, const double point[3], tag_t view, int* end);
// Whether the two objects live in the same part.
logical IP_are_objects_in_same_part(tag_t first, tag_t second);
