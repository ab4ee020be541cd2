// Small host geometry records shared by the mesh services: a point and a
// direction of three doubles, a 3x3 matrix stored row by row and a plane given by a point and
// its normal, with the matrix routine the facet tools build their frames with;
// the host's lists of points and the projection of a point onto a plane.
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

// A list of points from the host allocator, as the free-form objects fill
// and read pole positions in bulk.
struct IPNT3_LST_s {
    int count;
    double (*points)[3];
};
using IPNT3_LST_p_t = IPNT3_LST_s*;
// A list of `count` points at the origin; null for a negative count or no
// memory. Freed with IPNT3_LST_free.
IPNT3_LST_p_t IPNT3_LST_alloc(int count);
// Frees the list and its points; null is allowed.
void IPNT3_LST_free(IPNT3_LST_p_t list);

// The foot of the perpendicular from `point` to the plane through `origin`
// with normal `normal` (of any length). 0, or 1 for a zero normal or a null
// argument with `projected` unchanged.
int normal_proj_pt_onto_plane(const double point[3], const double origin[3], const double normal[3],
                              double projected[3]);
