// Styled Sweep handle interaction: the gestures of the graphics window on
// the handles of the current shape-control method (pick, hover, drag, a
// snapped point), which handles may be picked and dragged, the current
// handle and its on-screen field, and the snap callbacks.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_view.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stysweep_ui_dialog.h"
#include "styled_surfaces/stysweep_ui_drag.h"

namespace {

constexpr int kGestureMask = 25756804;
constexpr int kObjectSelection = 15;
// The bit of the snap methods mask that snap_rectify switches on when the snapped object belongs
// to the first guide.
constexpr int kEdgeSnapMethod = 0x400;

STYSWEEP_UI_data_t* session(void* client) { return static_cast<STYSWEEP_UI_data_t*>(client); }

// Asks for the client data, and casts it, only after DYNCS has confirmed that it owns the object.
// Other objects, and NULL_TAG, give null, which callers must test for or pass on to code that
// accepts it.
Norvik::DYNCS* handle_of(tag_t object) {
    return object != NULL_TAG && DYNCS_is_owner(object)
               ? static_cast<Norvik::DYNCS*>(DYNCS_get_client_data_by_object(object))
               : nullptr;
}

// Part numbers start at 0, so -1 stands for an object that is no handle. It matches neither the
// base part 0 nor the limit part 3 in the tests below.
int part_of(tag_t object) {
    Norvik::DYNCS* handle = handle_of(object);
    return handle ? static_cast<int>(DYNCS_get_object_type(handle, object)) : -1;
}



// A selected handle other than `keep` leaves the selection list and its highlight.
void drop_selected(STYSWEEP_UI_data_t* data, tag_t keep) {
    // Callers pass the handle that is about to become current as `keep`, so picking or dragging
    // the selected handle again does not make it flicker out of the list and its highlight.
    const tag_t selected = data->current.selected;
    if (selected == NULL_TAG || selected == keep) return;
    SEL_find_and_remove_from_list(data->selection, selected);
    DSS_HILT_unhighlight_object(selected);
    data->current.selected = NULL_TAG;
}

// The last object of the gesture's list, NULL_TAG for none.
tag_t tail_object(QJUI_selection_s* selection) {
    int count = 0;
    tag_t* objects = nullptr;
    // The host hands over an allocated array; the guard frees it after the last tag has been
    // copied out, on the empty list as well.
    if (GIT_ask_gesture_objects(selection, &count, &objects) != 0) return NULL_TAG;
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return count > 0 ? objects[count - 1] : NULL_TAG;
}

// ---- status text -----------------------------------------------------------------------

void preselect_status(STYSWEEP_UI_data_t* data, tag_t object) {
    if (!DYNCS_is_owner(object)) return;
    const int part = part_of(object);
    const int method = data->settings->shape_control;
    int section = -1, sub = -1;
    // Part 3 is a limit handle, which belongs to the session and not to a section, so the section
    // search is skipped for it. Another part that no section owns under the current method gives
    // section -1 and leaves the status line as it was.
    if (part != 3) STYSWEEP_UI__find_handle(&section, &sub, method, handle_of(object), data);
    if (part != 3 && section < 0) return;
    const char* text = nullptr;
    bool numbered = false;
    switch (part) {
    case 0:
        if (method == STYSWEEP_ROTATION) text = "Rotation Handle";
        else if (method == STYSWEEP_SCALING) text = "Scale Handle";
        else if (method == STYSWEEP_PIVOT)
            text = sub == 0 ? "Point on Guide for Section " : "Point on Section for Section ", numbered = true;
        break;
    case 1:
        if (method == STYSWEEP_ROTATION) text = "Rotation Angle Handle for Section ", numbered = true;
        else if (method == STYSWEEP_SCALING)
            text = sub == 1 ? "Scale Value Handle for Section " : "Scale Control Handle for Section ", numbered = true;
        break;
    case 2: text = "Rotation Position Handle"; break;
    case 3: text = "Partial Handle"; break;
    case 4: text = "Scale Control Position Handle"; break;
    default: break;
    }
    if (text == nullptr) return;
    // Holds 132 characters and the terminator; snprintf cuts a longer translated text. Sections
    // are found from 0 but shown from 1, so the handle of section index 2 reads "... for Section
    // 3".
    char line[133];
    if (numbered)
        std::snprintf(line, sizeof line, "%s%d", nat110(text), section + 1);
    else
        std::snprintf(line, sizeof line, "%s", nat110(text));
    mtStatusArea(line);
}

// ---- gestures --------------------------------------------------------------------------

void pick(STYSWEEP_UI_data_t* data) {
    const tag_t object = tail_object(data->selection);
    if (object == NULL_TAG) return;
    // Something other than a handle may be last in the list. It is taken out again at once, with
    // its highlight, and the current handle and its field stay untouched.
    if (!DISP_OBJ_is_handle(object)) {
        DSS_HILT_unhighlight_object(object);
        SEL_find_and_remove_from_list(data->selection, object);
        return;
    }
    // Must come before STYSWEEP_UI__set_current_handle: the field to hide is worked out from
    // data->current, so after the change the old field could no longer be found and would stay on
    // screen.
    STYSWEEP_UI__hide_current_field(data);
    STYSWEEP_UI__deselect_lists(data);
    MT_control_menu(data->dialog);
    drop_selected(data, object);
    SEL_add_to_list(data->selection, object);
    data->current.selected = object;
    data->current.dragged = NULL_TAG;
    // Sets section and sub kind, which the two calls after it depend on to choose the values and
    // the field to show.
    STYSWEEP_UI__set_current_handle(part_of(object), handle_of(object), data);
    STYSWEEP_UI__show_handle_values(data, true, true, true, true);
    STYSWEEP_UI__show_current_field(data);
}

void deselect(STYSWEEP_UI_data_t* data) {
    const tag_t object = tail_object(data->selection);
    if (object == NULL_TAG || !DISP_OBJ_is_handle(object)) return;
    STYSWEEP_UI__hide_current_field(data);
    // Runs after the field is hidden, since the reset loses the section and sub kind by which the
    // field is found.
    STYSWEEP_UI__reset_current_handle(data);
}

void drag_start(STYSWEEP_UI_data_t* data) {
    // The same order as in pick: the old field is hidden while data->current still describes it,
    // and the new one is shown once the dragged handle has become current.
    STYSWEEP_UI__hide_current_field(data);
    STYSWEEP_UI__deselect_lists(data);
    MT_control_menu(data->dialog);
    const tag_t dragged = GIT_ask_drag_handle(data->selection);
    Norvik::DYNCS* handle = handle_of(dragged);
    if (handle == nullptr) return;
    const int part = part_of(dragged);
    drop_selected(data, dragged);
    // Marks the drag as running. drag_to_cursor does nothing while this is NULL_TAG, so moves that
    // follow a drag start without a handle are ignored.
    data->current.dragged = dragged;
    STYSWEEP_UI__set_current_handle(part, handle, data);
    // Fixes the plane for the whole drag at its start; drag_to_cursor maps the later cursor
    // positions into this plane through plane_origin and plane_axes.
    STYSWEEP_UI__set_drag_plane(data, handle, part);
    STYSWEEP_UI__show_handle_values(data, true, true, true, true);
    STYSWEEP_UI__show_current_field(data);
}

void drag_to_cursor(STYSWEEP_UI_data_t* data, int gesture) {
    if (data->current.dragged == NULL_TAG) return;
    double point[3] = {0, 0, 0};
    // A plain drag gives a screen position, which is projected into the drag plane. The snap
    // gestures give a snapped object instead, whose rectified position is used directly. If either
    // source fails, the handle stays where it was for this event.
    if (gesture == GIT_GESTURE_DRAG) {
        GIT_pick_s pick{};
        if (GIT_ask_gesture_data(data->selection, &pick) != 0) return;
        const UIPOS_position_s cursor{pick.screen[0], pick.screen[1], pick.view};
        if (UIPOS_in_plane_with_snap(&cursor, data->current.plane_origin, data->current.plane_axes, point) != 0)
            return;
    } else {
        GIT_snap_data_s snap{};
        if (GIT_ask_snap_data(data->selection, &snap) != 0 || INFER_PT_ask_rectified_pos(&snap, point) != 0) return;
    }
    STYSWEEP_UI__drag_handle_to(data, point, gesture);
}

void snapped_point(STYSWEEP_UI_data_t* data) {
    // Without a selected handle, a snapped point asks for a new section there; with one, it means
    // that the handle should move to the point.
    if (data->current.selected == NULL_TAG) {
        STYSWEEP_UI__insert_section_gesture(data);
        return;
    }
    Norvik::DYNCS* handle = handle_of(data->current.selected);
    // Plays a whole drag in one go: mark the handle as dragged, set its plane, move it, end the
    // drag. As dragged and selected are the same object here, STYSWEEP_UI__end_handle_drag leaves
    // the field on screen.
    data->current.dragged = data->current.selected;
    STYSWEEP_UI__set_drag_plane(data, handle, part_of(data->current.selected));
    drag_to_cursor(data, GIT_GESTURE_SNAP_POSITION);
    STYSWEEP_UI__end_handle_drag(data);
}

int gesture_cb(void* client, QJUI_selection_s* selection) {
    STYSWEEP_UI_data_t* data = session(client);
    const int gesture = SEL_ask_gesture(selection);
    switch (gesture) {
    case GIT_GESTURE_SELECT:
        // A select that may be the first half of a double click cancels the double click and picks
        // nothing; otherwise the pick goes ahead.
        if (GIT_ask_dbclick_candidate(selection) != NULL_TAG)
            GIT_request_canceled_dbclick(selection);
        else
            pick(data);
        break;
    case GIT_GESTURE_DESELECT: deselect(data); break;
    case GIT_GESTURE_PRESELECT:
    case 14: {
        GIT_pick_s p{};
        if (GIT_ask_gesture_data(selection, &p) == 0 && p.object != NULL_TAG) preselect_status(data, p.object);
        break;
    }
    case GIT_GESTURE_BEGIN_DRAG: drag_start(data); break;
    case GIT_GESTURE_DRAG:
    case GIT_GESTURE_SNAP_DRAG: drag_to_cursor(data, gesture); break;
    case GIT_GESTURE_SNAP_POSITION: snapped_point(data); break;
    case GIT_GESTURE_END_DRAG:
    case GIT_GESTURE_SNAP_END_DRAG: STYSWEEP_UI__end_handle_drag(data); break;
    default: break;
    }
    return 0;
}

// Base handles (part 0) cannot be picked or dragged while rotating or scaling.
bool base_locked(const STYSWEEP_UI_data_t* data, int part) {
    // Under the pivot method the base handles are the points themselves and stay free. Both the
    // selection filter and the drag filter ask here, so the two agree on which handles respond.
    const int method = data->settings->shape_control;
    return part == 0 && (method == STYSWEEP_ROTATION || method == STYSWEEP_SCALING);
}

}  // namespace

