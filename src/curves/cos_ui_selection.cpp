// Curve on surface: what the graphics window lets the user pick in each mode
// of the dialog, and the gesture callbacks that turn picks, drags and snaps
// into the operations of Create Curve and Edit Points.
#include "curves/cos_ui.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxmessages/messages.h"

using Norvik::COS_list;

namespace {

// Must equal the owner kind with which COS_init_feature creates the display owner; otherwise
// is_dialog_handle would reject the dialog's own handles.
constexpr int kOwnerKind = 7;
constexpr int kHandleKind = 2;
constexpr int kSnapMethods = 8;

// Keeps together the two selection values that differ by mode; set_up applies them.
struct ModeSetup {
    int gesture_mask;
    int object_selection;
};
constexpr ModeSetup kSelectSurface{132, 1};
constexpr ModeSetup kCreateCurve{9349, 14};
constexpr ModeSetup kEditPoints{17376437, 15};

COS_dlg_data_s* state(void* data) { return static_cast<COS_dlg_data_s*>(data); }

// The owner and type are asked only for display objects, as the tests stop at the first failure.
// Markers can share the owner, so the kind is needed to tell a handle.
bool is_dialog_handle(tag_t object) {
    int kind = 0, subkind = 0;
    return DISP_OBJ_is_display_object(object) && DISP_OBJ_ask_owner(object) == kOwnerKind &&
           DISP_OBJ_ask_type_and_subtype(object, &kind, &subkind) == 0 && kind == kHandleKind;
}

// The search returns the list length when nothing matches, so a smaller index means found. With no
// list both sides are 0 and the answer is false.
bool is_listed_curve(COS_dlg_data_s* dlg, tag_t object) {
    return object != NULL_TAG &&
           COS_search_undo_data(dlg, COS_LIST_SPLINE, COS_ATTR_COS_TAG, object, nullptr) < COS_list_length(dlg, COS_LIST_SPLINE);
}

// The objects of the gesture (a host block), in order.
std::vector<tag_t> gesture_objects(const QJUI_selection_s* selection) {
    int count = 0;
    tag_t* objects = nullptr;
    GIT_ask_gesture_objects(selection, &count, &objects);
    // The tags are copied so that the host's block can be freed here; a null block gives an empty
    // vector whatever the count says.
    std::vector<tag_t> out(objects, objects + (objects ? count : 0));
    SM_free(objects);
    return out;
}

// The tag is read out before the list is freed; an empty or missing list gives NULL_TAG.
tag_t first_selected(QJUI_selection_s* selection) {
    SEL_list_p list = SEL_ask_list(selection);
    const tag_t object = list && list->count > 0 ? list->objects[0].object : NULL_TAG;
    SEL_free_list(list);
    return object;
}

// Fills the caller's pick and also returns its screen point and view as a cursor position. The
// pick is reset first, so no earlier data remains in it.
UIPOS_position_s pick_position(const QJUI_selection_s* selection, GIT_pick_s* pick) {
    *pick = GIT_pick_s{};
    GIT_ask_gesture_data(selection, pick);
    return UIPOS_position_s{pick->screen[0], pick->screen[1], pick->view};
}

// In Create Curve only the marker of a curve end that ends one curve; none
// while Closed Curve is on. Everything elsewhere.
int create_filter(tag_t object, QJUI_selection_s*, void* data) {
    COS_dlg_data_s* dlg = state(data);
    if (dlg->mode != COS_MODE_CREATE_CURVE) return 1;
    if (dlg->settings->closed_curve) return 0;
    COS_list* end = nullptr;
    // The picked object is a marker, so the curve end it stands for is looked up by marker tag. A
    // marker not in the list leaves end null and is refused.
    COS_search_undo_data(dlg, COS_LIST_VISIBLE, COS_ATTR_DISP_POINT_TAG, object, &end);
    return end != nullptr && !COS_pt_is_shared_end(dlg, end->ask_object()) ? 1 : 0;
}

// Handles can be picked at any time. Curves are shut out while Insert Point is on, so a click near
// a curve is not taken as selecting it.
int edit_filter(tag_t object, QJUI_selection_s*, void* data) {
    COS_dlg_data_s* dlg = state(data);
    if (is_dialog_handle(object)) return 1;
    return !dlg->settings->insert_point && is_listed_curve(dlg, object) ? 1 : 0;
}

int create_gesture(void* data, QJUI_selection_s* selection) {
    COS_dlg_data_s* dlg = state(data);
    const int reason = SEL_ask_gesture(selection);
    GIT_pick_s pick;
    const UIPOS_position_s at = pick_position(selection, &pick);
    // For these two reasons the selection list is consulted first; if it is empty, or for other
    // reasons, the object under the pick is used.
    const tag_t object = reason == 1 || reason == 13 ? first_selected(selection) : NULL_TAG;
    const int answer = COS_gesture_create(dlg, reason, &at, object != NULL_TAG ? object : pick.object);
    // Navigation is set after the gesture has been handled, so it works from the updated state.
    if (reason == GIT_GESTURE_POSITION || reason == GIT_GESTURE_SELECT || reason == GIT_GESTURE_PRESELECT)
        COS_set_navigation(dlg);
    return answer;
}

void select_object(COS_dlg_data_s* dlg, QJUI_selection_s* selection, tag_t object, const double screen[3],
                   bool select) {
    if (is_dialog_handle(object)) {
        COS_select_point(dlg, object, screen, select);
    } else if (is_listed_curve(dlg, object)) {
        COS_select_curve(dlg, object, select);
    } else if (select) {
        // Something that is neither a handle nor a listed curve loses its highlight and leaves the
        // selection, so the list keeps to objects the dialog can edit.
        if (DSS_HILT_is_highlighted(object)) DSS_HILT_unhighlight_object(object);
        SEL_find_and_remove_from_list(selection, object);
    }
}

int edit_gesture(void* data, QJUI_selection_s* selection) {
    COS_dlg_data_s* dlg = state(data);
    // Without defining points there is nothing to select or drag.
    if (COS_list_length(dlg, COS_LIST_FEATURE_RP) == 0) return 0;
    GIT_pick_s pick;
    const UIPOS_position_s at = pick_position(selection, &pick);
    const double screen[3] = {pick.screen[0], pick.screen[1], 0};
    switch (SEL_ask_gesture(selection)) {
    case GIT_GESTURE_SELECT:
    case GIT_GESTURE_DESELECT: {
        const std::vector<tag_t> objects = gesture_objects(selection);
        // A single pick acts on the last object of the gesture only, together with the screen
        // position of the pick.
        if (!objects.empty())
            select_object(dlg, selection, objects.back(), screen, SEL_ask_gesture(selection) == GIT_GESTURE_SELECT);
        COS_set_navigation(dlg);
        break;
    }
    case GIT_GESTURE_RECT_SELECT:
    case GIT_GESTURE_RECT_DESELECT:
        // A rectangle acts on all its objects. It has no single pick position, so null is passed,
        // and navigation is set once after the loop.
        for (tag_t object : gesture_objects(selection))
            select_object(dlg, selection, object, nullptr, SEL_ask_gesture(selection) == GIT_GESTURE_RECT_SELECT);
        COS_set_navigation(dlg);
        break;
    case GIT_GESTURE_BEGIN_DRAG:
        COS_drag_start(dlg, GIT_ask_drag_handle(selection), GIT_ask_drag_pos_modifier(selection));
        break;
    case GIT_GESTURE_DRAG:
        COS_drag_motion(dlg, at);
        break;
    case GIT_GESTURE_SNAP_DRAG: {
        GIT_snap_data_s snap{};
        // The snap is applied only if its data could be read; the drag then simply goes on.
        if (GIT_ask_snap_data(selection, &snap) == 0) COS_snap_event(dlg, snap.object, snap.type);
        break;
    }
    case GIT_GESTURE_END_DRAG:
    case GIT_GESTURE_SNAP_END_DRAG:
        // Plain and snapped drags end alike, since the snap itself was handled by the earlier snap
        // event.
        COS_drag_stop(dlg);
        break;
    case GIT_GESTURE_POSITION:
        if (dlg->settings->insert_point) COS_insert_pt(dlg);
        break;
    default:
        break;  // preselection belongs to the dialog's other modes
    }
    return 0;
}

// Lets only the dialog's handles be dragged: they give 2 and true, while other objects and a null
// pick give 1 and false.
logical drag_filter(const GIT_pick_s* pick, void*, int* answer) {
    const bool handle = pick && is_dialog_handle(pick->object);
    *answer = handle ? 2 : 1;
    return handle;
}

logical snap_candidate(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    // This callback has no data argument, so the state comes from the application data that
    // COS_dlg_config_selection stores.
    auto* dlg = state(GIT_ask_appl_data(selection));
    return dlg && snap && COS_snap_candidate(dlg, snap->object, snap->type);
}

// Common part of the modes. It switches off all selectable types and clears the triples, so
// callers must enable their own types after this call, not before.
void set_up(COS_dlg_data_s* dlg, GIT_gesture_cb_t gesture, SEL_filter_proc_t filter, const ModeSetup& mode) {
    QJUI_selection_s* s = dlg->selection;
    GIT_register_gesture_cb(s, gesture);
    SEL_set_filter_proc(s, filter, dlg);
    GIT_set_gesture_mask(s, mode.gesture_mask);
    SEL_disable_all_types(&s->type_filter);
    s->triple_count = 0;
    SEL_set_object_selection(s, mode.object_selection);
}

}  // namespace

