// R-Odid's movement type, direction and pivot: how each choice becomes the
// transform descriptor's mode, frame and pivot, with its prompt and gesture
// mask. What the dialog shows for each movement type is xfm_ui_movtype_items.
#include <cmath>

#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/wcs.h"
#include "hxmessages/messages.h"
#include "hxmodel/xfm_hooks.h"
#include "hxuihelp/ui_dirr.h"

namespace {

// Gesture bits and masks of the host, passed as they stand.
constexpr int kHandleBits = 16 | 4 | 128;
// These bits are added to or removed from the mask in force, whereas kAxisMask and kScaleMask
// replace the whole mask. The order of GIT calls therefore matters: a set after an add discards
// the added bits.
constexpr int kDragBits = 1638400;
constexpr int kDirectionBits = 25165824;
// Both whole masks already contain the three kHandleBits (16, 4 and 128, together 148), so setting
// either one keeps the bits that XFM_reset_handle_modes adds.
constexpr int kAxisMask = 17400980;
constexpr int kScaleMask = 1115284;

// The module's memory of the set-ups, for the process.
struct MovementState {
    int last_direction = -1;     // the direction the last movement set-up ran for
    // Raised by XFM_direction_change_cb and lowered only by the arbitrary direction or plane
    // set-up that acts on it. A change to another direction leaves it raised until then.
    bool direction_changed = false;
    bool first_prompt = true;
};
// One record for the process, made on first use. It outlives a session, so a new run sees the
// previous run's values unless XFM_movtype_reset_module_state is called.
MovementState& state() {
    static MovementState s;
    return s;
}

XFM_SETTINGS_s& settings(XFM_DATA_s* data) { return *data->settings; }



// Clears the three keep flags of the session record only; the user's choices in the settings
// record stay as they are.
void clear_handle_flags(XFM_DATA_s* data) { data->keep_tangent_on = data->keep_curvature_on = data->keep_g3_on = 0; }

// A region pending or applied is given up before a rotation or scale.
void drop_pending_lock(XFM_DATA_s* data) {
    if (!data->lock_region_on && !data->lock_applied) return;
    XFM_lc_delete_lock_zone(data);
    lc_post_process(data);
    data->lock_applied = data->lock_region_on = 0;
}

// The direction, point of the user's constructed direction or plane.
void ask_arbitrary_direction(XFM_DATA_s* data) {
    MovementState& m = state();
    // Asks only for a fresh choice. With the direction unchanged and already set up as arbitrary,
    // the vector in the descriptor is kept and the user is not asked again.
    if (!m.direction_changed && m.last_direction == XFM_DIR_ARBITRARY) return;
    // Lowered before the user answers, so a construction that yields no direction still uses up
    // the change; the descriptor then keeps the direction it had.
    m.direction_changed = false;
    UI_DIRR_options_s options;
    UI_DIRR_init_options(&options);
    int response = 0;
    const tag_t direction = UI_DIRR_construct(&options, -2, &response);
    if (direction != NULL_TAG) vector_construction_cb(data, direction);
}

// The plane's frame: its normal as the third row, two rows across it.
void frame_of_plane(const double normal[3], double matrix[9]) {
    double n[3] = {normal[0], normal[1], normal[2]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A zero normal has no frame; the matrix keeps its former contents.
    if (length <= 0) return;
    for (double& c : n) c /= length;
    // The seed axis must not be parallel to the normal, or the projection below would have no
    // length to divide by. X serves while the normal's X part is under 0.9, otherwise Y. For the
    // normal (0, 0, 2), n becomes (0, 0, 1), the seed (1, 0, 0) is already square to it, y comes
    // out as (0, 1, 0), and the matrix is the identity.
    const double seed[3] = {std::fabs(n[0]) < 0.9 ? 1.0 : 0.0, std::fabs(n[0]) < 0.9 ? 0.0 : 1.0, 0.0};
    const double along = seed[0] * n[0] + seed[1] * n[1] + seed[2] * n[2];
    double x[3] = {seed[0] - along * n[0], seed[1] - along * n[1], seed[2] - along * n[2]};
    const double lx = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
    for (double& c : x) c /= lx;
    // y is n cross x, which makes the rows x, y, n a right-handed set; both inputs are unit length
    // and perpendicular, so y needs no scaling.
    const double y[3] = {n[1] * x[2] - n[2] * x[1], n[2] * x[0] - n[0] * x[2], n[0] * x[1] - n[1] * x[0]};
    for (int c = 0; c < 3; ++c) matrix[c] = x[c], matrix[3 + c] = y[c], matrix[6 + c] = n[c];
}

// Takes a plane from the user when the choice is fresh and otherwise keeps the one in the
// descriptor. Callers set d.mode first, because the mode decides whether the normal is copied to
// the direction, and a refused plane resets the mode to 0.
void ask_arbitrary_plane(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    MovementState& m = state();
    // Starts true so that a set-up that does not ask goes on with the plane already held instead
    // of dropping it.
    bool accepted = true;
    if (m.direction_changed || m.last_direction != XFM_DIR_ARBITRARY_PLANE) {
        m.direction_changed = false;
        static const C_MSG_s title = C_MSG_title("Arbitrary Plane");
        int option = 0, response = 0;
        V7040_plane_s plane{};
        double point[3] = {0, 0, 0};
        constexpr int kAccepted = 3;
        // Both conditions are needed: the call must return 0 and the response must be the
        // accepting one. Any other outcome leaves the matrix and origin untouched.
        accepted = v7040(&title, &option, &response, &plane, point) == 0 && response == kAccepted;
        if (accepted) {
            frame_of_plane(plane.normal, d.matrix);
            std::copy_n(plane.origin, 3, d.origin);
        }
    }
    if (accepted) {
        // Mode 6 is the rotation, which turns about a vector: the plane's normal, the third row,
        // becomes that axis.
        if (d.mode == 6) std::copy_n(d.matrix + 6, 3, d.direction);
    } else {
        XFM_DLG_drop_plane(data->edit_list);
        d.mode = 0;
        set_objs_dependent(data, false);
    }
    DSS_TEMP_erase_temp_display(0);
}

// The WCS plane turned for `plane`; its third row as the direction.
void wcs_axis_by_plane(XFM_DATA_s* data, int plane) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    data->use_wcs = 1;
    get_current_WCS_plane_aux(plane, data);
    WCS_ask_origin(d.origin);
    std::copy_n(d.matrix + 6, 3, d.direction);
}

// Prepares a rotation for the chosen direction. It is reached from XFM_movtype_set_up and also
// straight from a direction change, which skips rotate_or_scale_preparation, so the pending region
// is dropped here as well.
void rotate_set_up(XFM_DATA_s* data) {
    data->descriptor->mode = 6;
    remove_line_handles(data);
    data->use_wcs = 0;
    drop_pending_lock(data);
    // Saved before the direction is asked for: in mode 6 vector_construction_cb writes the
    // constructed direction's point to d.center, and that point has to be the last one written.
    save_object_center(data);
    switch (settings(data).direction) {
    case XFM_DIR_VIEW_PLANE: get_current_view_vector(data); break;
    case XFM_DIR_X: wcs_axis_by_plane(data, 8); break;
    case XFM_DIR_Y: wcs_axis_by_plane(data, 6); break;
    case XFM_DIR_Z: wcs_axis_by_plane(data, 7); break;
    case XFM_DIR_ARBITRARY: ask_arbitrary_direction(data); break;
    case XFM_DIR_ARBITRARY_PLANE: ask_arbitrary_plane(data); break;
    default: break;
    }
}

// Picks the scale mode from the direction: 4 for uniform, 3 for the plane choices and 2 along a
// single vector. A direction outside the cases leaves the mode as it was.
void scale_set_up(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    remove_line_handles(data);
    data->use_wcs = 0;
    drop_pending_lock(data);
    const int direction = settings(data).direction;
    switch (direction) {
    case XFM_DIR_SCALE_UNIFORMLY: d.mode = 4; break;
    case XFM_DIR_VIEW_PLANE:
    case XFM_DIR_PLANE_OF_CURVE:
        d.mode = 3;
        get_current_view_vector(data);
        break;
    case XFM_DIR_X:
    case XFM_DIR_Y:
    case XFM_DIR_Z: {
        d.mode = 2;
        double m[9];
        WCS_ask_matrix(m);
        // Rows of the WCS matrix are its axes, and the index relies on XFM_DIR_X, Y and Z being
        // consecutive. XFM_DIR_Y gives offset 3, so elements 3 to 5 are copied.
        std::copy_n(m + 3 * (direction - XFM_DIR_X), 3, d.direction);
        break;
    }
    case XFM_DIR_XZ_PLANE:
    case XFM_DIR_XY_PLANE:
    case XFM_DIR_YZ_PLANE:
        d.mode = 3;
        data->use_wcs = 1;
        get_current_WCS_plane_aux(direction, data);
        break;
    case XFM_DIR_ARBITRARY:
        d.mode = 2;
        ask_arbitrary_direction(data);
        break;
    case XFM_DIR_ARBITRARY_PLANE:
        // Set before the plane is asked for, since a refusal puts the mode back to 0 and that must
        // not be overwritten.
        d.mode = 3;
        ask_arbitrary_plane(data);
        break;
    default: break;
    }
    GIT_set_gesture_mask(data->selection, kScaleMask);
    save_object_center(data);
}

void clear_for_move_points(XFM_DATA_s* data) {
    if (!settings(data).edit_points) return;
    data->prop_on = 0;
    clear_handle_flags(data);
}

// Unlike the other movement types, this one makes the objects dependent and takes its directions
// from set_dep_mv_dirs, so the direction gestures are removed and the dialog's direction option is
// not consulted.
void normal_set_up(XFM_DATA_s* data) {
    GIT_add_gesture_bits(data->selection, kDragBits);
    clear_for_move_points(data);
    remove_line_handles(data);
    data->prop_on = settings(data).prop_move != 0;
    data->planar_only = data->use_wcs = 0;
    data->descriptor->mode = 7;
    data->along_direction = 1;
    GIT_remove_gesture_bits(data->selection, kDirectionBits);
    set_objs_dependent(data, true);
    set_dep_mv_dirs(data, 0);
}

void polygon_set_up(XFM_DATA_s* data) {
    GIT_add_gesture_bits(data->selection, kDragBits);
    clear_for_move_points(data);
    remove_line_handles(data);
    data->along_direction = data->planar_only = data->use_wcs = 0;
    data->prop_on = settings(data).prop_move != 0;
    GIT_remove_gesture_bits(data->selection, kDirectionBits);
    // Poles are not put into polygon movement while knot insertion is on.
    if (!settings(data).insert_knot) set_move_poles_along_polygon(data, true);
}

// Ends region locking and switches off proportional movement and the keep flags, which apply to
// translations, before the mode is changed. The prop_move setting itself is not altered.
void rotate_or_scale_preparation(XFM_DATA_s* data) {
    lock_done_func(data);
    data->prop_on = 0;
    clear_handle_flags(data);
    set_objs_dependent(data, false);
}

}  // namespace

