// Absolute positions in work coordinates, as listings print them.
#pragma once

// The absolute point `absolute` in the work coordinate system (hxmath/wcs.h).
// 0, or 1 for a null point.
int map13(const double absolute[3], double work[3]);
// The classic pair: map11 takes an absolute point into the work coordinate
// system (as map13), map10 a work-coordinate point back to absolute. `in`
// and `out` may be the same array. 0, or 1 for a null point.
int map11(const double absolute[3], double work[3]);
int map10(const double work[3], double absolute[3]);