int STYSWEEP_UI__handle_filter_cb(tag_t object, QJUI_selection_s*, void* client) {
    // Ownership is tested before part_of, so its -1 for foreign objects cannot slip through
    // base_locked as an unlocked part.
    if (!DYNCS_is_owner(object) || !DISP_OBJ_is_handle(object)) return 0;
    return base_locked(session(client), part_of(object)) ? 0 : 1;
}

logical STYSWEEP_UI__drag_filter_cb(const GIT_pick_s* pick, void* client, int* answer) {
    // The verdict goes out twice: as the return value, and as 2 for allowed or 1 for refused in
    // *answer. Both come from the same flag and must stay in step.
    const bool allowed = DYNCS_is_owner(pick->object) && !base_locked(session(client), part_of(pick->object));
    *answer = allowed ? 2 : 1;
    return allowed;
}

namespace {

// ---- snapping --------------------------------------------------------------------------

STYSWEEP_UI_data_t* snap_session(QJUI_selection_s* selection) { return session(GIT_ask_appl_data(selection)); }

logical snap_candidate(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    STYSWEEP_UI_data_t* data = snap_session(selection);
    // Outside an edit there is no feature to compare with, so the candidate passes.
    if (data == nullptr || data->mode == 0 || data->feature == nullptr) return true;
    tag_t first = NULL_TAG, second = NULL_TAG;
    INFER_PT_ask_snap_objects(snap, &first, &second);
    // A snapped point may come from two objects, as at an intersection. Each one present must pass
    // the time stamp check against the edited feature; a single failure rejects the candidate.
    for (tag_t object : {first, second})
        if (object != NULL_TAG && !MODL_check_eid_time_stamp(data->feature, object, 0)) return false;
    return true;
}

logical snap_filter(QJUI_selection_s* selection, const GIT_snap_data_s* snap) {
    // Keeps handles from catching the snap while the cursor merely hovers. Other gestures go on to
    // the general object filter of the dialog.
    if (SEL_ask_gesture(selection) == GIT_GESTURE_PRESELECT && DISP_OBJ_is_handle(snap->object)) return false;
    return STYSWEEP_UI__filter_object(snap->object, nullptr, nullptr, snap_session(selection)) != 0;
}

int snap_filter_mask(QJUI_selection_s* selection, void* client) {
    SEL_enable_all_wires_and_edges(&selection->type_filter, false);
    GIT_set_snap_filter(selection, snap_filter);
    // snap_filter receives no client pointer and finds the session through the selection's
    // application data, so the data has to be set together with the filter.
    GIT_set_appl_data(selection, client);
    return 0;
}

logical snap_rectify(QJUI_selection_s* selection, GIT_snap_data_s* snap, void* client) {
    STYSWEEP_UI_data_t* data = session(client);
    const int mask = INFER_PT_ask_methods_mask();
    // Needs a preview to work on, and leaves the mask alone when the edge method is already on.
    // The guide's entities are then searched for the snapped object, and the array is freed
    // whether or not it is found.
    if (data && data->host && data->auxiliary && !(mask & kEdgeSnapMethod)) {
        int n = 0;
        tag_t* entities = nullptr;
        if (STYSWEEP_UI_get_profile_entities(data, STYSWEEP_UI_GUIDE_STRING, 0, &n, &entities) == 0) {
            // The bit is added to the methods already active, not put in their place. It must be
            // in force before INFER_PT_rectify_pos below computes the position.
            if (std::find(entities, entities + n, snap->object) != entities + n)
                INFER_PT_set_methods_mask(mask | kEdgeSnapMethod);
            SM_free(entities);
        }
    }
    (void)selection;
    return INFER_PT_rectify_pos(snap);
}

}  // namespace

