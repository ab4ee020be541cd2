// Edits of curve-fit data (hxmath/bcdf.h) in place: defining points taken
// out, and the data switched between an open and a closed curve.
#pragma once

#include "hxmath/bcdf.h"

// Takes `count` defining points out from `index` on, with their parameters
// and constraint types; a tangent or curvature given at one of them goes
// too. 0, or 1 for null data or a range outside the points (nothing changed).
int BCDF_remove_defining_points(BCDF_s* data, int index, int count);
// Makes open data closed and closed data open. 0, or 1 for null data.
int BCDF_toggle_periodicity(BCDF_s* data);
