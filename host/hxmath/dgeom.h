// Differential geometry of curves and small matrix builders: the curvature
// vector from a curve's first two derivatives, the rate of change of that
// vector from the first three, a frame from three rows and the 4x4
// rotation about an axis through a point.
#pragma once

// The curvature vector (towards the centre, length the curvature) and the
// curvature from derivatives d1 (0..2) and d2 (3..5). 0, or 1 for a zero d1.
int DGEOM_crv_curvature(const double derivatives[6], double vector[3], double* curvature);
// The derivative of the curvature vector by arc length from d1, d2 and d3
// (0..8). 0, or 1 for a zero d1.
int DGEOM_crv_curvature_variation(const double derivatives[9], double vector[3]);
// frame = the rows x, y, z.
void MTX3_init_x_y_z(const double x[3], const double y[3], const double z[3], double frame[9]);
// The 4x4 matrix (row-major, points as columns) rotating by `angle`
// radians about the axis through `point` along `axis` (right hand).
// 0, or 1 for a zero axis.
int MTX4_rotation(const double point[3], const double axis[3], double angle, double matrix[16]);
// matrix applied to the point (w = 1).
void MTX4_vec3_multiply(const double matrix[16], const double point[3], double out[3]);
// Where a point lies against the line through `line_point` along
// `direction`: 2 on the line (within the modeling distance tolerance),
// 1 off it, 0 for a zero direction.
int v6043(const double line_point[3], const double direction[3], const double point[3]);
