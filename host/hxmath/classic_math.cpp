/*
 * Computes angles, a range test, a coincidence test and frame-to-model transforms on plain
 * numbers, each answer written through an output pointer. Every function first sets up its
 * HostCall and returns without writing when the call is programmed or a pointer it reads or writes
 * through is null, so the output then keeps what it held. The functions share no state and can be
 * called in any order; only the coincidence test depends on an outside setting, the length
 * tolerance.
 */
#include "hxmath/classic_math.h"

#include <cmath>

#include "hxmath/number_tolerance.h"
#include "standin/host_call.h"

void h053(const double* a, const double* b, double* angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), a, b, angle);
    if (call.programmed() || a == nullptr || b == nullptr || angle == nullptr) return;
    *angle = std::atan2(*a, *b);
}

void h804(const double* value, const double range[2], const int* mode, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), value, range, mode, status);
    if (call.programmed() || value == nullptr || range == nullptr || status == nullptr) return;
    *status = *value < range[0] ? 1 : *value > range[1] ? 2 : 3;
}

void h100(const double matrix[9], const double local[3], double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), matrix, local, model);
    if (call.programmed() || matrix == nullptr || local == nullptr || model == nullptr) return;
    // The sum is finished in a local array first, so `model` may be the same array as `local`.
    double out[3];
    for (int k = 0; k < 3; ++k) out[k] = local[0] * matrix[k] + local[1] * matrix[3 + k] + local[2] * matrix[6 + k];
    for (int k = 0; k < 3; ++k) model[k] = out[k];
}

void h110(const double matrix[9], const double local[3], double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), matrix, local, model);
    if (call.programmed() || matrix == nullptr || local == nullptr || model == nullptr) return;
    double out[3];
    // No origin is added, so the result is only turned by the rows: local (1, 2, 0) with rows (0,
    // 1, 0), (-1, 0, 0), (0, 0, 1) gives (-2, 1, 0).
    for (int k = 0; k < 3; ++k) out[k] = local[0] * matrix[k] + local[1] * matrix[3 + k] + local[2] * matrix[6 + k];
    for (int k = 0; k < 3; ++k) model[k] = out[k];
}

void h302(const double a[3], const double b[3], int* equal) {
    hx::HostCall call(HX_CALL_SITE(__func__), a, b, equal);
    if (call.programmed() || a == nullptr || b == nullptr || equal == nullptr) return;
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    *equal = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) <= EQ_ask_length_tolerance() ? 1 : 0;
}

void h060(const double a[3], const double b[3], const double axis[3], double* angle) {
    hx::HostCall call(HX_CALL_SITE(__func__), a, b, axis, angle);
    if (call.programmed() || a == nullptr || b == nullptr || axis == nullptr || angle == nullptr) return;
    const double cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    // The axis is not normalised here and scales only the sine, so it must have unit length for a
    // true angle. The lengths of `a` and `b` scale both terms alike and cancel out.
    const double sine = cross[0] * axis[0] + cross[1] * axis[1] + cross[2] * axis[2];
    const double cosine = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    double turned = std::atan2(sine, cosine);
    // atan2 gives negative angles for turns beyond pi. From (1, 0, 0) to (0, -1, 0) about (0, 0,
    // 1) it gives -pi/2, which becomes 3 pi/2.
    if (turned < 0) turned += 2 * M_PI;
    *angle = turned;
}
