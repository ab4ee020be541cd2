// The free-form code's display and cursor hooks as the stand-in keeps them: one
// slot per hook, left in place by session resets.
#include "hxmodel/xfm_hooks.h"

#include "hxsteps/bcui.h"
#include "standin/host_call.h"


namespace {

hx::xfm::Installed& slots() {
    static hx::xfm::Installed i;
    return i;
}

}  // namespace

// Like the other setters here, it writes the slot without asking whether the call was programmed;
// the new pointer replaces the old one, and null empties the slot.
void XFM_BS_set_display_polyline_fn(XFM_display_polyline_fn_t fn) {
    hx::HostCall call(HX_CALL_SITE(__func__), fn);
    slots().display_polyline = fn;
}

void XFM_set_UIPOS_in_plane_with_snap_fn(XFM_in_plane_with_snap_fn_t fn) {
    hx::HostCall call(HX_CALL_SITE(__func__), fn);
    slots().in_plane_with_snap = fn;
}

void XFM_set_UIPOS_ask_view_fn(XFM_ask_view_fn_t fn) {
    hx::HostCall call(HX_CALL_SITE(__func__), fn);
    slots().ask_view = fn;
}

void XSPL_set_UIPOS_project_onto_plane_fn(XFM_project_onto_plane_fn_t fn) {
    hx::HostCall call(HX_CALL_SITE(__func__), fn);
    slots().project_onto_plane = fn;
}

void XFM_set_BCUI_get_contrast_color_fn(XFM_contrast_color_fn_t fn) {
    hx::HostCall call(HX_CALL_SITE(__func__), fn);
    slots().contrast_color = fn;
}

void XFM_BS_set_display_direction_fn(XFM_display_direction_fn_t fn) {
    hx::HostCall call(HX_CALL_SITE(__func__), fn);
    slots().display_direction = fn;
}

int xfm_get_bcui_contrast_color() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // A programmed colour is returned before the slot is read, so neither colour function runs.
    if (call.programmed()) return call.result<int>();
    // Only an empty slot leads to the fallback; whatever number an installed function answers is
    // passed on, 0 included.
    if (XFM_contrast_color_fn_t installed = slots().contrast_color) return installed();
    return BCUI_get_contrast_color();
}

namespace hx::xfm {
// Refers to the live slots, so a hook installed later shows through a reference taken earlier.
const Installed& installed() { return slots(); }
}  // namespace hx::xfm
