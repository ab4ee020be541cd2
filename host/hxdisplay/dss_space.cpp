#include "hxdisplay/dss_space.h"

#include "hxdisplay/dss_view.h"
#include "standin/host_call.h"

int dssSpace_point_to_point(tag_t view, int mode, const double in[3], double out[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, mode, in, out);
    if (call.programmed()) return call.result<int>();
    if (in == nullptr || out == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    if (hx::view::find_view(view) == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    if (mode != DSS_SPACE_VIEW_TO_MODEL) {
        for (int i = 0; i < 3; ++i) out[i] = in[i];
        return 0;
    }
    return MAP_view_to_abs(view, in, out);
}

int DSS_VIEW_ask_4x4(tag_t view, double matrix[16]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, matrix);
    if (call.programmed()) return call.result<int>();
    const hx::view::ViewSetup* setup = hx::view::find_view(view);
    if (setup == nullptr || matrix == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    const double origin[3] = {0, 0, 0};
    double at[3] = {0, 0, 0};
    MAP_model_to_view(view, origin, at);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) matrix[4 * r + c] = setup->matrix[3 * r + c];
        matrix[4 * r + 3] = at[r];
    }
    matrix[12] = matrix[13] = matrix[14] = 0.0;
    matrix[15] = 1.0;
    return 0;
}
