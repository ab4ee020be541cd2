// The R-Odid dialog's option families: the movement type with its
// direction and pivot, micro positioning and step moves, keep continuity
// (its controls and the engine's checks) and the lock region. Each takes the
// session record; the dialog routes its items here after it copied the
// dialog's values into the settings.
#pragma once

#include <utility>
#include <vector>

#include "earlier_release/freeform/xfm_ui_main.h"
#include "hxdialog/dyn_pop.h"
#include "hxmessages/messages.h"

// ---- Movement type, direction and pivot ------------------------------------

// Movement types and direction options by their positions in the items.
enum XFM_move_type_t : int {
    XFM_MOVE_TYPE_TRANSLATE = 0,
    XFM_MOVE_TYPE_ROTATE = 1,
    XFM_MOVE_TYPE_SCALE = 2,
    XFM_MOVE_TYPE_NORMAL = 3,
    XFM_MOVE_TYPE_POLYGON = 4,
};
enum XFM_direction_t : int {
    XFM_DIR_SCALE_UNIFORMLY = 0,
    XFM_DIR_VIEW_PLANE = 1,
    XFM_DIR_PLANE_OF_CURVE = 2,
    XFM_DIR_X = 3,
    XFM_DIR_Y = 4,
    XFM_DIR_Z = 5,
    XFM_DIR_XZ_PLANE = 6,
    XFM_DIR_XY_PLANE = 7,
    XFM_DIR_YZ_PLANE = 8,
    XFM_DIR_ARBITRARY = 9,
    XFM_DIR_ARBITRARY_PLANE = 10,
    XFM_DIRECTION_COUNT = 11,
};

// What the dialog shows for a movement type: the direction options, the
// pivot group and its options, the group labels, and the Advanced switches
// (items 4 to 10) it makes sensitive (1), insensitive (0) or leaves (-1).
struct XFM_movtype_layout_s {
    bool directions[XFM_DIRECTION_COUNT];
    bool direction_group;
    bool pivot_group;
    bool pivots[5];
    const char* direction_label;
    const char* pivot_label;
    const char* first_pivot;
    int switches[7];
    bool falloff_and_proportional_off;
    bool planes_become_view_plane;
    bool keep_continuity_off;
    bool lock_region_off;
};
const XFM_movtype_layout_s& XFM_movtype_layout(int move_type);

int XFM_movtype_methods_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data, int move_type);
void XFM_update_dlg_item(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_movtype_set_up(XFM_DATA_s* data);
void XFM_direction_change_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data, int direction);
void XFM_pivot_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
// The direction in the settings set up for the movement type (Translate,
// Rotate or Scale; nothing for the others), as a handle popup chooses it.
void XFM_direction_set_up_of_type(XFM_DATA_s* data);
void XFM_mov_method_fun(XFM_DATA_s* data);
void XFM_mov_drag_on_options_fun(XFM_DATA_s* data);
void XFM_mov_drag_on_options_setup(XFM_DATA_s* data);
// Exported for the host's callers: the WCS axis (0 to 2) as the translation
// direction; any other value only ends the movement along a direction.
extern "C" BREVEL_API void XFM_snap_dir(XFM_DATA_s* data, int axis);
void vector_construction_cb(XFM_DATA_s* data, tag_t direction);
void reset_selection_setup(XFM_DATA_s* data);
// The handle modes back to those of the direction (keep-continuity flags off).
void XFM_reset_handle_modes(XFM_DATA_s* data);
void XFM_update_constraint(XFM_DATA_s* data);
void enable_set_constraints(XFM_DATA_s* data, bool flag);
// The engine entries of the dialog's start: the items of the movement type
// (the step it opens with kept), and the panels of the switches that are on.
int XFM_movement_layout(DLG_cb_data_s* dialog, XFM_DATA_s* data);
int XFM_show_switch_panels(DLG_cb_data_s* dialog, XFM_DATA_s* data);
// The module state of the movement set-ups (direction last set up, the
// direction-changed and first-prompt flags) as at load; for tests.
void XFM_movtype_reset_module_state();

// ---- Micro positioning and step moves --------------------------------------

void XFM_micro_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data, QJUI_value_cb_s* value);
void XFM_update_micro_action(XFM_DATA_s* data);
void XFM_step_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value);
void XFM_act_minus_cb(XFM_DATA_s* data);
void XFM_act_plus_cb(XFM_DATA_s* data);
// The step the dialog opened with, kept to put back a typed step it refuses.
void XFM_remember_step(double step);

// ---- Keep continuity: the engine's checks ----------------------------------

