// Sub-surfaces of a B-surface over a parameter window, by knot insertion.
#pragma once

#include "hxeval/bsurf.h"

namespace hx::geom {

// The part of `surface` over the unit box (u0, u1, v0, v1), each within
// [0, 1] and increasing. A direction covered whole keeps its knots, poles
// and closed flag; a cut direction becomes clamped at the window's ends and
// open. Null on a bad box or when memory runs out.
BSURF_DATA* extract_unit_box(const BSURF_DATA* surface, const double* box);

}  // namespace hx::geom
