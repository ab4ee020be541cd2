// Points along a curve and the end points of a line: what a command asks to
// turn a curve into sample points, or to move a line it made.
#pragma once

#include "hxcore/types.h"

// Error codes of the curve point calls.
inline constexpr int CRV_ERR_NO_GEOMETRY = 1096001;  // no curve, or one without geometry
inline constexpr int CRV_ERR_BAD_SPACING = 1096002;  // a method, range or distance that gives no point

// Points (and unit tangents) along `curve` between the start and end
// percentages of its length: `spacing` 0 equal arc length (`number`
// points), 4 incremental arc length (one point every `arc_length`, the
// start included). `mode` 1 asks for points; other spacings, like mode 0,
// are the host's and refused here. *points and *tangents are new arrays of
// 3 * *count doubles (SM_free). 0, or an error code with *count 0 and the
// arrays null.
int CRV_create_pts_and_tans(tag_t curve, int mode, int spacing, double start_percentage, double end_percentage,
                            double ratio, int number, double arc_length, int* count, double** points,
                            double** tangents);

// Moves a line's two end points (undoable). 0, or CRV_ERR_NO_GEOMETRY for a
// tag that is no line.
int LINE__set_end_points(tag_t line, const double start[3], const double end[3]);
