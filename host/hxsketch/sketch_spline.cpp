#include "hxsketch/sketch_spline.h"

#include "hxentity/entity.h"
#include "hxeval/bcev.h"
#include "hxsketch/sket.h"
#include "standin/host_call.h"

namespace hx::sketch {
// A spline of a sketch that keeps defining data: the sketcher ties its
// defining points as the sketch's vertices.
bool is_parameterized_spline(tag_t spline) {
    const hx::entity::Entity* e = hx::entity::find(spline);
    return e != nullptr && e->type == ENTITY_TYPE_SPLINE && owner(spline) != NULL_TAG &&
           hx::geom::has_defining_data(spline);
}
}  // namespace hx::sketch

logical bc_is_spline_parameterized(tag_t spline) {
    hx::HostCall call(HX_CALL_SITE(__func__), spline);
    if (call.programmed()) return call.result<logical>();
    return hx::sketch::is_parameterized_spline(spline) ? 1 : 0;
}
int es0929sync(tag_t spline) { return hx::recorded<int>(HX_CALL_SITE(__func__), spline); }

namespace Norvik::Sketch {
void ShowAlertForConstraintsAndDimensions(tag_t curve) {
    hx::recorded<int>(HX_CALL_SITE("Sketch::ShowAlertForConstraintsAndDimensions"), curve);
}
int RestoreNonSTEWCS() { return hx::recorded<int>(HX_CALL_SITE("Sketch::RestoreNonSTEWCS")); }
}  // namespace Norvik::Sketch
