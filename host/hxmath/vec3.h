// The host's 3-vector routines.
#pragma once

// A unit vector perpendicular to `v`. Returns 0, or 1 for a zero vector
// (then `out` is (0, 0, 0)).
int VEC3_ask_perpendicular(const double v[3], double out[3]);
// Makes `v` a unit vector in `out` (they may be the same array) and gives its
// former length. Returns 0, or 1 when the length is at most `tolerance`
// (then `out` is (0, 0, 0)).
int VEC3_unitize(const double v[3], double tolerance, double out[3], double* magnitude);


// The signed angle in radians, in (-pi, pi], that turns `from` onto `to`
// about `axis` (counter-clockwise seen from the axis's tip). Both vectors are
// first projected onto the plane normal to the axis. Returns 0, or 1 when a
// projected vector or the axis is zero (angle 0).
int VEC3_angle_between(const double from[3], const double to[3], const double axis[3], double* angle);

// The rotation by `angle` radians about `axis` through the origin, as a
// row-major 3x3 matrix R acting on column vectors (v' = R v). Returns 0, or
// 1 for a zero axis (identity).
int MTX3_rot_about_axis(const double axis[3], double angle, double matrix[9]);

// out = a * transpose(b) (out may be a or b). With a = a coordinate
// system's rows and b = a rotation R, every row turns by R.
void MTX3_multiply_t(const double a[9], const double b[9], double out[9]);

// The 4x4 row-major mirror through the plane through `point` normal to
// `normal`. Returns 0, or 1 for a zero normal (identity).
int MTX4_mirror(const double point[3], const double normal[3], double matrix[16]);
// The inverse of a 4x4 row-major matrix. 0, or 1 for a singular matrix
// (`inverse` untouched).
int MTX4_invert(const double matrix[16], double inverse[16]);
// Applies a 4x4 row-major transform to a point.
void MTX4_transform_point(const double matrix[16], const double in[3], double out[3]);