BREVEL_API bool XFM_is_kc_input_valid(int n, int min_choice, int max_choice);
void XFM_process_kc_input(XFM_DATA_s* data, int direction, int* refused);
// The keep-continuity mode of a grabbed curve pole or surface row, into the
// descriptor (`mode`, and `kc_side` for a row of the row table).
void XFM_kc_mode_of_curve_pole(TRASNF_DESCRIPTOR_s* d, int pole, int n_poles);
void XFM_kc_mode_of_row(TRASNF_DESCRIPTOR_s* d, int row, int nu, int nv);
BREVEL_API bool check_invalid_keep_g0(tag_t object, TRASNF_DESCRIPTOR_s* d);
BREVEL_API bool check_invalid_keep_tangent(tag_t object, TRASNF_DESCRIPTOR_s* d);
BREVEL_API bool check_invalid_keep_curvature(tag_t object, TRASNF_DESCRIPTOR_s* d);
BREVEL_API bool check_invalid_keep_g3(tag_t object, TRASNF_DESCRIPTOR_s* d);
BREVEL_API bool XFM_check_free_move_poles(tag_t object, TRASNF_DESCRIPTOR_s* d);
// The check of a keep-continuity mode (9 to 12); null for another mode.
using XFM_kc_check_t = bool (*)(tag_t, TRASNF_DESCRIPTOR_s*);
XFM_kc_check_t XFM_kc_check_of_mode(int mode);
// The end-constraint poles (pole, kind) of a studio spline for the dragged
// pole: n poles, the constraint kinds at its ends, the micro toggle.
std::vector<std::pair<int, int>> XFM_end_constraint_poles(int pole, int n, int start, int end, bool micro);
// After a keep-continuity drag of a curve pole: the spline is told which of
// its end-constraint poles were involved.
void XFM_transfer_end_constraints(XFM_DATA_s* data);

// ---- Keep continuity: the dialog's controls --------------------------------

void XFM_g1g2g3_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
// The side callbacks: 0 U-min, 1 U-max, 2 V-min, 3 V-max.
void XFM_kc_side_act_cb(XFM_DATA_s* data, int side);
void XFM_umin_act_cb(XFM_DATA_s* data);
void XFM_umax_act_cb(XFM_DATA_s* data);
void XFM_vmin_act_cb(XFM_DATA_s* data);
void XFM_vmax_act_cb(XFM_DATA_s* data);
void XFM_kc_all_act_cb(XFM_DATA_s* data);
void XFM_get_transf_type(XFM_DATA_s* data);
void XFM_edit_constraint_fun(XFM_DATA_s* data);
void XFM_kc_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data);
// The options panels' separator goes below the Micro Positioning group.
void XFM_attach_separator_below_micro(DLG_cb_data_s* dialog);
void xfm_remove_handles_from_selectionlist(QJUI_selection_s* selection, XFM_s* object);
// Ends the edit of every object and empties the edit set (the session
// record released and made afresh), as the one-object options do when
// several objects are edited.
void XFM_drop_edit_set(XFM_DATA_s* data);

// ---- Lock region ------------------------------------------------------------

void XFM_lock_region_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data, QJUI_value_cb_s* value);
void XFM_lock_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void lock_uv_drag_fun(XFM_DATA_s* data, QJUI_value_cb_s* value);
void XFM_lock_flex_cb(XFM_DATA_s* data, int boundary);
bool XFM_lock_zone_allow_c0c1_knots(XFM_DATA_s* data, int flexibility, bool u_boundary);
void XFM_ready_to_lock(XFM_DATA_s* data);
void XFM_finish_lock(XFM_DATA_s* data);
void lock_done_func(XFM_DATA_s* data);
int lc_pre_process(XFM_DATA_s* data);
int lc_post_process(XFM_DATA_s* data);
void XFM_lc_delete_lock_zone(XFM_DATA_s* data);
void lock_flexibility_fun(XFM_DATA_s* data, int boundary);
void XFM_apply_lock_region(XFM_DATA_s* data);
void XFM_set_curve_pole_flag(XFM_s* object, bool flag);

// ---- Feature checks, change of degree and knot insertion -------------------