void STYSWEEP_UI__register_gestures(STYSWEEP_UI_data_t* data) {
    QJUI_selection_s* selection = data->selection;
    GIT_register_gesture_cb(selection, gesture_cb);
    // The selection filter and the drag filter get the session as client data, while
    // snap_candidate reads it from the application data set further down. Both routes must lead to
    // the same record, which has to outlive the registrations.
    SEL_set_filter_proc(selection, STYSWEEP_UI__handle_filter_cb, data);
    GIT_register_drag_filter_cb(selection, STYSWEEP_UI__drag_filter_cb, data);
    GIT_set_gesture_mask(selection, kGestureMask);
    GIT_register_snap_candidate_cb(selection, snap_candidate);
    GIT_register_snap_filter_mask_cb(selection, snap_filter_mask);
    GIT_register_snap_rectify_cb(selection, snap_rectify);
    GIT_set_appl_data(selection, data);
    SEL_disable_all_types(&selection->type_filter);
    SEL_set_object_selection(selection, kObjectSelection);
    STYSWEEP_UI__register_popup(selection, data, true);
}

void STYSWEEP_UI__find_handle(int* section, int* sub_kind, int method, Norvik::DYNCS* handle,
                              const STYSWEEP_UI_data_t* data) {
    *section = *sub_kind = -1;
    // The partial method has no handles in the sections, so the search covers the range from pivot
    // to scaling; outside it both results stay -1.
    if (handle == nullptr || method < STYSWEEP_PIVOT || method > STYSWEEP_SCALING) return;
    const int n = STYSWEEP_UI__list_size(data->sections);
    for (int i = 0; i < n; ++i) {
        // The result counts sections from 0, the list from 1: a handle of the first list entry
        // gives *section = 0. The cast only satisfies the accessor's signature, as nothing is
        // changed here.
        auto* s = STYSWEEP_UI__section(const_cast<STYSWEEP_UI_data_t*>(data), i + 1);
        if (s == nullptr) continue;
        int sub = -1;
        const bool found = method == STYSWEEP_PIVOT      ? STYSWEEP_UI__find_pivot_handle(&sub, handle, &s->pivot_handles)
                           : method == STYSWEEP_ROTATION ? STYSWEEP_UI__find_rotation_handle(&sub, handle, &s->rotation_handles)
                                                         : STYSWEEP_UI__find_scale_handle(&sub, handle, s->scale_handles.handles);
        if (found) {
            *section = i, *sub_kind = sub;
            return;
        }
    }
}

