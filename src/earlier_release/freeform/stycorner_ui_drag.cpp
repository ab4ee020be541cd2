// Styled Corner's handle gestures: the drag filter, the pick, drag and
// release of a handle, the moves a drag or a typed value makes to the
// corner record, and the shape fields that follow the handle in hand.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "earlier_release/freeform/stycorner_ui_handles.h"
#include "handles/handle_client.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"
#include "hxdialog/uipos.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/disp_obj_defer.h"
#include "hxdisplay/dss_view.h"
#include "hxmodelgeom/stycorner_geometry.h"

namespace {

// This is 100/180, so an angle of 90 gives 50 percent and 180 gives 100. The record holds the same
// skew as a fraction, hence the further factor of 0.01 where it is stored.
constexpr double kSkewPercent = 0.5555555555555556;

STYCORNER_UI_data_t* data_of(void* client) { return static_cast<STYCORNER_UI_data_t*>(client); }

// The mask keeps the two low bits, so the result lies in 0 to 3 and can index the shape blocks
// directly. Higher bits of the field do not disturb the choice.
int control(const STYCORNER_UI_data_t* data) { return data->corner->curve_control & 3; }

// The surface flag has its own argument because callers raise and lower it separately from the
// curves. With an iso curve in control neither the top nor the bottom flag is touched, but both
// iso flags still follow the value.
void raise_curve_flags(STYCORNER_data_t* c, int curve, bool value, bool surface) {
    if (curve == STYCORNER_SHAPE_TOP) c->changed[STYCORNER_CHANGE_TOP_CURVE] = value;
    if (curve == STYCORNER_SHAPE_BOTTOM) c->changed[STYCORNER_CHANGE_BOTTOM_CURVE] = value;
    c->changed[STYCORNER_CHANGE_ISO_U] = c->changed[STYCORNER_CHANGE_ISO_V] = value;
    c->changed[STYCORNER_CHANGE_SURFACE] = surface;
}

// The result starts at 0, so an animation that leaves it untouched counts as success. Callers use
// the answer to decide whether to refresh handles and whether to refuse the drag.
bool run_update(STYCORNER_UI_data_t* data) {
    int result = 0;
    STYCORNER_UI_do_animation(data, &result);
    return result == 0;
}

// The vector hands out its length and angle as text, so the numbers have no more precision than
// that text. Text that does not start with a number reads as 0. The angle may be null when the
// caller needs the length alone.
double read_length(Norvik::DYNVEC* v, double* angle) {
    char length_text[133] = {}, angle_text[133] = {};
    DYNVEC_get_length_and_angle(v, length_text, angle_text);
    if (angle != nullptr) *angle = std::atof(angle_text);
    return std::atof(length_text);
}

// The shape block and its entry's copy take the mode (and flag).
void set_mode(STYCORNER_data_t* c, int curve, int mode) {
    // Mode 0 means the shape is driven by depth and skew, mode 1 by the two tangent magnitudes.
    // Dragging or typing one kind of value therefore switches the curve over to that kind.
    c->shapes[curve].mode = mode;
    if (curve == STYCORNER_SHAPE_TOP) c->top.shape.mode = mode;
    if (curve == STYCORNER_SHAPE_BOTTOM) c->bottom.shape.mode = mode;
    // The iso entries are a separate array counted from the U curve, so the shape index is shifted
    // down before use.
    if (curve >= STYCORNER_SHAPE_ISO_U) c->iso[curve - STYCORNER_SHAPE_ISO_U].shape_flag = mode;
}

// Call this after the mode and values are written to the shape block, because the whole block is
// copied. For an iso curve it does nothing; set_mode already passes on the flag its entry needs.
void sync_entry(STYCORNER_data_t* c, int curve) {
    if (curve == STYCORNER_SHAPE_TOP) c->top.shape = c->shapes[curve];
    if (curve == STYCORNER_SHAPE_BOTTOM) c->bottom.shape = c->shapes[curve];
}

// A symbol that has not been created is left alone, so a drag does not bring up symbols the user
// has switched off.
void move_symbol(STYCORNER_UI_data_t* data, int kind) {
    if (data->handle_slots[STYCORNER_UI_slot_of(kind)].object != NULL_TAG) STYCORNER_UI_update_handle_display(data, kind);
}

// Any part other than the rotate handle is treated as a length drag. The vector works out its own
// new length or angle from the point, and the caller reads them back afterwards with read_length.
void drag_vector(STYCORNER_UI_data_t* data, int kind, DYNVEC_disp_obj_type_t part, const double point[3]) {
    Norvik::DYNVEC* v = data->handle_slots[STYCORNER_UI_slot_of(kind)].vector;
    if (v == nullptr) return;
    DYNVEC_data_t d;
    DYNVEC_reset_data(&d);
    d.update_type = part == DYNVEC_ROTATE_HANDLE ? DYNVEC_DRAG_ANGLE : DYNVEC_DRAG_LENGTH;
    for (int i = 0; i < 3; ++i) d.point[i] = point[i];
    DYNVEC_update_system(v, NULL_TAG, &d);
}

// A click sets this; a deselect, or a drag that starts on a handle not yet selected, clears it. It
// decides in drag_end whether the handle stays selected after the release.
bool selected_by_click(const STYCORNER_UI_data_t* data) { return data->handle_picked; }

// The slots are emptied while their old tags are kept in locals, since the highlight still has to
// be taken off the object.
void forget_handle(STYCORNER_UI_data_t* data) {
    // A dragged handle is the selected one too: it is lit once.
    const tag_t dragged = std::exchange(data->handle_slots[STYCORNER_SLOT_DRAGGED].object, NULL_TAG);
    const tag_t selected = std::exchange(data->handle_slots[STYCORNER_SLOT_SELECTED].object, NULL_TAG);
    data->handle_slots[STYCORNER_SLOT_PLAIN_DRAGGED].object = NULL_TAG;
    if (const tag_t lit = selected != NULL_TAG ? selected : dragged; lit != NULL_TAG) {
        SEL_selected_object_s record;
        SEL_initialize_selected_object(&record, lit, 0, 0);
        SEL_unhighlight_single(&record);
    }
    // With no vector remembered, STYCORNER_UI_follow_dragged_handle stops writing to the shape
    // fields.
    data->handle_slots[STYCORNER_SLOT_DRAGGED_VECTOR].vector = nullptr;
    if (data->dialog != nullptr) MT_steps_clear_selected_array(data->dialog, STYCORNER_STEP_PREVIEW);
    data->handle_step_selected = false;
    STYCORNER_UI_show_value_field(data, false);
}

// For the kinds ruled out here the callers hide the value field instead of refreshing it.
bool has_field(int kind) {
    return kind != STYCORNER_HANDLE_CONTROL_POINT && kind != STYCORNER_HANDLE_VERTEX_1 &&
           kind != STYCORNER_HANDLE_VERTEX_2 && kind != STYCORNER_HANDLE_NONE;
}

// The old handle loses its highlight before the new one is recorded, so two handles are not lit
// together. Choosing the same handle again skips that part and just lights it once more.
void select_handle(STYCORNER_UI_data_t* data, tag_t handle) {
    const tag_t previous = data->handle_slots[STYCORNER_SLOT_SELECTED].object;
    SEL_selected_object_s record;
    if (previous != NULL_TAG && previous != handle) {
        SEL_initialize_selected_object(&record, previous, 0, 0);
        SEL_unhighlight_single(&record);
    }
    data->handle_slots[STYCORNER_SLOT_SELECTED].object = handle;
    if (data->dialog != nullptr) MT_steps_set_selected_array(data->dialog, STYCORNER_STEP_PREVIEW, 1, &handle);
    data->handle_step_selected = true;
    SEL_initialize_selected_object(&record, handle, 0, 0);
    SEL_highlight_single(&record);
}

// The cursor in the plane through the dragged object, normal to the view.
void drag_position(STYCORNER_UI_data_t* data, int kind, double point[3]) {
    // The point is filled with the picked model position first, so it holds a usable value even
    // when the snap data, the anchor or the plane projection is not available.
    GIT_pick_s pick{};
    GIT_ask_gesture_data(data->selection, &pick);
    for (int i = 0; i < 3; ++i) point[i] = pick.model[i];
    const int gesture = SEL_ask_gesture(data->selection);
    // A snapped point is taken as it is and returns early. Projecting it into the view plane would
    // move it off the geometry it snapped to.
    if (gesture == GIT_GESTURE_SNAP_DRAG || gesture == GIT_GESTURE_SNAP_END_DRAG) {
        GIT_snap_data_s snap{};
        if (GIT_ask_snap_data(data->selection, &snap) == 0)
            for (int i = 0; i < 3; ++i) point[i] = snap.position[i];
        return;
    }
    double anchor[3];
    // The anchor gives the plane its depth; without one the picked model position stands.
    if (!STYCORNER_UI_handle_point(data, kind, anchor)) return;
    const UIPOS_position_s position{pick.screen[0], pick.screen[1], pick.view};
    double in_plane[3];
    if (UIPOS_in_plane_with_snap(&position, anchor, data->view_orientation, in_plane) == 0)
        for (int i = 0; i < 3; ++i) point[i] = in_plane[i];
}

// The top curve's control point carries both ends along their open
// vertices by its offset from the curve's middle.
bool drag_top_control_point(STYCORNER_UI_data_t* data, const double point[3]) {
    STYCORNER_data_t* c = data->corner;
    data->trim_flags[0] = data->trim_flags[1] = true;
    const int flags[] = {STYCORNER_CHANGE_TRIM_CURVE_1, STYCORNER_CHANGE_TRIM_CURVE_2, STYCORNER_CHANGE_TOP_CURVE,
                         STYCORNER_CHANGE_ISO_U, STYCORNER_CHANGE_ISO_V};
    for (const int flag : flags) c->changed[flag] = true;
    double a[3], b[3];
    // Both ends are needed for the middle of the curve, so without them there is nothing to move
    // and the drag is not refused.
    if (!STYCORNER_UI_curve_ends(data, a, b)) return true;
    double offset[3];
    // With ends at (0,0,0) and (10,0,0) the middle is (5,0,0); a cursor at (5,2,0) gives the
    // offset (0,2,0), which is then added to the current point of both open vertices.
    for (int i = 0; i < 3; ++i) offset[i] = point[i] - (a[i] + b[i]) / 2;
    for (int end = 0; end < 2; ++end) {
        STYCORNER_OPEN_VRTX_s& v = c->open_vertices[end];
        double moved[3];
        for (int i = 0; i < 3; ++i) moved[i] = v.current_point[i] + offset[i];
        // A vertex that cannot take its new point is skipped and keeps its old one, while the
        // other end may still move.
        if (STYCORNER_update_open_vertex(&v, true, moved) != 0) continue;
        c->trim_curves[end].end_parameter = v.parameter;
        // The trim curve and the top curve meet at this point, so both records must take the same
        // coordinates or the curves would no longer join.
        for (int i = 0; i < 3; ++i) c->trim_curves[end].end_point[i] = c->top.end_points[end][i] = moved[i];
    }
    for (const int kind : {STYCORNER_HANDLE_START, STYCORNER_HANDLE_END, STYCORNER_HANDLE_CONTROL_POINT,
                           STYCORNER_HANDLE_CHORD})
        STYCORNER_UI_update_handle_display(data, kind);
    const bool ok = run_update(data);
    if (ok) {
        STYCORNER_UI_create_handle_with_option(data);
        for (const int kind : {STYCORNER_HANDLE_TOP_SYMBOL, STYCORNER_HANDLE_TRIM_1_SYMBOL, STYCORNER_HANDLE_TRIM_2_SYMBOL})
            move_symbol(data, kind);
    }
    for (const int flag : flags) c->changed[flag] = false;
    return ok;
}

void drag_start(STYCORNER_UI_data_t* data) {
    // Display updates stay deferred for the whole gesture; drag_end must run to release them.
    DISP_OBJ_defer_display_updates(true);
    data->display_deferred = true;
    const tag_t handle = GIT_ask_drag_handle(data->selection);
    if (handle != NULL_TAG) {
        data->handle_slots[STYCORNER_SLOT_DRAGGED].object = handle;
        // A drag that begins on an unselected handle selects it just for the gesture. Clearing the
        // picked mark makes drag_end forget it again, whereas a handle clicked beforehand stays
        // selected.
        if (data->handle_slots[STYCORNER_SLOT_SELECTED].object != handle) {
            data->handle_picked = false;
            select_handle(data, handle);
        }
        DYNVEC_disp_obj_type_t part = DYNVEC_NONE;
        const int kind = STYCORNER_UI_kind_of(data, handle, &part);
        // The vector is remembered so that the depth, skew or tangent fields can follow it during
        // the drag.
        if (part != DYNVEC_NONE)
            data->handle_slots[STYCORNER_SLOT_DRAGGED_VECTOR].vector =
                data->handle_slots[STYCORNER_UI_slot_of(kind)].vector;
        // The chord and the symbols can be selected but not moved. Emptying the dragged slot makes
        // drag_end stop before its update. The comparison relies on the symbols being numbered
        // after the movable kinds.
        if (kind == STYCORNER_HANDLE_NONE || kind == STYCORNER_HANDLE_CHORD || kind >= STYCORNER_HANDLE_TOP_SYMBOL) {
            data->handle_slots[STYCORNER_SLOT_DRAGGED].object = NULL_TAG;
            return;
        }
    } else {
        const tag_t object = GIT_ask_drag_object(data->selection);
        if (object == NULL_TAG) return;
        data->handle_slots[STYCORNER_SLOT_PLAIN_DRAGGED].object = object;
    }
    const tag_t view = DSS_VIEW_ask_work_view();
    // The orientation is read once here and used by drag_position for the whole gesture, so the
    // plane of movement does not turn midway.
    if (view != NULL_TAG) DSS_VIEW_ask_3x3(view, data->view_orientation);
    STYCORNER_UI_create_handle_with_option(data);
}

int drag_move(STYCORNER_UI_data_t* data) {
    const tag_t plain = data->handle_slots[STYCORNER_SLOT_PLAIN_DRAGGED].object;
    if (plain != NULL_TAG) {
        // The arc of a vector handle follows the cursor with its radius.
        if (DYNVEC_is_owner(plain))
            for (int kind = STYCORNER_HANDLE_TANGENT_1; kind <= STYCORNER_HANDLE_DEPTH_SKEW; ++kind) {
                // The loop relies on the two tangents and the depth and skew handle having
                // consecutive numbers. Just the vector that owns the dragged arc reacts, and the
                // corner record is not changed.
                Norvik::DYNVEC* v = data->handle_slots[STYCORNER_UI_slot_of(kind)].vector;
                if (v == nullptr || DYNVEC_get_object_type(v, plain) != DYNVEC_ANGLE_ARC) continue;
                GIT_pick_s pick{};
                GIT_ask_gesture_data(data->selection, &pick);
                DYNVEC_data_t d;
                DYNVEC_reset_data(&d);
                d.update_type = DYNVEC_DRAG_RADIUS;
                for (int i = 0; i < 3; ++i) d.point[i] = pick.model[i];
                DYNVEC_update_system(v, plain, &d);
            }
        return 0;
    }
    const tag_t handle = data->handle_slots[STYCORNER_SLOT_DRAGGED].object;
    DYNVEC_disp_obj_type_t part = DYNVEC_NONE;
    const int kind = STYCORNER_UI_kind_of(data, handle, &part);
    if (kind == STYCORNER_HANDLE_NONE) return 0;
    double point[3];
    drag_position(data, kind, point);
    // A move the corner cannot follow is reported back to the selection as a refused gesture.
    return STYCORNER_UI_drag_handle_to(data, kind, part, point) ? 0 : GIT_GESTURE_REFUSE;
}

void drag_end(STYCORNER_UI_data_t* data) {
    // Deferral ends before any of the early returns below, so no path out of the release leaves
    // the display frozen.
    DISP_OBJ_defer_display_updates(false);
    data->display_deferred = false;
    if (data->handle_slots[STYCORNER_SLOT_PLAIN_DRAGGED].object != NULL_TAG) {
        data->handle_slots[STYCORNER_SLOT_PLAIN_DRAGGED].object = NULL_TAG;
        return;
    }
    const tag_t dragged = data->handle_slots[STYCORNER_SLOT_DRAGGED].object;
    if (dragged == NULL_TAG) return;
    const int kind = STYCORNER_UI_kind_of(data, dragged, nullptr);
    if (has_field(kind)) STYCORNER_update_gwifs(data, true);
    else STYCORNER_UI_show_value_field(data, false);
    STYCONRER_UI__set_trimcurve_sense_for_selfintc(data);
    data->handle_slots[STYCORNER_SLOT_DRAGGED].object = NULL_TAG;
    data->handle_slots[STYCORNER_SLOT_DRAGGED_VECTOR].vector = nullptr;
    STYCORNER_data_t* c = data->corner;
    STYCORNER_UI_set_all_anim_flag(data, true);
    // These flags are lowered after the general raise above, so the order matters: the other way
    // round, the raise could set them again before the final update.
    c->changed[STYCORNER_CHANGE_VERTICES] = c->changed[STYCORNER_CHANGE_ALL] = false;
    if (data->mode == STYCORNER_UI_EDIT)
        for (const int flag : {STYCORNER_CHANGE_TRIM_CURVE_1, STYCORNER_CHANGE_TRIM_CURVE_2, STYCORNER_CHANGE_TOP_CURVE,
                               STYCORNER_CHANGE_BOTTOM_CURVE})
            c->changed[flag] = false;
    run_update(data);
    STYCORNER_UI_set_all_anim_flag(data, false);
    // Dragging a handle clears these flags, so the release sets them anew: all on when the
    // attachment method is 0, all off otherwise.
    for (bool& flag : data->trim_flags) flag = c->attachment_method == 0;
    if (!selected_by_click(data)) forget_handle(data);
}

void pick(STYCORNER_UI_data_t* data) {
    data->handle_picked = true;
    GIT_pick_s pick{};
    GIT_ask_gesture_data(data->selection, &pick);
    const tag_t object = pick.object;
    if (object == NULL_TAG || !DISP_OBJ_is_display_object(object)) return;
    // Handles are brought up to date before the picked one is selected and its kind looked up.
    STYCORNER_UI_create_handle_with_option(data);
    select_handle(data, object);
    const int kind = STYCORNER_UI_kind_of(data, object, nullptr);
    if (has_field(kind)) STYCORNER_update_gwifs(data, false);
    else STYCORNER_UI_show_value_field(data, false);
}

void clear(STYCORNER_UI_data_t* data) {
    // Without the picked mark, a later drag of the handle that is still in the selected slot ends
    // by forgetting it.
    data->handle_picked = false;
    if (data->dialog != nullptr) MT_steps_clear_selected_array(data->dialog, STYCORNER_STEP_PREVIEW);
    data->handle_step_selected = false;
    STYCORNER_UI_show_value_field(data, false);
}

logical drag_filter(const GIT_pick_s* pick, void* client, int* answer) {
    const STYCORNER_UI_data_t* data = data_of(client);
    const tag_t object = pick->object;
    DYNVEC_disp_obj_type_t part = DYNVEC_NONE;
    const int kind = STYCORNER_UI_kind_of(data, object, &part);
    // The owner is asked for only once the tag is known to be a display object. Parts of a vector
    // handle are accepted by the second test instead, except for the origin, which does not move.
    const bool own = DISP_OBJ_is_display_object(object) && DISP_OBJ_ask_owner(object) == STYCORNER_HANDLE_OWNER &&
                     STYCORNER_is_handle_draggable(data, object);
    const bool vector_part = kind != STYCORNER_HANDLE_NONE && part != DYNVEC_NONE && part != DYNVEC_ORIGIN_HANDLE;
    *answer = own || vector_part ? 2 : 1;
    // The answer and the return value agree: 2 with true lets the drag begin, 1 with false stops
    // it.
    return *answer == 2;
}

int gesture_cb(void*, QJUI_selection_s* selection) {
    // The first argument is unused; the dialog data comes from the selection itself, where
    // STYCORNER_UI_register_drag_filter put it.
    STYCORNER_UI_data_t* data = data_of(GIT_ask_appl_data(selection));
    if (data == nullptr || data->corner == nullptr) return 0;
    const int gesture = SEL_ask_gesture(selection);
    // These gestures show the handle's tip in whichever step is current, which is why they are
    // handled before the check for the preview step.
    if (gesture >= 12 && gesture <= 14) {
        GIT_pick_s pick{};
        GIT_ask_gesture_data(selection, &pick);
        STYCORNER_show_handle_tip_message(data, pick.object);
        return 0;
    }
    if (data->current_step != STYCORNER_STEP_PREVIEW) return 0;
    const int answer = STYCORNER_UI_selection_cb(data);
    // The fields are filled after the gesture has been handled, so they show the vector's new
    // length and angle. After a release the remembered vector is already gone and this call does
    // nothing.
    STYCORNER_UI_follow_dragged_handle(data);
    if (data->dialog != nullptr) MT_control_menu(data->dialog);
    STYCORNER_UI_update_sensitivities(data);
    return answer;
}

}  // namespace

