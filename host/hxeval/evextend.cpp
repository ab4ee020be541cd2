/*
 * Places one point at unit distance from a spine curve. evcrve supplies the spine point and first
 * derivative; the reference vector comes either from the caller or from a nearest-point search
 * around that spine point. The vector is then squared to the tangent and turned by the angle, and
 * the output is written last, after the checks have passed.
 */
#include "hxeval/evextend.h"

#include <cmath>

#include "hxeval/evcrv.h"
#include "hxeval/evface.h"
#include "standin/host_call.h"

int evextend1(void* spine, int mode, void* surface, void* point_data, const double direction[3], double t,
              double angle, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), spine, mode, surface, point_data, t, angle);
    if (call.programmed()) return call.result<int>();
    if (point == nullptr) return 1;
    double c[6];
    if (evcrve(spine, t, 1, c) != 0) return 1;
    double reference[3];
    if (mode == EV_EXTEND_DIRECTION && direction != nullptr) {
        for (int i = 0; i < 3; ++i) reference[i] = direction[i];
    } else if (mode == EV_EXTEND_SURFACE && surface != nullptr) {
        double foot[3];
        const auto* s = static_cast<const SURF*>(surface);
        // Sample data selects a search on the given surface; without it the surface only has to be
        // non-null, and the shared face list is searched.
        const int status = point_data != nullptr
                               ? hx::geom::nearest_on_surface(s, static_cast<const EV_point_data_s*>(point_data), c,
                                                              foot, reference)
                               : hx::geom::nearest_on_faces(hx::geom::extension_faces(), c, foot, reference);
        if (status != 0) return 1;
    } else {
        return 1;
    }
    double tan[3] = {c[3], c[4], c[5]};
    const double tl = std::sqrt(tan[0] * tan[0] + tan[1] * tan[1] + tan[2] * tan[2]);
    if (tl < 1e-10) return 1;
    for (double& x : tan) x /= tl;
    const double along = reference[0] * tan[0] + reference[1] * tan[1] + reference[2] * tan[2];
    double d[3];
    // With tangent (0, 0, 1) and reference (1, 0, 1), along is 1 and d becomes (1, 0, 0); side is
    // then (0, 1, 0).
    for (int i = 0; i < 3; ++i) d[i] = reference[i] - along * tan[i];
    const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (dl < 1e-10) return 1;
    for (double& x : d) x /= dl;
    const double side[3] = {tan[1] * d[2] - tan[2] * d[1], tan[2] * d[0] - tan[0] * d[2],
                            tan[0] * d[1] - tan[1] * d[0]};
    for (int i = 0; i < 3; ++i) point[i] = c[i] + std::cos(angle) * d[i] + std::sin(angle) * side[i];
    return 0;
}