// Configures the selection for dlg->mode, so it has to run again when the mode changes. Earlier
// picks are cleared first, as they may not suit the new mode.
void COS_dlg_config_selection(COS_dlg_data_s* dlg) {
    QJUI_selection_s* s = dlg->selection;
    if (s == nullptr) return;
    SEL_clear_list(s);
    // Stored before any callback is registered, because snap_candidate depends on it.
    GIT_set_appl_data(s, dlg);
    switch (dlg->mode) {
    case COS_MODE_SELECT_SURFACE: {
        set_up(dlg, create_gesture, create_filter, kSelectSurface);
        // One triple restricts picking to faces of solids.
        const int faces[1][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, 0}};
        SEL_enable_filter_triples(s, 1, faces);
        break;
    }
    case COS_MODE_CREATE_CURVE:
        set_up(dlg, create_gesture, create_filter, kCreateCurve);
        break;
    case COS_MODE_EDIT_POINTS: {
        set_up(dlg, edit_gesture, edit_filter, kEditPoints);
        // Drag and snap callbacks are registered for this mode only, since it is the one in which
        // handles are moved.
        GIT_set_pos_gmods(s, true);
        GIT_register_drag_filter_cb(s, drag_filter, dlg);
        GIT_register_snap_candidate_cb(s, snap_candidate);
        INFER_PT_set_methods_mask(kSnapMethods);
        mtPromptArea("Drag a handle to move defining points");
        // Splines are enabled as a type; edit_filter then narrows them to the curves in the
        // dialog's list.
        const int splines[1] = {ENTITY_TYPE_SPLINE};
        SEL_enable_rm_types(s, 1, splines);
        break;
    }
    default:
        SEL_set_type(s, 0);
        break;
    }
}