void STYCORNER_UI_register_drag_filter(STYCORNER_UI_data_t* data) {
    if (data->selection == nullptr) return;
    // The gesture callback finds its data through this pointer, so it is set before the callbacks
    // are registered. The data must outlive the selection's use of them.
    GIT_set_appl_data(data->selection, data);
    GIT_register_drag_filter_cb(data->selection, drag_filter, data);
    GIT_register_gesture_cb(data->selection, gesture_cb);
}

int STYCORNER_UI_selection_cb(STYCORNER_UI_data_t* data) {
    if (data->selection == nullptr || data->corner == nullptr) return 0;
    switch (SEL_ask_gesture(data->selection)) {
        case GIT_GESTURE_BEGIN_DRAG: drag_start(data); return 0;
        case GIT_GESTURE_DRAG:
        case GIT_GESTURE_SNAP_DRAG: return drag_move(data);
        case GIT_GESTURE_END_DRAG:
        case GIT_GESTURE_SNAP_END_DRAG:
            // One last move takes in the release position before the gesture is closed. Its answer
            // is dropped, so drag_end runs even if that move was refused.
            drag_move(data);
            drag_end(data);
            return 0;
        case GIT_GESTURE_SELECT: pick(data); return 0;
        case GIT_GESTURE_DESELECT:
        case GIT_GESTURE_POSITION: clear(data); return 0;
        default: return 0;
    }
}

