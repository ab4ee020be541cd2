/*
 * Reads the comb mode from an analysis record, and computes a comb tooth from the curve's point
 * and first two derivatives.
 */
#include "hxmodelgeom/crv_comb.h"

#include "hxeval/evcrv.h"
#include "hxmath/dgeom.h"
#include "standin/host_call.h"

int CRV_COMB_get_display_mode(const CRVANL_REC_s* record) {
    hx::HostCall call(HX_CALL_SITE(__func__), record);
    if (call.programmed()) return call.result<int>();
    return record != nullptr ? record->comb_mode : 0;
}

int CRV_PROPS_calc_crvatr_comb_tooth(void* evaluator, double t, double scale, int mode, double base[3],
                                     double tip[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, t, scale, mode, base, tip);
    if (call.programmed()) return call.result<int>();
    // Point, first and second derivative, three doubles each; the curvature is worked out from d +
    // 3 on.
    double d[9] = {};
    if (evcrve(evaluator, t, 2, d) != 0) return 1;
    double k[3] = {}, curvature = 0;
    if (DGEOM_crv_curvature(d + 3, k, &curvature) != 0) return 1;
    // With scale 2 and curvature vector (0, 0, 0.5), mode 1 puts the tip 1 above the base in z,
    // other modes 1 below.
    const double sign = mode == 1 ? 1.0 : -1.0;
    for (int i = 0; i < 3; ++i) base[i] = d[i], tip[i] = d[i] + sign * scale * k[i];
    return 0;
}
