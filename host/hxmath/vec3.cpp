#include "hxmath/vec3.h"

#include <cmath>

#include "hxmath/geom_vec.h"

int VEC3_ask_perpendicular(const double v[3], double out[3]) {
    // Cross with the axis least aligned with v.
    const double ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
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
    if (magnitude) *magnitude = length;
    if (length <= tolerance) {
        out[0] = out[1] = out[2] = 0;
        return 1;
    }
    for (int i = 0; i < 3; ++i) out[i] = v[i] / length;
    return 0;
}
