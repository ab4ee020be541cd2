#include "hxmath/point3.h"

#include <cmath>

#include "standin/host_call.h"

int MTX3_init_z(const double z_axis[3], MTX3_s* frame) {
    hx::HostCall call(HX_CALL_SITE(__func__), z_axis, frame);
    if (call.programmed()) return call.result<int>();
    if (frame == nullptr || z_axis == nullptr) return 1;
    const double len = std::sqrt(z_axis[0] * z_axis[0] + z_axis[1] * z_axis[1] + z_axis[2] * z_axis[2]);
    *frame = MTX3_s{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    if (!(len > 0)) return 1;
    const double z[3] = {z_axis[0] / len, z_axis[1] / len, z_axis[2] / len};
    // The world axis least aligned with z seeds X, so the frame never degenerates.
    double seed[3] = {0, 0, 0};
    const double ax = std::fabs(z[0]), ay = std::fabs(z[1]), az = std::fabs(z[2]);
    seed[(ax <= ay && ax <= az) ? 0 : (ay <= az ? 1 : 2)] = 1;
    double x[3] = {seed[1] * z[2] - seed[2] * z[1], seed[2] * z[0] - seed[0] * z[2], seed[0] * z[1] - seed[1] * z[0]};
    const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& c : x) c /= xl;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    *frame = MTX3_s{{x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]}};
    return 0;
}
