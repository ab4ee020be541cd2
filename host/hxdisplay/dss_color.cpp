/*
 * Returns the colour index unchanged unless the call has a programmed result.
 */
#include "hxdisplay/dss_color.h"

#include "standin/host_call.h"

int COLOR_ask_closest_color_in_displayed_part(int colour) {
    hx::HostCall call(HX_CALL_SITE(__func__), colour);
    if (call.programmed()) return call.result<int>();
    return colour;
}