void STYCORNER_UI_follow_dragged_handle(STYCORNER_UI_data_t* data) {
    Norvik::DYNVEC* v = data->handle_slots[STYCORNER_SLOT_DRAGGED_VECTOR].vector;
    if (v == nullptr || data->corner == nullptr) return;
    const double chord = STYCORNER_UI_chord(data);
    // Every value below is a ratio to the chord, so a chord of practically zero length leaves the
    // fields as they are.
    if (chord <= 1e-10) return;
    double angle = 0;
    const double length = read_length(v, &angle);
    char text[64];
    if (data->corner->shapes[control(data)].mode == 0) {
        // A length of 5 on a chord of 20 shows as 25.000000 percent, and an angle of 90 shows as a
        // skew of 50.000000. These texts are not rounded to whole percent as the record's values
        // are.
        std::snprintf(text, sizeof text, "%6.6lf", length / chord * 100);
        STYCORNER_UI_set_item_text(data, STYCORNER_ITEM_DEPTH, text);
        std::snprintf(text, sizeof text, "%6.6lf", angle * kSkewPercent);
        STYCORNER_UI_set_item_text(data, STYCORNER_ITEM_SKEW, text);
        return;
    }
    const bool first = v == data->handle_slots[STYCORNER_UI_slot_of(STYCORNER_HANDLE_TANGENT_1)].vector;
    // Tangent magnitude is counted in thirds of the chord: a length of 10 on a chord of 20 shows
    // as 1.500000.
    std::snprintf(text, sizeof text, "%6.6lf", length * 3 / chord);
    STYCORNER_UI_set_item_text(data, first ? STYCORNER_ITEM_TANGENT_1 : STYCORNER_ITEM_TANGENT_2, text);
}

