// The stand-in's answers for the queries of hxdisplay/view_query.h: recorded calls,
// and the type of the views hxdisplay/dss_view.h keeps.
#include "hxdisplay/view_query.h"

#include "hxdisplay/dss_view.h"
#include "standin/host_call.h"

tag_t SKELETON_FindDatumPlaneGridFromDatumPlane(tag_t plane) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), plane); }
logical DSS_LYT_is_drawing() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
logical VIEW_is_circle_on_parent(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
logical VIEW_is_boundary_segment(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
// A failure answers 0: as for an unknown view.
const hx::AnswersOnFailure VIEW_ask_type_on_failure{"VIEW_ask_type", 0};

int VIEW_ask_type(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<int>();
    const hx::view::ViewSetup* setup = hx::view::find_view(view);
    return setup ? setup->type : 0;
}

namespace Norvik::PMI {
logical IsLightweightSectionViewCurve(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE("Norvik::PMI::IsLightweightSectionViewCurve"), object); }
}  // namespace Norvik::PMI
