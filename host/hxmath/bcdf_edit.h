// Editing curve-fit data in place: a defining point moved or removed, the
// parameters taken again, a tangent or curvature given, replaced or taken
// away at a point, open data closed and closed data open. Tangents and curvatures stay with the point they were
// given at whatever happens to the parameters.
#pragma once

#include "hxmath/bcdf.h"

// The others answer 0, or a GEOM_ERR_* code with the data unchanged
// (GEOM_ERR_BAD_INDEX for a point the data does not have).
int BCDF_replace_defining_point(BCDF_s* data, int index, const double* point, int dimension);
// Removes `count` points from `index` with their types and the tangents and
// curvatures given at them. 0, or 1 for null data or a range outside the
// points (nothing changed).
int BCDF_remove_defining_points(BCDF_s* data, int index, int count);
// Gives the points these parameters (n_points values), or with null their
// chord lengths from 0.
int BCDF_add_params(BCDF_s* data, const double* params);
// Gives point `index` this tangent (or curvature) of `type`, replacing one
// given there.
int BCDF_replace_slope(BCDF_s* data, int index, const double slope[3], int type);
int BCDF_replace_curvature(BCDF_s* data, int index, const double curvature[3], int type);
// Takes the tangent given at point `index` away with its curvature, or only
// the curvature; taking away what is not there is no error.
int BCDF_remove_slope(BCDF_s* data, int index);
int BCDF_remove_curvature(BCDF_s* data, int index);
// Makes open data closed and closed data open. 0, or 1 for null data.
int BCDF_toggle_periodicity(BCDF_s* data);
