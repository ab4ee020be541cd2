// The callbacks of R-Odid's selection context: the gestures routed to the
// engine, the filters that decide what may be picked and on which handle a
// drag may start, and the snap candidates of a dragged pole.
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "hxassemblyref/occ.h"
#include "hxdialog/infer_pt.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"

namespace {

constexpr int kFeatureType = 205;
constexpr int kCurveType = 9;
constexpr int kTranslate = 0;

// The cast is unchecked: the callbacks rely on being registered with the XFM_DATA_s of the session
// as client data.
XFM_DATA_s* session(void* client_data) { return static_cast<XFM_DATA_s*>(client_data); }

// The snap position of the current drag step, projected on the transform
// direction; false when the host reported no snap.
bool snapped_step(XFM_DATA_s* data, double out[3]) {
    // Both host calls must succeed. On failure out is left untouched, so callers may use the point
    // only after a true result.
    GIT_snap_data_s snap{};
    double first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
    if (GIT_ask_snap_data(data->selection, &snap) != 0) return false;
    std::copy_n(snap.position, 3, first);
    if (INFER_PT_ask_rectified_pos(&snap, second) != 0) return false;
    XFM_project_snap_pt_to_tranf_dir(data, second, out);
    return true;
}

// In this state the snap gestures belong to a pending polyline selection, not to a drag:
// XFM_gesture_cb ignores the steps and completes the selection at the end.
bool polygon_preselected(XFM_DATA_s* data) {
    return data->temp_preselect && disp_obj_is_polyline(data->drag_handle);
}

bool entity_of_an_object(XFM_DATA_s* data, tag_t object, bool active_only) {
    bool found = false;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        if (active_only && !m.is_active(o)) return;
        const tag_t e = m.ask_entity(o);
        if (e == object) found = true;
        // In an assembly context the same entity can arrive as an occurrence, so the occurrence
        // under the work occurrence and the prototype of the picked object are compared as well.
        if (CONTEXT_ask_in_context()) {
            const tag_t occ = OCC_find_occurrence(CONTEXT_ask_work_occ(), e);
            if (occ == object || OCC_ask_prototype_of_occ(object) == e) found = true;
        }
    });
    return found;
}

// The keep-continuity check of the descriptor's mode refuses the handle.
bool own_check_refuses(XFM_DATA_s* data, tag_t object) {
    const XFM_kc_check_t check = XFM_kc_check_of_mode(data->descriptor->mode);
    // A mode without a check has a null function and refuses nothing.
    return check != nullptr && check(object, data->descriptor);
}

}  // namespace

void XFM_project_snap_pt_to_tranf_dir(XFM_DATA_s* data, const double in[3], double out[3]) {
    // The result is cleared before the input is read, so in and out must not be the same array.
    // For a move type other than translation the result stays zero; it is not the input point.
    out[0] = out[1] = out[2] = 0;
    if (data->settings->move_type != kTranslate) return;
    const TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    const int direction = data->settings->direction;
    if (xfm::is_plane_direction(direction)) {
        h635(in, d.matrix + 6, d.origin, d.matrix + 6, out);
    } else if (xfm::is_line_direction(direction)) {
        h430(in, d.handle_point, d.direction, out);
    } else {
        // Neither a plane nor a line restricts the move, so the snap point is passed on unchanged.
        std::copy_n(in, 3, out);
    }
}

int XFM_gesture_cb(void* client_data, QJUI_selection_s* selection) {
    XFM_DATA_s* data = session(client_data);
    switch (SEL_ask_gesture(selection)) {
    case GIT_GESTURE_SELECT: xfm_select_single(data); break;
    case GIT_GESTURE_DESELECT: XFM_deselection_update_setup(data); break;
    case GIT_GESTURE_RECT_SELECT: xfm_select_rectangle(data); break;
    case GIT_GESTURE_RECT_DESELECT: XFM_rectangel_deselection_update(data); break;
    case GIT_GESTURE_BEGIN_DRAG: xfm_begin_drag(data); break;
    case GIT_GESTURE_DRAG: xfm_continue_drag(data); break;
    case GIT_GESTURE_END_DRAG: xfm_end_drag(data); break;
    case GIT_GESTURE_SNAP_DRAG: {
        double point[3];
        // A step without a snap position is skipped and the handle stays where the last step left
        // it.
        if (!polygon_preselected(data) && snapped_step(data, point)) xfm_continue_drag_snap(data, point);
        break;
    }
    case GIT_GESTURE_SNAP_END_DRAG: {
        // There is no drag to end here: the polyline is selected, and the flag is reset so that
        // the next snap gesture counts as a drag again.
        if (polygon_preselected(data)) {
            xfm_pre_select_polyline(data, false);
            data->temp_preselect = 0;
            break;
        }
        double point[3];
        if (snapped_step(data, point)) xfm_continue_drag_snap(data, point);
        // The drag is ended whether or not a last snap position was found; otherwise it would stay
        // open after the gesture.
        xfm_end_drag(data);
        break;
    }
    default: break;
    }
    return 0;
}

