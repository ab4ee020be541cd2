#include "hxsketch/sketch_spline.h"

#include "standin/host_call.h"

logical bc_is_spline_parameterized(tag_t spline) { return hx::recorded<logical>(HX_CALL_SITE(__func__), spline); }
int es0929sync(tag_t spline) { return hx::recorded<int>(HX_CALL_SITE(__func__), spline); }

namespace Norvik::Sketch {
void ShowAlertForConstraintsAndDimensions(tag_t curve) {
    hx::recorded<int>(HX_CALL_SITE("Sketch::ShowAlertForConstraintsAndDimensions"), curve);
}
int RestoreNonSTEWCS() { return hx::recorded<int>(HX_CALL_SITE("Sketch::RestoreNonSTEWCS")); }
}  // namespace Norvik::Sketch
