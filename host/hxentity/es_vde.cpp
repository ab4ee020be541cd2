/*
 * Checks the arguments of the view display calls and passes them to the hx::view functions, which
 * hold the list of shown objects.
 */
#include "hxentity/es_vde.h"

#include "hxdisplay/dss_layout.h"
#include "standin/host_call.h"

int ES_VDE_show_in_view(tag_t view, int count, const tag_t* objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, count, objects);
    if (call.programmed()) return call.result<int>();
    // A count of 0 with a null array is accepted.
    if (count < 0 || (count > 0 && objects == nullptr)) return 1;
    hx::view::add_shown(view, count, objects);
    return 0;
}
int ES_VDE_remove_all_showvw(tag_t view) {
    hx::HostCall call(HX_CALL_SITE(__func__), view);
    if (call.programmed()) return call.result<int>();
    hx::view::forget_shown(view);
    return 0;
}
