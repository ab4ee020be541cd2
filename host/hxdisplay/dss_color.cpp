#include "hxdisplay/dss_color.h"

#include "standin/host_call.h"

int COLOR_ask_closest_color_in_displayed_part(int colour) {
    hx::HostCall call(__func__, colour);
    if (call.programmed()) return call.result<int>();
    return colour;
}
