// The stand-in's answers for the queries of hxdrafting/drafting_query.h: recorded calls.
#include "hxdrafting/drafting_query.h"

#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"

#include "standin/host_call.h"

logical DMV_is_view_expanded(tag_t view) { return hx::recorded<logical>(__func__, view); }
logical ES_VDG_is_dependent(tag_t object) { return hx::recorded<logical>(__func__, object); }
tag_t ES_VDG_ask_first_view(tag_t object) { return hx::recorded<tag_t>(__func__, object); }
tag_t SX_ask_sxseg_of_curve(tag_t curve) { return hx::recorded<tag_t>(__func__, curve); }
logical SX__is_pictorial_sxline(tag_t object) { return hx::recorded<logical>(__func__, object); }
int es200s(tag_t segment) { return hx::recorded<int>(__func__, segment); }

int map505(int vseq, const double view_point[3], double model[3]) {
    hx::HostCall call(__func__, vseq, view_point, model);
    if (call.programmed()) return call.result<int>();
    return MAP_view_to_abs(hx::view::view_of_vseq(vseq), view_point, model) == 0 ? 0 : 1;
}
