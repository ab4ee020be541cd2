// Picking a point on an evaluator curve with the cursor: a temporary line
// through the picked screen position along the view, and its intersection
// with the curve.
#pragma once

#include "hxcore/types.h"
#include "hxeval/curve_enquiry.h"

// A line entity of `part` from `start` to `end`, made to be deleted soon (the
// caller logs it for deletion). 0 and *line, or 1 with NULL_TAG for bad
// arguments.
int ES_create_line_in_part_condemn(tag_t part, const double start[3], const double end[3], tag_t* line);

// Where the entity (a line) meets the curve: 0 with the curve parameter and
// the point, or an error code with both untouched. The stand-in takes the
// point of the curve nearest to the line's start (it does not intersect);
// programmable.
inline constexpr int CURVE_PICK_ERR_NO_INTERSECTION = 640101;
int curve_entity_intersection(const QF_CURVE_struct_s* curve, tag_t entity, double* t, double point[3]);
