// Small classic numbered math routines, every argument by pointer.
#pragma once

// The angle (radians) whose tangent is *a / *b, in (-pi, pi].
void h053(const double* a, const double* b, double* angle);
// Range test of *value against range[0]..range[1] (ends included): *status
// 3 inside, 1 below, 2 above. `mode` is the caller's, kept as given.
void h804(const double* value, const double range[2], const int* mode, int* status);
// A point given in a frame (three rows: x axis, y axis, normal) taken to
// model coordinates: the sum of its coordinates times the rows.
void h100(const double matrix[9], const double local[3], double model[3]);
// A direction given in the same frame taken to model coordinates: the sum of
// its coordinates times the rows; (0, 0, 1) gives the frame's normal.
void h110(const double matrix[9], const double local[3], double model[3]);
// *equal 1 when the two points coincide within the length tolerance, else 0.
void h302(const double a[3], const double b[3], int* equal);
// The angle (radians, 0 to 2 pi) that turns `a` onto `b` about `axis`,
// measured in the plane normal to the axis.
void h060(const double a[3], const double b[3], const double axis[3], double* angle);
