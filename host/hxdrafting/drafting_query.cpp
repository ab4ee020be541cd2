// The stand-in's answers for the queries of hxdrafting/drafting_query.h.
#include "hxdrafting/drafting_query.h"

#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"

#include <algorithm>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "standin/host_call.h"

logical DMV_is_view_expanded(tag_t view) { return hx::recorded<logical>(HX_CALL_SITE(__func__), view); }

// A programmed answer returns before anything is looked up or changed. Otherwise the object is
// checked before the view, so when both are unknown the answer is RM_ERR_NO_ENTITY.
int ES_VDG_make_dependent(tag_t object, tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, view);
    if (call.programmed()) return call.result<int>();
    if (hx::entity::find(object) == nullptr) return RM_ERR_NO_ENTITY;
    if (hx::view::find_view(view) == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    // A view already in the list keeps its place, so the list holds no view twice and stays in
    // order of first dependency: views 7, 9 and then 7 again leave 7, 9. ES_VDG_ask_first_view
    // relies on this order.
    hx::display::change(object, "view dependency", [view](hx::display::EntityDisplay& d) {
        if (std::find(d.dependent_views.begin(), d.dependent_views.end(), view) == d.dependent_views.end())
            d.dependent_views.push_back(view);
    });
    return 0;
}

logical ES_VDG_is_dependent_in_view(tag_t object, tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, view);
    if (call.programmed()) return call.result<logical>();
    // The local copy makes begin and end below come from one and the same vector for the whole
    // search.
    const auto views = hx::display::state_of(object).dependent_views;
    return std::find(views.begin(), views.end(), view) != views.end();
}

int ES_VDG_ask_all_views(tag_t object, int* count, tag_t** views) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, count, views);
    if (call.programmed()) return call.result<int>();
    // A null count or views gets the same code as an unknown object, and neither output is
    // written.
    if (hx::entity::find(object) == nullptr || count == nullptr || views == nullptr) return RM_ERR_NO_ENTITY;
    *count = hx::copy_to_block(hx::display::state_of(object).dependent_views, views);
    return 0;
}

logical ES_VDG_is_dependent(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return !hx::display::state_of(object).dependent_views.empty();
}

// New views are appended at the back, so the front is the earliest one. The emptiness test has to
// come first, since front() on an empty vector is undefined.
tag_t ES_VDG_ask_first_view(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    const auto views = hx::display::state_of(object).dependent_views;
    return views.empty() ? NULL_TAG : views.front();
}
tag_t SX_ask_sxseg_of_curve(tag_t curve) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), curve); }
logical SX__is_pictorial_sxline(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE(__func__), object); }
int es200s(tag_t segment) { return hx::recorded<int>(HX_CALL_SITE(__func__), segment); }

int map505(int vseq, const double view_point[3], double model[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), vseq, view_point, model);
    if (call.programmed()) return call.result<int>();
    // The sequence number is turned into a view tag first, and that view's mapping then fills
    // model. Every non-zero status of the mapping is folded into 1, so callers can't tell failures
    // apart.
    return MAP_view_to_abs(hx::view::view_of_vseq(vseq), view_point, model) == 0 ? 0 : 1;
}

int DWG_set_selection_mode(int mode) { return hx::recorded<int>(HX_CALL_SITE(__func__), mode); }
int DWG_reset_selection_mode() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
