/*
 * Redraw requests of the graphics window. The two clearing routines remove the direction arrows
 * unless a programmed call answers first; the others only record their arguments and return the
 * recorded call's result.
 */
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_update.h"

#include "hxdisplay/direction_arrows.h"
#include "standin/host_call.h"

// Both take the temporary display away, its direction arrows with it.
void DSS_REFRSH_refresh_display() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return;
    hx::arrows::clear_all();
}
void DSS_clear_attention_display() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return;
    hx::arrows::clear_all();
}
int DSS_update_ws_immediate() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int DSS_REGEN_regenerate_display(int code) { return hx::recorded<int>(HX_CALL_SITE(__func__), code); }

// Both overloads pass the same __func__, so their calls share a name and differ in the argument
// list: this one adds the pointer to the views.
int DSS_REGEN_regenerate_display(int code, const tag_t* views) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), code, views);
}

int DSS_REGEN_regen_object(tag_t object) { return hx::recorded<int>(HX_CALL_SITE(__func__), object); }
int gt_line_end(const double from[3], const double to[3]) { return hx::recorded<int>(HX_CALL_SITE(__func__), from, to); }
int b614(tag_t face, double u, double v) { return hx::recorded<int>(HX_CALL_SITE(__func__), face, u, v); }
