// Moving a B-surface record by a transform.
#pragma once

#include "hxeval/bsurf.h"

// Moves every pole of the surface by the 4x4 transform (row-major, points as
// columns; the translation scales with each pole's weight) and resets its
// cached evaluations. 0, or 1 for a null surface or matrix.
int ev_bsrf_4x4_trans(BSURF_DATA* surface, const double matrix[16]);
