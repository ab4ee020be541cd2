// The stand-in's answers for the queries of hxdisplay/view_query.h: recorded calls.
#include "hxdisplay/view_query.h"

#include "standin/host_call.h"

tag_t SKELETON_FindDatumPlaneGridFromDatumPlane(tag_t plane) { return hx::recorded<tag_t>(__func__, plane); }
logical DSS_LYT_is_drawing() { return hx::recorded<logical>(__func__); }
logical VIEW_is_circle_on_parent(tag_t object) { return hx::recorded<logical>(__func__, object); }
logical VIEW_is_boundary_segment(tag_t object) { return hx::recorded<logical>(__func__, object); }
int VIEW_ask_type(tag_t view) { return hx::recorded<int>(__func__, view); }

namespace Norvik::PMI {
logical IsLightweightSectionViewCurve(tag_t object) { return hx::recorded<logical>("Norvik::PMI::IsLightweightSectionViewCurve", object); }
}  // namespace Norvik::PMI
