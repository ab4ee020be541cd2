// The host's 3-vector routines.
#pragma once

// A unit vector perpendicular to `v`. Returns 0, or 1 for a zero vector
// (then `out` is (0, 0, 0)).
int VEC3_ask_perpendicular(const double v[3], double out[3]);
// Makes `v` a unit vector in `out` (they may be the same array) and gives its
// former length. Returns 0, or 1 when the length is at most `tolerance`
// (then `out` is (0, 0, 0)).
int VEC3_unitize(const double v[3], double tolerance, double out[3], double* magnitude);