void XFM_movtype_reset_module_state() { state() = MovementState{}; }

// Switches the session to another movement type. The setting is stored first because the helpers
// called afterwards read the type from the settings record, not from an argument. The result is
// always 0.
int XFM_movtype_methods_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data, int move_type) {
    XFM_SETTINGS_s& s = settings(data);
    s.move_type = move_type;
    data->step_mode = 0;
    XFM_update_dlg_item(dialog, data);
    XFM_show_switch_panels(dialog, data);
    XFM_reset_handle_modes(data);
    if (dialog != nullptr) mtChangeItemSensitivity(dialog, XFM_ITEM_RATE, true);
    // Polygon movement is switched off here first; polygon_set_up turns it on again only when
    // neither points are being edited nor a knot inserted.
    if (move_type == XFM_MOVE_TYPE_POLYGON) set_move_poles_along_polygon(data, false);
    data->use_wcs = 0;
    XFM_movtype_set_up(data);
    return 0;
}

// Gives the descriptor a plain starting mode: 1 for plane directions, 0 for the others. Normal
// movement with a direction that is not a plane keeps its mode and, whatever the direction, its
// dependent objects.
void XFM_reset_handle_modes(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    clear_handle_flags(data);
    const int direction = settings(data).direction;
    const bool normal = settings(data).move_type == XFM_MOVE_TYPE_NORMAL;
    if (direction == XFM_DIR_PLANE_OF_CURVE || xfm::is_plane_direction(direction)) d.mode = 1;
    else if (!normal) d.mode = 0;
    if (!normal) set_objs_dependent(data, false);
    DISP_OBJ_make_display_current();
    GIT_add_gesture_bits(data->selection, kHandleBits);
}

