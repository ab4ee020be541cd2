// Defaults of the shared math records and the small math routines.
#include "hxmath/math_records.h"

#include <cmath>

#include "hxmath/geom_vec.h"
#include "standin/host_state.h"

// A part in millimetres over a kernel in metres.
ACOM_s acom{1.0, 1.0, 1.0, 0, 1, 0, 1, {0, 0}, 1, 1e-4};
QXSFAC_s qxsfac{0.001, 1000.0};
SRFC1_s srfc1{0.0254, 0.5};

namespace {
const hx::StateRegistrar reset_math_records{"math_records", [] {
    acom = ACOM_s{1.0, 1.0, 1.0, 0, 1, 0, 1, {0, 0}, 1, 1e-4};
    qxsfac = QXSFAC_s{0.001, 1000.0};
    srfc1 = SRFC1_s{0.0254, 0.5};
}};
}  // namespace

using namespace hx::geom;

void h430(const double point[3], const double origin[3], const double direction[3], double foot[3]) {
    const double len2 = dot3(direction, direction);
    double d[3];
    sub3(point, origin, d);
    const double t = len2 > 0.0 ? dot3(d, direction) / len2 : 0.0;
    for (int k = 0; k < 3; ++k) foot[k] = origin[k] + t * direction[k];
}

int h751(double m[9]) {
    double x[3] = {m[0], m[1], m[2]}, y[3] = {m[3], m[4], m[5]};
    if (!unitize3(x)) return 1;
    const double along = dot3(x, y);
    for (int k = 0; k < 3; ++k) y[k] -= along * x[k];
    if (!unitize3(y)) return 1;
    double z[3];
    cross3(x, y, z);
    for (int k = 0; k < 3; ++k) {
        m[k] = x[k];
        m[3 + k] = y[k];
        m[6 + k] = z[k];
    }
    return 0;
}

int h202(const double a[2], const double b[2]) {
    return std::hypot(a[0] - b[0], a[1] - b[1]) <= 1e-10 ? 1 : 0;
}

int h314(const double point[2], const double a[2], const double b[2], double* t) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 1e-20) return 1;
    *t = ((point[0] - a[0]) * dx + (point[1] - a[1]) * dy) / len2;
    return 0;
}

int h805(double t) { return std::isfinite(t) && std::fabs(t) <= 1e6 ? 0 : 1; }

double h301(const double a[3], const double b[3]) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

int h635(const double point[3], const double direction[3], const double plane_point[3], const double plane_normal[3],
         double foot[3]) {
    using namespace hx::geom;
    if (length3(direction) <= 1e-12 || length3(plane_normal) <= 1e-12) return 3;
    const double denom = dot3(direction, plane_normal);
    if (std::fabs(denom) <= 1e-12 * length3(direction) * length3(plane_normal)) return 1;
    double d[3];
    sub3(plane_point, point, d);
    const double t = dot3(d, plane_normal) / denom;
    for (int i = 0; i < 3; ++i) foot[i] = point[i] + t * direction[i];
    return 0;
}