bool STYCORNER_UI_drag_handle_to(STYCORNER_UI_data_t* data, int kind, DYNVEC_disp_obj_type_t part,
                                 const double point[3]) {
    STYCORNER_data_t* c = data->corner;
    const int curve = control(data);
    for (bool& flag : data->trim_flags) flag = false;
    bool ok = true;
    if (kind == STYCORNER_HANDLE_START || kind == STYCORNER_HANDLE_END) {
        STYCORNER_GWIF_update_handle_pos(data, kind, point);
        // The called function returns nothing; a failed update shows itself only through this
        // flag, which then refuses the drag.
        ok = !data->preview_hidden;
    } else if (kind == STYCORNER_HANDLE_TANGENT_1 || kind == STYCORNER_HANDLE_TANGENT_2) {
        if (curve == STYCORNER_SHAPE_BOTTOM) data->trim_flags[2] = true;
        raise_curve_flags(c, curve, true, false);
        // The vector moves first and its length is read back, so the record follows the vector
        // rather than the raw cursor point.
        drag_vector(data, kind, DYNVEC_TRANSLATE_HANDLE, point);
        const double chord = STYCORNER_UI_chord(data);
        const double length = read_length(data->handle_slots[STYCORNER_UI_slot_of(kind)].vector, nullptr);
        set_mode(c, curve, 1);
        // The magnitude is kept to two decimals: a length of 7 on a chord of 16 gives 1.3125,
        // which rounds to 1.31. On a degenerate chord the old magnitude stays.
        if (chord > 1e-10)
            c->shapes[curve].tangent_magnitude[kind - STYCORNER_HANDLE_TANGENT_1] =
                STYCORNER_get_round_value(std::round(length * (3 / chord) * 100) * 0.01);
        sync_entry(c, curve);
        ok = run_update(data);
        if (ok) move_symbol(data, curve == STYCORNER_SHAPE_BOTTOM ? STYCORNER_HANDLE_BOTTOM_SYMBOL : STYCORNER_HANDLE_TOP_SYMBOL);
        raise_curve_flags(c, curve, false, true);
    } else if (kind == STYCORNER_HANDLE_DEPTH_SKEW) {
        raise_curve_flags(c, curve, true, true);
        drag_vector(data, kind, part == DYNVEC_ROTATE_HANDLE ? DYNVEC_ROTATE_HANDLE : DYNVEC_TRANSLATE_HANDLE, point);
        double angle = 0;
        const double length = read_length(data->handle_slots[STYCORNER_UI_slot_of(kind)].vector, &angle);
        const double chord = STYCORNER_UI_chord(data);
        set_mode(c, curve, 0);
        // Depth is rounded to a whole percent and stored as a fraction: 5 on a chord of 16 is
        // 31.25 percent and becomes 0.31. Skew needs no chord, so it is set even when the depth is
        // not: an angle of 40 gives 22.2 percent and becomes 0.22.
        if (chord > 1e-10) c->shapes[curve].depth = STYCORNER_get_round_value(std::round(length / chord * 100) * 0.01);
        c->shapes[curve].skew = STYCORNER_get_round_value(std::round(angle * kSkewPercent) * 0.01);
        sync_entry(c, curve);
        ok = run_update(data);
        if (ok) move_symbol(data, STYCORNER_HANDLE_TOP_SYMBOL);
        raise_curve_flags(c, curve, false, false);
    } else if (kind == STYCORNER_HANDLE_CONTROL_POINT && curve == STYCORNER_SHAPE_TOP) {
        ok = drag_top_control_point(data, point);
    } else {
        return true;  // the markers, the chord and the symbols do not move
    }
    // The value field is refreshed only after a successful update; the control point has no field
    // to refresh.
    if (ok && kind != STYCORNER_HANDLE_CONTROL_POINT) STYCORNER_update_gwifs(data, true);
    return ok;
}