void XFM_movtype_set_up(XFM_DATA_s* data) {
    XFM_SETTINGS_s& s = settings(data);
    MovementState& m = state();
    // Recorded before the set-up runs, so an arbitrary direction or plane reached from here is
    // asked for only when direction_changed is raised; changing the movement type alone reuses
    // what was given earlier.
    m.last_direction = s.direction;
    XFM_update_micro_action(data);
    switch (s.move_type) {
    case XFM_MOVE_TYPE_TRANSLATE:
        // The invitation to select appears for the first Translate set-up only; later ones
        // describe the drag. Other movement types do not use up the first prompt.
        mtPromptArea(m.first_prompt ? "Select curve or surface to start editing" : "Drag to translate along a vector");
        m.first_prompt = false;
        XFM_mov_method_fun(data);
        break;
    case XFM_MOVE_TYPE_ROTATE:
        mtPromptArea("Drag to rotate about a vector");
        rotate_or_scale_preparation(data);
        rotate_set_up(data);
        break;
    case XFM_MOVE_TYPE_SCALE:
        mtPromptArea("Drag to change scale");
        rotate_or_scale_preparation(data);
        scale_set_up(data);
        break;
    case XFM_MOVE_TYPE_NORMAL:
        mtPromptArea("Drag to move along the curve/face normal direction");
        normal_set_up(data);
        break;
    case XFM_MOVE_TYPE_POLYGON:
        mtPromptArea("Drag poles along the control polygon by selecting direction arrows");
        if (!s.edit_points) polygon_set_up(data);
        break;
    default: break;
    }
    // Comes last so that the mask for stepping or editing is set after the gesture changes made by
    // the chosen set-up.
    reset_selection_setup(data);
}

