/*
 * Keeps one global transformation record, zeroed by the registered reset, and copies it out
 * through dirdis, where each output pointer may be null.
 */
#include "hxmath/swept_transform.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

swpcom_s swpcom{};

namespace {
const hx::StateRegistrar reset_swpcom{"transformation record", [] { swpcom = swpcom_s{}; }};
}  // namespace

int dirdis(int* kind, double point[3], double direction[3], double* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, point, direction, value);
    if (call.programmed()) return call.result<int>();
    if (kind) *kind = swpcom.kind;
    // Any kind but 1, including the 0 of a cleared record, hands back the axis.
    const double* along = swpcom.kind == 1 ? swpcom.direction : swpcom.axis;
    for (int k = 0; k < 3; ++k) {
        if (point) point[k] = swpcom.point[k];
        if (direction) direction[k] = along[k];
    }
    if (value) *value = swpcom.value;
    return 0;
}
