// Showing a smart direction in the temporary display.
#include "hxgeom/dirr_temp_display.h"

#include "hxdisplay/dss_temp.h"
#include "hxgeom/smart_direction.h"
#include "standin/host_call.h"

int DIRR_temp_display(tag_t direction, int view_option, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), direction, view_option, option);
    if (call.programmed()) return call.result<int>();
    double point[3], vector[3];
    if (const int status = DIRR_ask_direction(direction, vector); status != 0) return status;
    if (const int status = DIRR_ask_point(direction, point); status != 0) return status;
    // The cone's proportions as the host draws its direction arrows.
    return DSS_TEMP_display_coneheads(view_option, 0, 1, 1, 0.6, 1.0, 0.075, 3, 1, point, vector);
}