void STYCORNER_GWIF_update_handle_pos(STYCORNER_UI_data_t* data, int kind, const double point[3]) {
    STYCORNER_data_t* c = data->corner;
    const int curve = control(data);
    const int end = kind == STYCORNER_HANDLE_END ? 1 : 0;
    const bool trim = c->attachment_method == 1;
    if (curve == STYCORNER_SHAPE_BOTTOM) return;  // its ends stay on the blends
    if (curve == STYCORNER_SHAPE_TOP) {
        c->changed[end == 0 ? STYCORNER_CHANGE_TRIM_CURVE_1 : STYCORNER_CHANGE_TRIM_CURVE_2] = true;
        c->changed[STYCORNER_CHANGE_TOP_CURVE] = true;
    }
    c->changed[STYCORNER_CHANGE_ISO_U] = c->changed[STYCORNER_CHANGE_ISO_V] = true;
    c->changed[STYCORNER_CHANGE_SURFACE] = true;
    if (trim) data->trim_flags[end] = true;
    // The placing functions take a writable array, so they work on a copy, and the caller's point
    // is left alone.
    double moved[3] = {point[0], point[1], point[2]};
    int placed = 0;
    if (curve == STYCORNER_SHAPE_TOP) {
        STYCORNER_OPEN_VRTX_s& v = c->open_vertices[end];
        placed = STYCORNER_update_open_vertex(&v, true, moved);
        if (placed == 0) {
            c->trim_curves[end].end_parameter = v.parameter;
            for (int i = 0; i < 3; ++i) c->trim_curves[end].end_point[i] = c->top.end_points[end][i] = moved[i];
        }
    } else {
        // Top and bottom are already dealt with, so the index here is one of the two iso curves.
        // They slide through their own entry and leave the open vertices alone.
        placed = STYCORNER_update_iso_dragpos(&c->iso[curve - STYCORNER_SHAPE_ISO_U], end, true, moved);
    }
    // When the point could not be placed, neither the handle nor the corner is redrawn.
    if (placed != 0) return;
    // The dragged handle is redrawn before the update; the other end, the control point and the
    // chord wait until it succeeds, as they depend on the new curve.
    STYCORNER_UI_update_handle_display(data, kind);
    if (!run_update(data)) {
        // STYCORNER_UI_drag_handle_to reads this to refuse the gesture.
        data->preview_hidden = true;
        return;
    }
    for (const int other : {STYCORNER_HANDLE_START, STYCORNER_HANDLE_END, STYCORNER_HANDLE_CONTROL_POINT,
                            STYCORNER_HANDLE_CHORD})
        STYCORNER_UI_update_handle_display(data, other);
    STYCORNER_UI_create_handle_with_option(data);
    if (curve == STYCORNER_SHAPE_TOP) {
        move_symbol(data, STYCORNER_HANDLE_TOP_SYMBOL);
        move_symbol(data, end == 0 ? STYCORNER_HANDLE_TRIM_1_SYMBOL : STYCORNER_HANDLE_TRIM_2_SYMBOL);
        c->changed[end == 0 ? STYCORNER_CHANGE_TRIM_CURVE_1 : STYCORNER_CHANGE_TRIM_CURVE_2] = false;
        c->changed[STYCORNER_CHANGE_TOP_CURVE] = false;
    }
    c->changed[STYCORNER_CHANGE_ISO_U] = c->changed[STYCORNER_CHANGE_ISO_V] = false;
    c->changed[STYCORNER_CHANGE_SURFACE] = false;
    if (trim) data->trim_flags[end] = false;
}

