// Defaults of the shared math records and the small math routines.
#include "hxmath/math_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hxmath/geom_vec.h"
#include "standin/host_state.h"

namespace {

// A part in millimetres over a kernel in metres, the work coordinate system
// absolute.
ACOM_s default_acom() {
    // Value initialisation zeroes the record, so members not set below start at 0. The other
    // default functions rely on the same rule.
    ACOM_s a{};
    a.unit_length = a.arrow_length = a.reference_length = 1.0;
    a.boundary_display = 1;
    a.translucency = 1;
    a.metric_part = 1;
    a.chaining_tolerance_squared = 1e-4;
    const double wcs[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    std::memcpy(a.wcs, wcs, sizeof wcs);
    a.analysis_kind = 1;
    a.default_colour = 1;
    a.work_layer = 1;
    return a;
}

MASCOM_s default_mascom() {
    MASCOM_s m{};
    m.tolerance = 0.01;
    m.density = 1.0;
    m.solid_type = 1;
    m.options[0] = 1;
    m.options[1] = 2;
    m.units = MASS_UNITS_GRAM_CM;
    return m;
}

MASPRP_s default_masprp() {
    MASPRP_s m{};
    m.density = 1.0;
    // Only the relative tolerances get a value; the estimated ones stay 0.
    for (double& t : m.relative_tolerances) t = 0.01;
    m.tolerance_mode = 1;
    m.kind = 1;
    m.units = MASS_UNITS_GRAM_CM;
    return m;
}

BEDAT_s default_bedat() {
    BEDAT_s b{};
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Fills the first nine values of plane; the remaining ones stay 0.
    std::memcpy(b.plane, identity, sizeof identity);
    std::memcpy(b.matrix, identity, sizeof identity);
    // The minimum starts above the maximum, so the box is inverted until real bounds are stored.
    for (double& v : b.box_min) v = 939.0;
    for (double& v : b.box_max) v = -939.0;
    for (double& v : b.box_extra) v = -939.0;
    b.in_tolerance = b.out_tolerance = 0.03;
    return b;
}

DEVIAT_s default_deviat() {
    DEVIAT_s d{};
    d.distance_tolerance = 0.01;
    d.angle_tolerance = 0.5;
    d.check_type = 4;
    d.u_points = d.v_points = d.check_points = 10;
    return d;
}

}  // namespace

ACOM_s acom = default_acom();
QXSFAC_s qxsfac{0.001, 1000.0};
SRFC1_s srfc1{0.0254, 0.5};
MASCOM_s mascom = default_mascom();
QXDENS_s qxdens{1.0, 0.99, MASS_UNITS_GRAM_CM};
MASPRP_s masprp = default_masprp();
BEDAT_s bedat = default_bedat();
DEVIAT_s deviat = default_deviat();

namespace {
// Assigns the same defaults to the existing objects, so pointers to them, such as those in the
// record table, stay valid. The literals for qxsfac, srfc1 and qxdens are repeated from the
// definitions above and must change together with them.
const hx::StateRegistrar reset_math_records{"math_records", [] {
    acom = default_acom();
    qxsfac = QXSFAC_s{0.001, 1000.0};
    srfc1 = SRFC1_s{0.0254, 0.5};
    mascom = default_mascom();
    qxdens = QXDENS_s{1.0, 0.99, MASS_UNITS_GRAM_CM};
    masprp = default_masprp();
    bedat = default_bedat();
    deviat = default_deviat();
}};
}  // namespace

int MASS_units_code_valid(int code) { return code >= MASS_UNITS_POUND_INCH && code <= MASS_UNITS_KG_M ? 1 : 0; }

using namespace hx::geom;

// Projects the point on the line; the direction need not be unit. Direction (2, 0, 0) from 0 and
// point (3, 4, 0) give t = 6 / 4 = 1.5 and foot (3, 0, 0). A zero direction yields the origin.
void h430(const double point[3], const double origin[3], const double direction[3], double foot[3]) {
    const double len2 = dot3(direction, direction);
    double d[3];
    sub3(point, origin, d);
    const double t = len2 > 0.0 ? dot3(d, direction) / len2 : 0.0;
    for (int k = 0; k < 3; ++k) foot[k] = origin[k] + t * direction[k];
}

// Orthonormalises the first two rows and replaces the third by their cross product, whatever it
// held. m is written only after both tests pass.
int h751(double m[9]) {
    double x[3] = {m[0], m[1], m[2]}, y[3] = {m[3], m[4], m[5]};
    if (!unitize3(x)) return 1;
    const double along = dot3(x, y);
    // Removes the part of y along x; parallel rows leave almost nothing, which the next test
    // rejects.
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

// t is 0 at a and 1 at b and is not clamped: a = (0, 0), b = (4, 0) and point (6, 3) give 24 / 16
// = 1.5.
int h314(const double point[2], const double a[2], const double b[2], double* t) {
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 1e-20) return 1;
    *t = ((point[0] - a[0]) * dx + (point[1] - a[1]) * dy) / len2;
    return 0;
}

int h805(double t) { return std::isfinite(t) && std::fabs(t) <= 1e6 ? 0 : 1; }

int qxnrm2(const double vector[3], double unit[3]) {
    double v[3] = {vector[0], vector[1], vector[2]};
    // An infinite length would pass unitize3's tolerance, so it is refused first.
    if (!std::isfinite(length3(v)) || !unitize3(v)) return 1;
    std::copy(v, v + 3, unit);
    return 0;
}

double h301(const double a[3], const double b[3]) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

int h635(const double point[3], const double direction[3], const double plane_point[3], const double plane_normal[3],
         double foot[3]) {
    using namespace hx::geom;
    if (length3(direction) <= 1e-12 || length3(plane_normal) <= 1e-12) return 3;
    const double denom = dot3(direction, plane_normal);
    // Scaling by both lengths makes this a test on the angle alone. A line lying in the plane also
    // returns 1.
    if (std::fabs(denom) <= 1e-12 * length3(direction) * length3(plane_normal)) return 1;
    double d[3];
    sub3(plane_point, point, d);
    const double t = dot3(d, plane_normal) / denom;
    for (int i = 0; i < 3; ++i) foot[i] = point[i] + t * direction[i];
    return 0;
}
