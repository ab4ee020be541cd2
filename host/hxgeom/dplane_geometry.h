// Where a datum plane stands in the graphics window: its direction (the
// displayed normal) and the end points of its display diagonal, whose
// midpoint is the plane's origin. 0, or 1 for anything but a datum plane.
#pragma once

#include "hxcore/types.h"

// The plane's origin.
int DPLANE_ask_point(tag_t plane, double point[3]);
int DPLANE_ask_direction(tag_t plane, double direction[3]);
int DPLANE_ask_end_points(tag_t plane, double start[3], double end[3]);
