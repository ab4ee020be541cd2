// The view scale of the stand-in's displays.
#include "hxdisplay/dss_view_scale.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// One value shared by all displays, separate from the scale and zoom each view keeps in its
// ViewSetup.
double& view_scale() {
    static double scale = 1.0;
    return scale;
}

const hx::StateRegistrar reset_view_scale{"view scale", [] { view_scale() = 1.0; }};

}  // namespace

// `display` is passed to the HostCall but does not select a scale.
double DSS_get_view_scale(int display) {
    hx::HostCall call(HX_CALL_SITE(__func__), display);
    if (call.programmed()) return call.result<double>();
    return view_scale();
}

int base_Display_GetSeqNum() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 1;
}

namespace hx::display {
// Stored as given, with no check for zero or negative values.
void set_view_scale(double scale) { view_scale() = scale; }
}  // namespace hx::display
