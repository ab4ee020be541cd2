// The nearest poles of a B-surface to a point, through blocks of poles with
// their bounding boxes kept per surface: a closest-point query reads the
// boxes and the few blocks that can hold the nearest poles instead of every
// pole. The blocks of a surface are dropped when its evaluation cache is
// reset (the host's rule after any pole change) or the record is freed, and
// rebuilt when a record no longer matches the one they were made for. Not a
// host header.
#pragma once

#include "hxeval/bsurf.h"

namespace hx::geom {

// The `k` (at most 4) nearest poles by squared distance, ties to the pole
// earlier in row order, as a scan of every pole in row order finds them:
// rows in `pole_j`, columns in `pole_i`. Answers how many were found.
int nearest_poles(const BSURF_DATA* surface, const double point[3], int k, int* pole_i, int* pole_j);

}  // namespace hx::geom
