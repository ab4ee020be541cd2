// Styled blend gestures in the preview step: picks, drags, double clicks and
// hovering over the handles, each gesture handed to its action by one
// table; the status-line hints a handle gives under the cursor, the flips of
// the wall normals and the center curve by double click, and the status
// line's host texts of error codes.
#include <algorithm>
#include <iterator>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_drag.h"

namespace {

// The one process-wide gesture state: whether the drag under way continues
// a pick (the handle then stays picked, with its field, after the drag).
struct GestureModule {
    bool drag_continues_pick = false;
};

// A function-local static, so the flag outlives a single callback and is shared by the sessions of
// the process. drag_end has to clear it for the next drag.
GestureModule& module() {
    static GestureModule m;
    return m;
}

// Null while there is no interaction data. STYBLD_extended_gesture_cb tests this before it
// dispatches, so the actions in its table may dereference data->interact.
QJUI_selection_s* selection_of(STYBLD_data_s* data) {
    return data->interact != nullptr ? data->interact->selection : nullptr;
}

// The direction handle (0 wall 1, 1 wall 2, 2 center curve) an object is
// part of, -1 for none.
int direction_handle_of(const STYBLD_data_s* data, tag_t object) {
    if (object == NULL_TAG || !DYNVEC_is_owner(object)) return -1;
    // The handle is recognised by the client pointer kept with its display object. A null pointer
    // is refused, since it would otherwise match a slot that holds no handle.
    const void* client = DYNVEC_get_client_data_by_object(object);
    for (int i = 0; i < 3; ++i)
        if (client != nullptr && client == data->interact->direction_handles[i]) return i;
    return -1;
}

void single_pick(STYBLD_data_s* data) {
    QJUI_selection_s* selection = selection_of(data);
    // While a double-click candidate is pending the single pick gives way: the request goes to the
    // selection and nothing is picked here.
    if (GIT_ask_dbclick_candidate(selection) != NULL_TAG) {
        GIT_request_canceled_dbclick(selection);
        STYBLD_UI__trace("Deffered DBCK at QJUI_SELECT_SINGLE\n");
        return;
    }
    STYBLD_select_handle(data);
}

void preselect(STYBLD_data_s* data) {
    GIT_pick_s pick{};
    if (GIT_ask_gesture_data(selection_of(data), &pick) == 0 && pick.object != NULL_TAG)
        STYBLD_show_preselect_status(data, pick.object);
}

void drag_start(STYBLD_data_s* data) {
    QJUI_selection_s* selection = selection_of(data);
    const STYBLD_interact_s* in = data->interact;
    const tag_t handle = GIT_ask_drag_handle(selection), object = GIT_ask_drag_object(selection);
    // Compared before STYBLD_begin_handle_drag runs, against what an earlier pick left.
    // Deselecting zeroes both fields, so the null tests keep an empty drag from matching an empty
    // pick.
    if ((handle != NULL_TAG && handle == in->drag_handle) || (object != NULL_TAG && object == in->selected_object))
        module().drag_continues_pick = true;
    STYBLD_begin_handle_drag(data);
}

void drag_step(STYBLD_data_s* data) {
    GIT_pick_s pick{};
    // The cursor is passed as not snapped, so STYBLD_drag_handle moves it into the drag plane. A
    // failed query skips the step.
    if (GIT_ask_gesture_data(selection_of(data), &pick) == 0) STYBLD_drag_handle(data, pick.model, false);
}

void drag_end(STYBLD_data_s* data) {
    // The drag is finished before the deselect clears the active handle, and the flag is reset
    // last because the test in between needs it.
    STYBLD_end_handle_drag(data);
    if (!module().drag_continues_pick) STYBLD_UI__deselect_handle(data);
    module().drag_continues_pick = false;
}

using GestureAction = void (*)(STYBLD_data_s*);
struct GestureRow {
    int gesture;
    GestureAction action;
};
// Both ways of ending a drag lead to drag_end, so the continuation flag is reset in either case. A
// gesture without a row runs no action.
constexpr GestureRow kGestures[] = {
    {GIT_GESTURE_SELECT, single_pick},
    {GIT_GESTURE_DESELECT, STYBLD_UI__deselect_handle},
    {GIT_GESTURE_PRESELECT, preselect},
    {14, preselect},  // the cursor stays over the object
    {GIT_GESTURE_BEGIN_DRAG, drag_start},
    {GIT_GESTURE_DRAG, drag_step},
    {GIT_GESTURE_END_DRAG, drag_end},
    {GIT_GESTURE_SNAP_END_DRAG, drag_end},
    {GIT_GESTURE_SNAP_DRAG, STYBLD_drag_handle_to_snap_point},
    {GIT_GESTURE_SNAP_POSITION, STYBLD_insert_dynamic_handle_at_cursor},
    {GIT_GESTURE_DOUBLE_CLICK, STYBLD_flip_direction_handle},
};

// The status-line hints of the handle parts, first match wins: a kind (0
// any), a position (-1 any, -2 an end node), a part (-1 any) and the text.
struct HintRow {
    int kind;
    int position;
    int part;
    const char* hint;
};
constexpr int kAny = -1, kEnd = -2;
// The order matters. A trim handle has position -1, which kEnd accepts, so without the first row
// its origin would be announced as a change of shape control type.
constexpr HintRow kHints[] = {
    {STYBLD_HANDLE_TRIM_BLEND, kAny, kAny, "Trim adjacent blend"},
    {0, STYBLD_POSITION_MIDDLE, DYNVEC_ORIGIN_HANDLE, "Change position"},
    {0, kEnd, DYNVEC_ORIGIN_HANDLE, "Change shape control type"},
    {0, kAny, DYNVEC_TRANSLATE_HANDLE, "Change radius"},
    {0, kAny, DYNVEC_ANGLE_ARC, "Change radius"},
    {STYBLD_HANDLE_SLOPE, kAny, DYNVEC_ROTATE_HANDLE, "Change slope"},
    {STYBLD_HANDLE_SKEW, kAny, DYNVEC_ROTATE_HANDLE, "Change skew"},
};

// Null when no row fits, for example for the rotate handle of a depth node; the caller then leaves
// the status line as it is.
const char* handle_hint(const STYBLD_handle_set_s* node, int position, int part) {
    for (const HintRow& row : kHints) {
        if (row.kind != 0 && row.kind != node->kind) continue;
        // kEnd accepts each position except the middle, so its test is the reverse of an exact
        // match.
        if (row.position == kEnd ? position == STYBLD_POSITION_MIDDLE : row.position != kAny && row.position != position)
            continue;
        if (row.part != kAny && row.part != part) continue;
        return row.hint;
    }
    return nullptr;
}

}  // namespace

