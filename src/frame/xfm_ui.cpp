// Free-form modelling hooks: after start-up the host hands its free-form code
// the library's pole display and error report, and the host's own cursor and
// display helpers, so its B-surface commands show poles and arrows.
#include "frame/xfm_ui.h"

#include "handles/bs_drag.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/dss_temp.h"
#include "hxeval/bs_hooks.h"
#include "hxeval/bs_object.h"
#include "hxeval/ev_routines.h"
#include "hxfeature/cmerr.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_hooks.h"
#include "hxpartdisplay/part_display.h"
#include "hxsteps/bcui.h"
#include "frame/scope_guards.h"

namespace brevel::xfm {
namespace {

// The temporary-display label the free-form code's pole grids are drawn under.
constexpr int pole_label = 14;
// Frame codes of the adjustment to the work part.
constexpr int frame_from = 3;
constexpr int frame_to = 4;
// Drawing mode of the pole grid.
constexpr int grid_mode = 2;
// The whole surface, unscaled.
constexpr double full_range[4] = {0.0, 1.0, 0.0, 1.0};

}  // namespace

void display_poles(Norvik::BS* object, int selector) {
    void* pointer = nullptr;
    if (object == nullptr || OM_ask_pointer(object, Norvik::BS::bs_urAttId, &pointer) != 0 || pointer == nullptr)
        return;
    const auto* record = static_cast<const BS_ur_s*>(pointer);
    if (record->surface == nullptr) return;
    BSURF_DATA* converted = em4341(record->surface, full_range);
    if (converted == nullptr) return;
    ScopeExit free_converted{[&] { ev4350(converted); }};
    ANIM_OBJ_adjust_geomery(converted, frame_from, frame_to);

    if (DSS_TEMP_set_predefined_label(pole_label) != 0) return;
    ScopeExit end_label{[] { DSS_TEMP_end_label(pole_label); }};
    DSS_TEMP_set_protect_status(pole_label, 1);

    int first = 0;
    int second = 0;
    object->ask_display_values(&first, &second);
    double* poles = selector == 1 ? record->own_poles : converted->poles;
    const int id = poles ? FCP_allocate_id(EV_ask_fcp_table(), poles) : 0;
    // The table entry must not outlive the converted copy it may point at.
    ScopeExit free_id{[id] {
        if (id != 0) FCP_free_id(id);
    }};
    j4311a(selector, first, second, converted->n_poles_u, converted->n_poles_v, id, grid_mode);
}

void report_error(int code) { CMERR_print_error(code); }

}  // namespace brevel::xfm

extern "C" BREVEL_API void XFM_init_internal() {
    BS_set_display_poles_fn(&brevel::xfm::display_poles);
    BS_set_error_msg_fn(&brevel::xfm::report_error);
    XFM_BS_set_display_polyline_fn(&gt503_polyline);
    XFM_set_UIPOS_in_plane_with_snap_fn(&UIPOS_in_plane_with_snap);
    XFM_set_UIPOS_ask_view_fn(&UIPOS_ask_view);
    XSPL_set_UIPOS_project_onto_plane_fn(&UIPOS_project_onto_plane);
    XFM_set_BCUI_get_contrast_color_fn(&BCUI_get_contrast_color);
    XFM_BS_set_display_direction_fn(&BS_display_direction_general);
}
