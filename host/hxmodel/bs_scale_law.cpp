// Blend surface scaling by runtime laws. The stand-in checks the surface
// and the laws and leaves the poles as they are: what the scaling computes
// is the host's; the command layer only relies on success or failure.
#include "hxmodel/bs_scale_law.h"

#include <cmath>

#include "hxmodelgeom/law.h"
#include "standin/host_call.h"

int bs_scale_law_soft_c2(BSURF_DATA* surface, const int law_ids[2], int control_type, double factor) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, law_ids, control_type, factor);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || BSURF_check(surface) != 0 || !std::isfinite(factor)) return BS_SCALE_ERR_BAD_INPUT;
    for (int i = 0; law_ids != nullptr && i < 2; ++i) {
        double value = 0.0;
        if (law_ids[i] != 0 && MODL_law_ev_e(law_ids[i], 0, 0.0, &value) != 0) return BS_SCALE_ERR_BAD_INPUT;
    }
    return 0;
}

int FFU_init_bsrf_for_evaluation(BSURF_DATA* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr) return BS_SCALE_ERR_BAD_INPUT;
    BSURF_reset_cache(surface);
    return 0;
}
