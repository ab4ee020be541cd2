// Positions and directions between absolute and work coordinates (the work
// coordinate system of hxmath/wcs.h), as listings print and users type them.
// Points move by the system's origin and turn by its axes; vectors only
// turn. `in` and `out` may be the same array. Each answers 0, or 1 for a
// null array.
#pragma once

// An absolute point in work coordinates.
int map13(const double absolute[3], double work[3]);
// A work-coordinate point in absolute coordinates.
int map12(const double work[3], double absolute[3]);
// An absolute vector in work coordinates.
int map11(const double absolute[3], double work[3]);
// A work-coordinate vector in absolute coordinates.
int map10(const double work[3], double absolute[3]);