void XFM_mov_method_fun(XFM_DATA_s* data) {
    GIT_add_gesture_bits(data->selection, kDragBits);
    clear_for_move_points(data);
    XFM_mov_drag_on_options_fun(data);
}

void XFM_mov_drag_on_options_fun(XFM_DATA_s* data) {
    remove_line_handles(data);
    data->planar_only = data->use_wcs = 0;
    data->prop_on = settings(data).prop_move != 0;
    XFM_mov_drag_on_options_setup(data);
}

// Turns the direction option into a translation: mode 0 with along_direction on moves along one
// vector, mode 1 moves in a plane, and mode 0 with along_direction off covers the remaining
// options.
void XFM_mov_drag_on_options_setup(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    GIT_add_gesture_bits(data->selection, kDirectionBits);
    const int direction = settings(data).direction;
    switch (direction) {
    case XFM_DIR_X:
    case XFM_DIR_Y:
    case XFM_DIR_Z:
        data->use_wcs = 1;
        // Also the row of the WCS frame to move along: XFM_DIR_Z gives 2, so elements 6 to 8 of
        // the matrix become the direction. The frame has to be refreshed before the copy.
        data->axis_index = direction - XFM_DIR_X;
        d.mode = 0;
        data->along_direction = 1;
        set_objs_dependent(data, false);
        get_current_principal_WCS_plane(data);
        std::copy_n(d.matrix + 3 * data->axis_index, 3, d.direction);
        GIT_set_gesture_mask(data->selection, kAxisMask);
        break;
    case XFM_DIR_XZ_PLANE:
    case XFM_DIR_XY_PLANE:
    case XFM_DIR_YZ_PLANE:
        data->use_wcs = 1;
        d.mode = 1;
        set_objs_dependent(data, false);
        data->along_direction = 0;
        break;
    case XFM_DIR_ARBITRARY:
        d.mode = 0;
        data->along_direction = 1;
        set_objs_dependent(data, false);
        ask_arbitrary_direction(data);
        break;
    case XFM_DIR_ARBITRARY_PLANE:
        d.mode = 1;
        set_objs_dependent(data, false);
        ask_arbitrary_plane(data);
        data->along_direction = 0;
        break;
    default:
        d.mode = 0;
        set_objs_dependent(data, false);
        data->along_direction = 0;
        break;
    }
}

void XFM_direction_change_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data, int direction) {
    XFM_SETTINGS_s& s = settings(data);
    s.direction = direction;
    data->step_mode = 0;
    // Makes an arbitrary direction or plane ask the user again even when the same option is picked
    // twice in a row.
    state().direction_changed = true;
    // A step needs a line to go along. For a line direction the group is enabled only outside knot
    // insertion and region locking; during those its state is left alone.
    if (!xfm::is_line_direction(direction)) xfm::set_step_group_sensitivity(dialog, false);
    else if (!s.insert_knot && !s.lock_region) xfm::set_step_group_sensitivity(dialog, true);
    // Proportional movement takes the translation path whatever the movement type. Without it,
    // Normal and Polygon only store the new direction.
    if (s.move_type == XFM_MOVE_TYPE_TRANSLATE || s.prop_move) {
        XFM_mov_drag_on_options_fun(data);
    } else if (s.move_type == XFM_MOVE_TYPE_ROTATE) {
        data->descriptor->mode = 6;
        rotate_set_up(data);
    } else if (s.move_type == XFM_MOVE_TYPE_SCALE) {
        scale_set_up(data);
    }
}

