/*
 * Plain vector and matrix arithmetic that keeps no state and makes no host calls. The routines
 * that need a direction unitise a copy of it first, and report a zero one with a return code and a
 * defined fallback output. Matrices are row-major and act on column vectors. Several routines
 * collect their result in a local array before writing it, which lets the output share storage
 * with an input.
 */
#include "hxmath/vec3.h"
#include "hxmath/vec3_parallel.h"

#include <cmath>
#include <utility>

#include "hxmath/geom_vec.h"

int VEC3_ask_perpendicular(const double v[3], double out[3]) {
    // Cross with the axis least aligned with v.
    const double ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
    // Exactly one component becomes 1, with ties going to the earlier axis: (0, 0, 1) picks X, (1,
    // 0, 0) picks Y. Crossing with the least aligned axis keeps the product well away from zero
    // length.
    const double axis[3] = {ax <= ay && ax <= az ? 1.0 : 0.0, ay < ax && ay <= az ? 1.0 : 0.0,
                            az < ax && az < ay ? 1.0 : 0.0};
    hx::geom::cross3(v, axis, out);
    if (!hx::geom::unitize3(out)) {
        out[0] = out[1] = out[2] = 0;
        return 1;
    }
    return 0;
}

int VEC3_unitize(const double v[3], double tolerance, double out[3], double* magnitude) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // Written before the tolerance test, so the caller gets the length even when the vector is
    // rejected.
    if (magnitude) *magnitude = length;
    // A length equal to the tolerance is rejected, so a tolerance of 0 still keeps a zero vector
    // from the division.
    if (length <= tolerance) {
        out[0] = out[1] = out[2] = 0;
        return 1;
    }
    for (int i = 0; i < 3; ++i) out[i] = v[i] / length;
    return 0;
}
logical VEC3_is_parallel(const double a[3], const double b[3], double tolerance) {
    double ua[3], ub[3];
    // The tiny threshold only weeds out vectors of practically no length; `tolerance` applies to
    // the angle alone.
    if (VEC3_unitize(a, 1e-300, ua, nullptr) != 0 || VEC3_unitize(b, 1e-300, ub, nullptr) != 0) return false;
    const double cross[3] = {ua[1] * ub[2] - ua[2] * ub[1], ua[2] * ub[0] - ua[0] * ub[2], ua[0] * ub[1] - ua[1] * ub[0]};
    // The cross product of unit vectors has the sine as its length, so opposite directions pass
    // too. (1, 0, 0) and (-1, 0.005, 0) give about 0.005, parallel at a tolerance of 0.01.
    return std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) <= tolerance;
}
int VEC3_angle_between(const double from[3], const double to[3], const double axis[3], double* angle) {
    using namespace hx::geom;
    *angle = 0;
    double n[3] = {axis[0], axis[1], axis[2]};
    if (!unitize3(n)) return 1;
    double a[3], b[3];
    // Taking away the component along the axis leaves the parts that lie in the plane normal to
    // it.
    const double da = dot3(from, n), db = dot3(to, n);
    for (int i = 0; i < 3; ++i) {
        a[i] = from[i] - da * n[i];
        b[i] = to[i] - db * n[i];
    }
    // An absolute limit on the projected lengths: a vector along the axis has no angle about it.
    if (length3(a) <= 1e-12 || length3(b) <= 1e-12) return 1;
    double c[3];
    // The projections need no unitising, as both atan2 arguments carry the same factor |a||b|.
    // From X to Y about +Z gives atan2(1, 0) = pi/2; about -Z the sign flips.
    cross3(a, b, c);
    *angle = std::atan2(dot3(c, n), dot3(a, b));
    return 0;
}

int MTX3_rot_about_axis(const double axis[3], double angle, double m[9]) {
    double n[3] = {axis[0], axis[1], axis[2]};
    if (!hx::geom::unitize3(n)) {
        const double id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i) m[i] = id[i];
        return 1;
    }
    // Axis-angle formula. A quarter turn about Z has c = 0, s = 1, t = 1 and takes (1, 0, 0) to
    // (0, 1, 0).
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = n[0], y = n[1], z = n[2];
    const double r[9] = {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,
                         t * x * y + s * z, t * y * y + c,     t * y * z - s * x,
                         t * x * z - s * y, t * y * z + s * x, t * z * z + c};
    for (int i = 0; i < 9; ++i) m[i] = r[i];
    return 0;
}

void MTX3_multiply_t(const double a[9], const double b[9], double out[9]) {
    double r[9];
    // Row i of `a` is dotted with row j of `b`, which transposes `b` without forming the
    // transpose.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[3 * i + j] = a[3 * i] * b[3 * j] + a[3 * i + 1] * b[3 * j + 1] + a[3 * i + 2] * b[3 * j + 2];
    for (int i = 0; i < 9; ++i) out[i] = r[i];
}

int MTX4_mirror(const double point[3], const double normal[3], double m[16]) {
    double n[3] = {normal[0], normal[1], normal[2]};
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    if (!hx::geom::unitize3(n)) return 1;
    // Distance of the plane from the origin along the unit normal. For the plane z = 3 it is 3, so
    // the z row becomes (0, 0, -1, 6) and z = 5 maps to 1.
    const double d = hx::geom::dot3(point, n);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[4 * i + j] -= 2 * n[i] * n[j];
        m[4 * i + 3] = 2 * d * n[i];
    }
    return 0;
}

void MTX4_transform_point(const double m[16], const double in[3], double out[3]) {
    double r[3];
    // The bottom row is not read, so there is no division by a fourth coordinate.
    for (int i = 0; i < 3; ++i) r[i] = m[4 * i] * in[0] + m[4 * i + 1] * in[1] + m[4 * i + 2] * in[2] + m[4 * i + 3];
    for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// Gauss-Jordan elimination with partial pivoting.
int MTX4_invert(const double matrix[16], double inverse[16]) {
    // The left half starts as the matrix and the right half as the identity; once the left is
    // reduced to the identity, the right holds the inverse.
    double a[4][8];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 8; ++j) a[i][j] = j < 4 ? matrix[4 * i + j] : (j - 4 == i ? 1.0 : 0.0);
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // The negated test also stops on a NaN pivot. `inverse` is written only after the last
        // column, so it is untouched here.
        if (!(std::fabs(a[pivot][c]) > 1e-300)) return 1;
        for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
        // Saved first, because the loop overwrites a[c][c] with 1 while the rest of the row still
        // needs the divisor.
        const double d = a[c][c];
        for (int j = 0; j < 8; ++j) a[c][j] /= d;
        for (int r = 0; r < 4; ++r) {
            if (r == c || a[r][c] == 0.0) continue;
            const double f = a[r][c];
            for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) inverse[4 * i + j] = a[i][j + 4];
    return 0;
}