// Returns 1 to admit the object and 0 to refuse it. The tests run from general refusals to the
// rules of single modes, and the later ones rely on the earlier ones having returned.
int XFM_selection_filter(tag_t object, QJUI_selection_s* selection, void* client_data) {
    XFM_DATA_s* data = session(client_data);
    const XFM_SETTINGS_s& s = *data->settings;
    const int type = RM_ask_entity_type(object);
    const bool point = disp_obj_is_point_handle(object);
    const bool drag_pos = GIT_is_drag_pos_gesture(selection);
    if (type == kFeatureType && !data->inheriting_selection) return 0;
    if (disp_obj_is_anim_obj(object) && drag_pos) return 0;
    // With one object loaded, knot insertion and region locking work on point handles, so
    // everything else is refused.
    if (data->n_objects == 1 && (s.insert_knot || s.lock_region) && !point) return 0;
    if (data->n_objects >= 1) {
        if (s.keep_continuity) return 0;
        if ((s.change_degree || s.falloff) && (type == 70 || type == kCurveType)) return 0;
    }
    if (SKET_ask_sketch_of_member(object) != NULL_TAG) return 0;
    if (disp_obj_is_line(object) && data->descriptor->mode != 17) return 0;
    if (disp_obj_is_anim_obj(object)) {
        const int gesture = SEL_ask_gesture(selection);
        return gesture == 24 || gesture == GIT_GESTURE_DESELECT;
    }
    const bool display = DISP_OBJ_is_display_object(object);
    // An entity that is already loaded cannot be picked a second time. Curves are let through here
    // and meet the stricter test on active objects at the end.
    if (!display && type != kCurveType && entity_of_an_object(data, object, false)) return 0;
    const int mode = data->descriptor->mode;
    if (mode >= 10 && mode <= 12) {
        if (disp_obj_is_polyline(object)) {
            if (ask_entity_obj_type(object) == 1) return 0;
            // The continuity check applies only once points are selected; until then a polyline
            // that got this far is admitted.
            return xfm_has_selected_pts(data) ? !own_check_refuses(data, object) : 1;
        }
        if (point) {
            if (ask_entity_obj_type(object) == 2 || xfm_has_selected_pts(data))
                return !own_check_refuses(data, object);
            return 1;
        }
        if (data->n_objects == 0) return 1;
        if (data->n_objects >= 2) return 0;
        const XFM_methods_s* m = XFM_ask_methods(data->objects[0]);
        // With one object loaded, another entity is admitted only while that object is not active;
        // with none it always is, and with two or more never.
        return m != nullptr && !m->is_active(data->objects[0]);
    }
    if (display) return 1;
    // Only geometry that is not a display object gets here. It is refused while a feature record
    // is set or a drag position is being picked.
    if (data->feature_record != nullptr || drag_pos) return 0;
    return entity_of_an_object(data, object, true) ? 0 : 1;
}

logical XFM_drag_filter(const GIT_pick_s* pick, void* client_data, int* answer) {
    XFM_DATA_s* data = session(client_data);
    const tag_t object = pick != nullptr ? pick->object : NULL_TAG;
    if (object == NULL_TAG || !DISP_OBJ_is_display_object(object)) return false;
    const XFM_SETTINGS_s& s = *data->settings;
    const int mode = data->descriptor->mode;
    // Falloff in these two modes works on a single object, so with two or more the drag is refused
    // and the prompt tells the user why.
    if ((mode == 17 || mode == 7) && s.falloff && data->n_objects >= 2) {
        mtPromptArea("Only one object can be edited in Falloff Shaping");
        return false;
    }
    bool accepted = false;
    if (disp_obj_is_point_handle(object)) {
        // Mode 17 drags line handles only; the other modes drag points and polylines. Each further
        // test can only withdraw the acceptance, never restore it.
        accepted = mode != 17;
        if (accepted && s.keep_continuity && ask_entity_obj_type(object) == 2)
            accepted = !XFM_check_free_move_poles(object, data->descriptor);
        if (accepted && xfm::kc_handle_mode(data) && xfm_has_selected_pts(data))
            accepted = !own_check_refuses(data, object);
    } else if (disp_obj_is_polyline(object)) {
        // Falloff rules out dragging a polyline unless continuity is being kept as well.
        accepted = mode != 17 && !(!s.keep_continuity && s.falloff);
        if (accepted && s.keep_continuity && mode == 9) accepted = !check_invalid_keep_g0(object, data->descriptor);
    } else if (disp_obj_is_line(object)) {
        accepted = mode == 17;
    }
    // The answer is written only for an accepted handle; after a refusal it keeps the caller's
    // value.
    if (accepted && answer != nullptr) *answer = 2;
    return accepted;
}

logical XFM_snap_candidate_filter(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    auto* data = static_cast<XFM_DATA_s*>(GIT_ask_appl_data(selection));
    if (data == nullptr || snap == nullptr) return false;
    const tag_t handle = data->drag_handle;
    // Snapping is offered to a dragged point only, so while a polyline or line is dragged each
    // candidate is refused.
    if (!disp_obj_is_point_handle(handle)) return false;
    XFM_s* owner = xfm::owner_of(handle);
    const XFM_methods_s* m = XFM_ask_methods(owner);
    // A dragged pole never snaps to its own curve or face.
    return m != nullptr && snap->object != m->ask_entity(owner);
}