int STYBLD_extended_gesture_cb(STYBLD_data_s* data) {
    QJUI_selection_s* selection = data != nullptr ? selection_of(data) : nullptr;
    if (selection == nullptr) return 0;
    const int gesture = SEL_ask_gesture(selection);
    for (const GestureRow& row : kGestures)
        if (row.gesture == gesture) row.action(data);
    // Reached for gestures without a row as well.
    DISP_OBJ_make_display_current();
    return 0;
}

void STYBLD_UI__deselect_handle(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    if (in == nullptr) return;
    STYBLD_UI__clear_preview_selection(data);
    STYBLD_UI__clear_active_handle(data);
    // With both tags zero, drag_start takes the next drag as one that continues no pick, and
    // drag_end then deselects again.
    in->drag_handle = in->selected_object = 0;
    STYBLD_hide_value_field(data);
}

void STYBLD__print_status_msg(int code) { mtStatusAreaImmediate(code != 0 ? ERROR_decode(code) : ""); }

void STYBLD_show_preselect_status(STYBLD_data_s* data, tag_t object) {
    const STYBLD_interact_s* in = data->interact;
    if (in == nullptr || object == NULL_TAG) return;
    const char* hint = nullptr;
    // The continuity sets and direction handles are tested first; only an object that is neither
    // goes through the search for a node.
    if (object == in->continuity_sets[0].objects[1] || object == in->continuity_sets[1].objects[1]) {
        hint = "Change blend property";
    } else if (const int d = direction_handle_of(data, object); d >= 0) {
        hint = d < 2 ? "Change face normal" : "Change center curve direction";
    } else {
        STYBLD_handle_set_s* node = nullptr;
        Norvik::DYNVEC* vector = nullptr;
        int position = -1, part = 0;
        if (STYBLD_get_handle_type_by_eid(data, object, &node, &position, nullptr, &vector, &part))
            hint = handle_hint(node, position, part);
    }
    if (hint != nullptr) mtStatusArea(nat110(hint));
}

