/*
 * Computes curvature vectors from curve derivatives, builds rotation frames and matrices, and
 * classifies a point against a line. The routines that return a status first offer their arguments
 * to a HostCall and, if a result is programmed, return it without computing anything or writing
 * the outputs themselves. Otherwise they work directly on the caller's arrays and keep no state
 * between calls.
 */
#include "hxmath/dgeom.h"

#include <cmath>

#include "hxmath/geom_vec.h"
#include "hxmath/toler.h"
#include "standin/host_call.h"

// A circle of radius 2 with d1 = (0, 2, 0) and d2 = (-2, 0, 0) has d1 x d2 = (0, 0, 4), so the
// vector is (-8, 0, 0) / 16 = (-0.5, 0, 0) and the curvature 4 / 8 = 0.5.
int DGEOM_crv_curvature(const double d[6], double vector[3], double* curvature) {
    hx::HostCall call(HX_CALL_SITE(__func__), d, vector, curvature);
    if (call.programmed()) return call.result<int>();
    const double speed = hx::geom::length3(d);
    // Guards the divisions by powers of speed; the outputs stay unwritten.
    if (speed <= 1e-14) return 1;
    double b[3], n[3];
    hx::geom::cross3(d, d + 3, b);  // d1 x d2
    hx::geom::cross3(b, d, n);      // (d1 x d2) x d1 points to the centre
    const double s4 = speed * speed * speed * speed;
    for (int k = 0; k < 3; ++k) vector[k] = n[k] / s4;
    *curvature = hx::geom::length3(b) / (speed * speed * speed);
    return 0;
}

int DGEOM_crv_curvature_variation(const double d[9], double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), d, vector);
    if (call.programmed()) return call.result<int>();
    const double speed = hx::geom::length3(d);
    if (speed <= 1e-14) return 1;
    // K(t) = ((d1 x d2) x d1) / |d1|^4; dK/ds = K'(t) / |d1|.
    double b[3], n[3], db[3], dn1[3], dn2[3];
    hx::geom::cross3(d, d + 3, b);
    hx::geom::cross3(b, d, n);
    hx::geom::cross3(d, d + 6, db);                // (d1 x d2)' = d1 x d3
    hx::geom::cross3(db, d, dn1);
    // Second half of the product rule for (d1 x d2) x d1, whose last factor differentiates to d2.
    hx::geom::cross3(b, d + 3, dn2);
    const double s2 = speed * speed, s4 = s2 * s2;
    const double ds = hx::geom::dot3(d, d + 3) / speed;  // |d1|'
    for (int k = 0; k < 3; ++k) {
        // Quotient rule on n / speed^4. The final division by speed turns the rate by parameter
        // into a rate by arc length.
        const double dk = (dn1[k] + dn2[k]) / s4 - 4.0 * n[k] * ds / (s4 * speed);
        vector[k] = dk / speed;
    }
    return 0;
}

void MTX3_init_x_y_z(const double x[3], const double y[3], const double z[3], double frame[9]) {
    for (int k = 0; k < 3; ++k) frame[k] = x[k], frame[3 + k] = y[k], frame[6 + k] = z[k];
}

int MTX4_rotation(const double point[3], const double axis[3], double angle, double m[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, axis, angle, m);
    if (call.programmed()) return call.result<int>();
    // Works on a copy because unitize3 scales in place, so the axis may have any length above the
    // tolerance.
    double a[3] = {axis[0], axis[1], axis[2]};
    if (!hx::geom::unitize3(a, 1e-14)) return 1;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double r[9] = {t * a[0] * a[0] + c,        t * a[0] * a[1] - s * a[2], t * a[0] * a[2] + s * a[1],
                         t * a[0] * a[1] + s * a[2], t * a[1] * a[1] + c,        t * a[1] * a[2] - s * a[0],
                         t * a[0] * a[2] - s * a[1], t * a[1] * a[2] + s * a[0], t * a[2] * a[2] + c};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) m[4 * i + j] = r[3 * i + j];
        // The translation is point - R * point, which keeps the point fixed. A quarter turn about
        // z through (1, 0, 0) gives (1, -1, 0).
        m[4 * i + 3] = point[i] - (r[3 * i] * point[0] + r[3 * i + 1] * point[1] + r[3 * i + 2] * point[2]);
    }
    m[12] = m[13] = m[14] = 0;
    m[15] = 1;
    return 0;
}

// out must not overlap p, since out[0] is written before p[0] is read for the next row. The bottom
// row of m is ignored.
void MTX4_vec3_multiply(const double m[16], const double p[3], double out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = m[4 * i] * p[0] + m[4 * i + 1] * p[1] + m[4 * i + 2] * p[2] + m[4 * i + 3];
}

int v6043(const double line_point[3], const double direction[3], const double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), line_point, direction, point);
    if (call.programmed()) return call.result<int>();
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                    direction[2] * direction[2]);
    if (length == 0) return 0;
    const double d[3] = {point[0] - line_point[0], point[1] - line_point[1], point[2] - line_point[2]};
    const double cross[3] = {d[1] * direction[2] - d[2] * direction[1], d[2] * direction[0] - d[0] * direction[2],
                             d[0] * direction[1] - d[1] * direction[0]};
    // The cross product's length over the direction's length is the perpendicular distance:
    // direction (2, 0, 0) and offset (5, 3, 0) give 6 / 2 = 3.
    const double distance =
        std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) / length;
    return distance <= TOLER_ask_distance_tol() ? 2 : 1;
}
