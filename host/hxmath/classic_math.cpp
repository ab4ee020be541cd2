#include "hxmath/classic_math.h"

#include <cmath>

#include "standin/host_call.h"

void h053(const double* a, const double* b, double* angle) {
    hx::HostCall call(__func__, a, b, angle);
    if (call.programmed() || a == nullptr || b == nullptr || angle == nullptr) return;
    *angle = std::atan2(*a, *b);
}

void h804(const double* value, const double range[2], const int* mode, int* status) {
    hx::HostCall call(__func__, value, range, mode, status);
    if (call.programmed() || value == nullptr || range == nullptr || status == nullptr) return;
    *status = *value < range[0] ? 1 : *value > range[1] ? 2 : 3;
}

void h100(const double matrix[9], const double local[3], double model[3]) {
    hx::HostCall call(__func__, matrix, local, model);
    if (call.programmed() || matrix == nullptr || local == nullptr || model == nullptr) return;
    double out[3];
    for (int k = 0; k < 3; ++k) out[k] = local[0] * matrix[k] + local[1] * matrix[3 + k] + local[2] * matrix[6 + k];
    for (int k = 0; k < 3; ++k) model[k] = out[k];
}