// The step's selection is read, filtered, cleared and set again: {A, B, C} without B is stored as
// {A, C}. Without a dialog or a readable array nothing changes.
void STYBLD_remove_from_selection(STYBLD_data_s* data, tag_t object) {
    DLG_cb_data_s* dialog = STYBLD_UI__dialog(data);
    tag_t* held = nullptr;
    int count = 0;
    if (dialog == nullptr || MT_steps_ask_selected_array(dialog, data->step, &held, &count) != 0) return;
    std::vector<tag_t> kept;
    {
        // The array handed out by the dialog is released here, even if growing the vector throws.
        // A negative count is read as an empty array.
        brevel::ScopeExit free_held([held] { SM_free(held); });
        std::copy_if(held, held + std::max(count, 0), std::back_inserter(kept), [object](tag_t t) { return t != object; });
    }
    MT_steps_clear_selected_array(dialog, data->step);
    // If the object was the only one held, the clear alone gives the right result.
    if (!kept.empty()) MT_steps_set_selected_array(dialog, data->step, static_cast<int>(kept.size()), kept.data());
}

void STYBLD_flip_direction_handle(STYBLD_data_s* data) {
    // The object comes from the double click itself, not from the current pick; one that is no
    // direction handle is ignored.
    const tag_t object = GIT_ask_dbclick_tag(selection_of(data));
    const int d = direction_handle_of(data, object);
    if (d < 0) return;
    STYBLD_parms_s* p = data->parms;
    const bool preview_step = data->step == STYBLD_STEP_PREVIEW;
    if (d < 2) {
        // The flag and the stored direction are reversed together, since flipping only one would
        // make them disagree.
        p->reverse_normal[d] = p->reverse_normal[d] != 0 ? 0 : 1;
        for (double& x : data->normal_direction[d]) x = -x;
        // Outside the preview step the normal is redrawn at once, and its handle is updated only
        // when the second draw returns 0. In the preview step the drawing is left to the rebuild
        // at the end.
        if (!preview_step) {
            STYBLD_draw_face_normal(data, false);
            if (STYBLD_draw_face_normal(data, true) == 0) STYBLD_update_direction_handle(data, d, true);
        }
        if (CONTEXT_ask_in_context()) data->status_tube1 = STYBLD_STATUS_OUT_OF_DATE;
        // The flipped wall's own tangent curve follows its normal.
        (d == 0 ? data->status_tangent1 : data->status_tangent2) = STYBLD_STATUS_OUT_OF_DATE;
    } else {
        p->reverse_center = p->reverse_center != 0 ? 0 : 1;
        // The session keeps its own copy of the flag, which has to follow each flip.
        data->center_reverse_state = static_cast<std::uint8_t>(p->reverse_center);
        if (!preview_step) {
            STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, true, true);
            STYBLD_update_direction_handle(data, 2, true);
        } else {
            data->status_reverse = STYBLD_STATUS_OUT_OF_DATE;
        }
    }
    // The flipped handle loses its highlight and its place in the selection, so the double click
    // does not leave it picked.
    DSS_HILT_unhighlight_object(object);
    STYBLD_remove_from_selection(data, object);
    // The preview comes after the out-of-date marks above, and the handles after the preview.
    if (preview_step) {
        STYBLD_preview(data);
        STYBLD_show_handles(data);
    }
}