void STYSWEEP_UI__set_current_handle(int part, Norvik::DYNCS* handle, STYSWEEP_UI_data_t* data) {
    // Cleared first, so that a handle that is not found leaves no trace of the previous one.
    data->current.section = data->current.sub_kind = -1;
    if (part != 3) {
        STYSWEEP_UI__find_handle(&data->current.section, &data->current.sub_kind, data->settings->shape_control, handle,
                                 data);
        return;
    }
    // Limit handles belong to no section: section stays -1 and sub_kind becomes the handle's place
    // from 0 to 3, which current_field uses as index into the limit fields.
    for (int k = 0; k < 4; ++k)
        if (data->limit_handles.handles[k] == handle) data->current.sub_kind = k;
}

namespace {
// The on-screen field of the current handle and whether a pair shows its second value.
struct CurrentField {
    // At most one of the two pointers is set. With both null the handle has no field, and showing
    // or hiding does nothing.
    STYSWEEP_UI_value_field_t* single = nullptr;
    STYSWEEP_UI_value_pair_field_t* pair = nullptr;
    bool second = false;
};

CurrentField current_field(STYSWEEP_UI_data_t* data) {
    CurrentField f;
    const int method = data->settings->shape_control, sub = data->current.sub_kind;
    if (method == STYSWEEP_PARTIAL) {
        // Checks the range before indexing, since sub_kind is -1 while no limit handle is current.
        if (sub >= 0 && sub < 4) f.single = &data->limit_handles.fields[sub];
        return f;
    }
    STYSWEEP_UI_section_t* s = data->current.section >= 0 ? STYSWEEP_UI__current_section(data) : nullptr;
    if (s == nullptr) return f;
    if (method == STYSWEEP_PIVOT && (sub == 0 || sub == 1)) f.single = &s->pivot_handles.fields[sub];
    // A rotation has one pair field for its angle, and scaling one for its control value; the
    // section's flag says whether the second value is shown. The remaining handles have single
    // fields, and a sub kind not named here gives none.
    if (method == STYSWEEP_ROTATION && sub == 1) f.pair = &s->rotation_handles.angle_field, f.second = s->rotation_flag;
    if (method == STYSWEEP_ROTATION && sub == 2) f.single = &s->rotation_handles.position_field;
    if (method == STYSWEEP_SCALING && sub == 1) f.single = &s->scale_handles.value_field;
    if (method == STYSWEEP_SCALING && sub == 2) f.pair = &s->scale_handles.control_field, f.second = s->scale_flag;
    if (method == STYSWEEP_SCALING && sub == 3) f.single = &s->scale_handles.position_field;
    return f;
}
}  // namespace

