// Small host geometry records shared by the mesh services: a point and a
// direction of three doubles, a 3x3 matrix stored row by row and a plane given by a point and
// its normal, with the matrix routine the facet tools build their frames with.
#pragma once

namespace Norvik::Math {
struct Point3 {
    double x = 0, y = 0, z = 0;
};
static_assert(sizeof(Point3) == 3 * sizeof(double));
// A direction of three doubles.
struct Vector3 {
    double x = 0, y = 0, z = 0;
};
static_assert(sizeof(Vector3) == 3 * sizeof(double));
}  // namespace Norvik::Math

struct MTX3_s {
    double m[9];  // rows X, Y, Z
};
static_assert(sizeof(MTX3_s) == 9 * sizeof(double));

struct PLN3_s {
    double point[3];
    double normal[3];
};
static_assert(sizeof(PLN3_s) == 6 * sizeof(double));

// A right-handed orthonormal frame whose third row is `z_axis` unitised; the
// first row is perpendicular to it. 0, or 1 for a zero axis (the identity).
int MTX3_init_z(const double z_axis[3], MTX3_s* frame);
