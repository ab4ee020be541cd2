/*
 * Highlights lists through the single-object routines and records redraw requests.
 */
#include "hxdisplay/dss_regen.h"

#include "hxdisplay/dss_hilt.h"
#include "standin/host_call.h"

int DSS_HILT_highlight_list(int count, const tag_t* objects, logical on) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, objects, on);
    if (call.programmed()) return call.result<int>();
    int result = 0;
    // A failure does not stop the loop, and the first nonzero code is kept: results 0, 7, 3 return
    // 7. A null list returns 0.
    for (int i = 0; i < count && objects != nullptr; ++i) {
        const int one = on ? DSS_HILT_highlight_object(objects[i]) : DSS_HILT_unhighlight_object(objects[i]);
        if (result == 0) result = one;
    }
    return result;
}

int DSS_REGEN_regen_objs_in_views(int count, const tag_t* objects) { return hx::recorded<int>(HX_CALL_SITE(__func__), count, objects); }