// Repeats the set-up for the direction already stored. It does not raise direction_changed, so an
// arbitrary choice that the last movement set-up ran for is not asked for again.
void XFM_direction_set_up_of_type(XFM_DATA_s* data) {
    switch (settings(data).move_type) {
    case XFM_MOVE_TYPE_TRANSLATE: XFM_mov_drag_on_options_fun(data); break;
    case XFM_MOVE_TYPE_ROTATE:
        data->descriptor->mode = 6;
        rotate_set_up(data);
        break;
    case XFM_MOVE_TYPE_SCALE: scale_set_up(data); break;
    default: break;
    }
}

void XFM_pivot_cb(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    if (dialog != nullptr) MT_update_dialog_data(dialog);
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    const XFM_SETTINGS_s& s = settings(data);
    // Options by position: 0 about WCS (the object's centre), 1 and 3 about
    // the selection, 2 and 4 about a point the user gives.
    const bool rotate = s.move_type == XFM_MOVE_TYPE_ROTATE;
    // The valid positions depend on the type: 0, 1 and 2 for Rotate, 0, 3 and 4 for Scale. A
    // position of the other type, such as 3 while rotating, returns below with the pivot and its
    // marker unchanged.
    if (!rotate && s.move_type != XFM_MOVE_TYPE_SCALE) return;
    if (s.pivot == 0) {
        save_object_center(data);
        d.pivot_kind = 1;
    } else if (s.pivot == (rotate ? 1 : 3)) {
        // Rotate about Selected keeps the centre in force; Scale about
        // Selected takes the selection's.
        if (!rotate) get_selection_center(data);
        d.pivot_kind = 2;
    } else if (s.pivot == (rotate ? 2 : 4)) {
        define_pivot_point(data);
        d.pivot_kind = 3;
    } else {
        return;
    }
    // The old marker is erased first so that just the centre now in force is shown.
    DSS_TEMP_erase_temp_display(0);
    DSS_TEMP_display_markers(-1, 3, xfm_get_bcui_contrast_color(), 4, 1, d.center);
}

void XFM_snap_dir(XFM_DATA_s* data, int axis) {
    if (data == nullptr || data->descriptor == nullptr) return;
    // An axis outside 0 to 2 means no snapping: movement along a vector is switched off, while the
    // direction and use_wcs keep their values.
    if (axis < 0 || axis > 2) {
        data->along_direction = 0;
        return;
    }
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    data->use_wcs = 1;
    data->axis_index = axis;
    data->along_direction = 1;
    get_current_principal_WCS_plane(data);
    std::copy_n(d.matrix + 3 * axis, 3, d.direction);
}

void vector_construction_cb(XFM_DATA_s* data, tag_t direction) {
    if (direction == NULL_TAG) return;
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    DIRR_ask_direction(direction, d.direction);
    // Only a rotation takes its centre from the constructed direction; in the other modes the
    // centre is left alone.
    if (d.mode == 6) DIRR_ask_point(direction, d.center);
    if (data->dialog != nullptr) {
        mtChangeNavButtonSensitivity(data->dialog, 0, true);
        mtChangeNavButtonSensitivity(data->dialog, 1, true);
    }
}

void reset_selection_setup(XFM_DATA_s* data) {
    const int type = settings(data).move_type;
    // Stepping applies to Translate and Normal only; a step_mode of 1 left under another type
    // still gets the editing mask.
    const bool stepping = (type == XFM_MOVE_TYPE_TRANSLATE || type == XFM_MOVE_TYPE_NORMAL) && data->step_mode == 1;
    GIT_set_gesture_mask(data->selection, stepping ? XFM_GESTURES_STEPPING : XFM_GESTURES_EDITING);
}

void XFM_update_constraint(XFM_DATA_s* data) {
    if (settings(data).prop_move || settings(data).lock_region) XFM_reset_handle_modes(data);
}

void enable_set_constraints(XFM_DATA_s* data, bool flag) {
    // A true flag acts only while defining points are edited; a false flag clears proportional
    // movement and the keep flags unconditionally.
    if (flag && !settings(data).edit_points) return;
    data->prop_on = 0;
    clear_handle_flags(data);
}
