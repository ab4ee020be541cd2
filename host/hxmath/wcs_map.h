// Absolute positions in work coordinates, as listings print them.
#pragma once

// The absolute point `absolute` in the work coordinate system (hxmath/wcs.h).
// 0, or 1 for a null point.
int map13(const double absolute[3], double work[3]);
