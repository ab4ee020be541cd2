#include "hxentity/es_vde.h"

#include "hxdisplay/dss_layout.h"
#include "standin/host_call.h"

int ES_VDE_show_in_view(tag_t view, int count, const tag_t* objects) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), view, count, objects);
}
int ES_VDE_remove_all_showvw(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<int>();
    hx::view::forget_shown(view);
    return 0;
}