void STYSWEEP_UI__show_current_field(STYSWEEP_UI_data_t* data) {
    const CurrentField f = current_field(data);
    if (f.single) STYSWEEP_UI__show_value_field(f.single, true);
    if (f.pair) STYSWEEP_UI__show_value_pair_field(f.pair, true, f.second);
}

void STYSWEEP_UI__hide_current_field(STYSWEEP_UI_data_t* data) {
    // Works on whatever data->current says at the moment of the call, so it has to run before the
    // section, sub kind or shape-control method changes.
    const CurrentField f = current_field(data);
    if (f.single) STYSWEEP_UI__show_value_field(f.single, false);
    if (f.pair) STYSWEEP_UI__show_value_pair_field(f.pair, false, false);
}

bool STYSWEEP_UI__deselect_handle(STYSWEEP_UI_data_t* data) {
    STYSWEEP_UI__hide_current_field(data);
    const tag_t selected = data->current.selected;
    // The field is already hidden at this point, even if the answer is false. True tells the
    // caller that a selected handle was really let go.
    if (selected == NULL_TAG || !DISP_OBJ_is_handle(selected)) return false;
    data->current.selected = NULL_TAG;
    DSS_HILT_unhighlight_object(selected);
    SEL_find_and_remove_from_list(data->selection, selected);
    return true;
}

void STYSWEEP_UI__end_handle_drag(STYSWEEP_UI_data_t* data) {
    // A handle that was dragged without being selected loses its field when the drag ends. A
    // selected one keeps it, so its value can still be edited.
    if (data->current.dragged != NULL_TAG && data->current.dragged != data->current.selected)
        STYSWEEP_UI__hide_current_field(data);
    data->current.dragged = NULL_TAG;
}