void STYCORNER_GWIF_update_dyvec_handle(STYCORNER_UI_data_t* data, int kind, DYNVEC_disp_obj_type_t part,
                                        double value) {
    STYCORNER_data_t* c = data->corner;
    const int curve = control(data);
    raise_curve_flags(c, curve, true, true);
    if (kind == STYCORNER_HANDLE_DEPTH_SKEW) {
        // Typed depth and skew are percentages, so 25 is stored as 0.25. The rotate part of the
        // handle carries the skew, any other part the depth.
        if (part == DYNVEC_ROTATE_HANDLE)
            c->shapes[curve].skew = value * 0.01;
        else
            c->shapes[curve].depth = value * 0.01;
        set_mode(c, curve, 0);
        sync_entry(c, curve);
        if (run_update(data)) {
            STYCORNER_UI_update_handle_display(data, kind);
            raise_curve_flags(c, curve, false, true);
        }
    } else {
        set_mode(c, curve, 1);
        // The typed magnitude is stored unscaled and unrounded. The kind must be one of the two
        // tangents, since the difference is used as an index of 0 or 1.
        c->shapes[curve].tangent_magnitude[kind - STYCORNER_HANDLE_TANGENT_1] = value;
        sync_entry(c, curve);
        if (run_update(data)) {
            STYCORNER_UI_update_handle_display(data, kind);
            raise_curve_flags(c, curve, false, true);
        }
    }
    // This comes after the branches because raise_curve_flags leaves the surface flag up when the
    // update succeeds.
    c->changed[STYCORNER_CHANGE_SURFACE] = false;
}

int STYCORNER_UI_show_symbols_item_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    // The setting is stored before the corner is checked, so the choice is kept even when there
    // are no symbols to change yet.
    data->settings->show_symbols = value->integer;
    if (data->corner == nullptr) return 1;
    for (int kind = STYCORNER_HANDLE_TOP_SYMBOL; kind <= STYCORNER_HANDLE_TRIM_2_SYMBOL; ++kind) {
        // Symbols are hidden when switched off or while no preview is active. Otherwise an
        // existing one is redrawn and one is created just for an empty slot, so switching on again
        // does not make duplicates.
        if (value->integer == 0 || !data->preview_active)
            STYCORNER_UI_display_handle(data, kind, false);
        else if (data->handle_slots[STYCORNER_UI_slot_of(kind)].object != NULL_TAG)
            STYCORNER_UI_update_handle_display(data, kind);
        else
            STYCORNER_UI_create_handle(data, kind);
    }
    return 1;
}