// 1 when the curve may be edited (a studio spline through points converted,
// another curve feature's parameters removed, after the user agreed), else 0.
int xfm_check_valid_crv_feature(XFM_DATA_s* data, tag_t curve);
// 0 when the face may be edited (its edit kind in *edit_kind: 0 normal, 1
// associative face edit, 2 a face of the edited R-Odid feature for kind 2);
// 1 declined or replaced, 2 conversion failed, 3 parameters to remove first,
// 4 the feature could not build its body.
int xfm_check_valid_srf_feature(tag_t face, int kind, int* edit_kind);
void xfm_knot_degree(DLG_cb_data_s* dialog, XFM_DATA_s* data, int change_degree);
void knot_degree_begin(XFM_DATA_s* data, int change_degree);
void XFM_change_degree_begin(XFM_DATA_s* data);
void knot_degree_begin_aux(XFM_DATA_s* data);
void XFM_update_degree_patch(XFM_DATA_s* data);
void XFM_change_degree_done(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void insert_knot_end(XFM_DATA_s* data, int with_dialog);
void XFM_change_degree_end(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void insert_knot_cleanup_display(XFM_DATA_s* data, int keep_temporary_display);

// ---- Change degree and insert knot controls --------------------------------

void XFM_degree_change_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
// A degree or patch count typed (items 44 to 47).
void XFM_degree_field_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data, int item);
void XFM_u_degree_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_v_degree_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_u_patch_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_v_patch_act_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_degree_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_insert_knot_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_knot_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_knot_direction_cb(XFM_DATA_s* data);
void XFM_knot_position_cb(XFM_DATA_s* data);
void XFM_insert_knot_now_cb(XFM_DATA_s* data);
// When Change Degree or Insert Knot goes off.
void XFM_finish_advanced_modes(DLG_cb_data_s* dialog, XFM_DATA_s* data);
// What a degree change's error code shows: title, lines (null title: nothing).
struct XFM_degree_error_s {
    int code;
    const char* title;
    const char* lines[2];
    int count;
};
const XFM_degree_error_s* XFM_degree_error(int code);

// ---- Falloff and proportional movement -------------------------------------

void XFM_fall_off_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_falloff_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_falloff_scale_cb(XFM_DATA_s* data);
void XFM_falloff_reset_linear(XFM_DATA_s* data);
void XFM_propmov_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_prop_handles(DLG_cb_data_s* dialog, XFM_DATA_s* data, bool on);
void XFM_prop_panel(DLG_cb_data_s* dialog, XFM_DATA_s* data);
// A fair-window field typed: 0 before U, 1 after U, 2 before V, 3 after V.
void XFM_fair_window_act_cb(XFM_DATA_s* data, int which, QJUI_value_cb_s* value);
void XFM_befu_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value);
void XFM_aftu_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value);
void XFM_befv_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value);
void XFM_aftv_act_cb(XFM_DATA_s* data, QJUI_value_cb_s* value);
void XFM_fair_all_cb(XFM_DATA_s* data, bool v_direction);
void XFM_prop_scale_cb(XFM_DATA_s* data);
void XFM_prop_reset_linear(XFM_DATA_s* data);
bool XFM_if_all_crvs(XFM_DATA_s* data);
void XFM_falloff_drag_act(XFM_DATA_s* data);
void XFM_prop_drag_act(XFM_DATA_s* data);
void XFM_change_fair_poles_size(XFM_DATA_s* data);
void XFM_restore_fair_poles_size(XFM_DATA_s* data);

// ---- Move points, revert, feature save method, handle popup ----------------

void XFM_move_points_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data);
// Whether the edit may go to defining points: no curve loses parameters, or
// the user agreed to their removal.
bool XFM_curve_feature_check(XFM_DATA_s* data);
void XFM_edit_points(DLG_cb_data_s* dialog, XFM_DATA_s* data);
void XFM_revert_action_cb(XFM_DATA_s* data);
void XFM_absolute_delta_cb(XFM_DATA_s* data);
void XFM_load_handle_popup(XFM_DATA_s* data, DYN_POP_manager_list_s** list);
// The popup's choices: a WCS axis or plane as the direction, and Redo.
void XFM_popup_direction(XFM_DATA_s* data, int direction);
void XFM_popup_redo(XFM_DATA_s* data);

// ---- Helpers the option families share -------------------------------------

namespace xfm {

// Direction options whose frame is a plane (the WCS planes and an arbitrary
// plane), and those that are a line (the WCS axes and an arbitrary direction).
inline bool is_plane_direction(int direction) {
    return direction == XFM_DIR_XZ_PLANE || direction == XFM_DIR_XY_PLANE || direction == XFM_DIR_YZ_PLANE ||
           direction == XFM_DIR_ARBITRARY_PLANE;
}
inline bool is_line_direction(int direction) {
    return (direction >= XFM_DIR_X && direction <= XFM_DIR_Z) || direction == XFM_DIR_ARBITRARY;
}

// The Yes / No buttons of R-Odid's questions; No answers -3.
extern const MT_BUTTONS_t kYesNoButtons;
// A curve or face's edit object made through its class (null when refused).
XFM_s* create_edit_object(Norvik::OM::ClassId cls, tag_t entity, int edit_kind);
// The steps the degree and knot modes share: the model brought up to date
// after the objects' changes, the session mark set afresh (the undo button
// locked when `lock`), and navigation buttons 0 and 1.
void update_model(XFM_DATA_s* data);
void reset_session_mark(XFM_DATA_s* data, bool lock);
// The session's changes kept under a new visible session mark: the old mark
// hidden and deleted down to, or deleted alone where the host keeps the marks
// after it, so that no hidden mark stays behind.
void renew_session_mark(XFM_DATA_s* data);
void set_navigation_sensitivity(DLG_cb_data_s* dialog, bool on);
// A real item's value written into the dialog (nothing without one).
void set_real_item(DLG_cb_data_s* dialog, int item, double real);

// An integer item's value written into the dialog (nothing without one).
void set_int_item(DLG_cb_data_s* dialog, int item, int integer);
// The step-move group (its label, field and buttons) made sensitive or not.
void set_step_group_sensitivity(DLG_cb_data_s* dialog, bool sensitive);

}  // namespace xfm

// ---- The dialog's items ------------------------------------------------------

// The item callback of the option families (the engine's item action).
int XFM_option_item_action(DLG_cb_data_s* dialog, XFM_DATA_s* data, int item, QJUI_value_cb_s* value);
