// Match Edge's selection steps: the table of transitions between the edit
// edge, target, preview and match-direction steps, what each step lets the
// user pick, the choice and validation of the edit edge (a face picked near
// an edge takes that edge), the targets with their age warning and the
// periodic match, the change of matching method and the direction pickers.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "earlier_release/freeform/medge_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/ki_edge.h"
#include "hxeval/evsrf.h"
#include "hxfeature/frec.h"
#include "hxfeature/face_history.h"
#include "hxfeature/feature_names.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/smart_direction.h"
#include "hxmessages/messages.h"
#include "hxmodel/matchedge.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/update_log.h"
#include "hxsteps/edited_list.h"

namespace {

// Gesture masks are sums of bits: 132 is 128 + 4, and 180 adds 32 and 16 to that. Taking
// kNoMultiGestureBits out of the target mask for a datum plane therefore leaves the same 132 the
// edit-edge step uses.
constexpr int kEditEdgeGestureMask = 132;
constexpr int kTargetGestureMask = 180;
constexpr int kDatumPlaneType = 197;
constexpr int kNoMultiGestureBits = 16 | 32;
constexpr int kFaceEntry = 72;
constexpr int kEdgeEntry = 73;
constexpr int kCurveTypes[] = {ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE};
// Numbers by which the dialog's items are addressed when their value or sensitivity is set. Item
// 1, written as a literal further down, shows the current step.
constexpr int kEditPoleItem = 3;
constexpr int kSpecifyItem = 9;
constexpr int kMatchDirectionItem = 10;
constexpr int kPoleDirectionItem = 31;

MEDGE_UI_data_t* data_of(void* client) { return static_cast<MEDGE_UI_data_t*>(client); }

struct StepRow {
    const char* prompt;
};
// Indexed by step number. The last entry has no text because the direction step chooses its prompt
// from the active picker in MEDGE_UI_update_dialog_for_sel_steps.
constexpr StepRow kSteps[] = {{"Select a face near an edge to edit"},
                              {"Select the target objects"},
                              {"Preview"},
                              {nullptr}};

void highlight_targets(MEDGE_UI_data_t* d, bool on) {
    for (tag_t target : d->targets) on ? DSS_HILT_highlight_object(target) : DSS_HILT_unhighlight_object(target);
}

void show_edit_edge(MEDGE_UI_data_t* d) {
    if (d->edit_edge != NULL_TAG && d->parent_face != NULL_TAG) DSS_HILT_highlight_object(d->edit_edge);
}

// MEDGE_UI_configure_selection empties the selection on a step change, so the earlier pick has to
// be put back here. The object restored is the one the user picked: the face if the edge was found
// through it, otherwise the edge itself.
void restore_step0_selection(MEDGE_UI_data_t* d) {
    if (d->edit_edge == NULL_TAG || d->parent_face == NULL_TAG) return;
    const tag_t object = d->picked_via_face ? d->parent_face : d->edit_edge;
    SEL_list_p list = SEL_ask_list(d->selection);
    if (list != nullptr) {
        brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        // The lookup keeps the object from being listed twice. The list obtained above is freed by
        // the scope guard after it has replaced the selection's contents.
        if (SEL_find_in_list(list, object) < 0) SEL_add_tag_to_list(list, object);
        SEL_replace_list(d->selection, list);
    }
    DSS_HILT_highlight_object(object);
}

void restore_step1_selection(MEDGE_UI_data_t* d) {
    SEL_list_p list = SEL_ask_list(d->selection);
    if (list != nullptr) {
        brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        for (tag_t target : d->targets)
            if (SEL_find_in_list(list, target) < 0) SEL_add_tag_to_list(list, target);
        SEL_replace_list(d->selection, list);
    }
    highlight_targets(d, true);
}

// Undoes enter_preview: the reset data loaded there is invalidated and the animation is ended.
void leave_preview(MEDGE_UI_data_t* d) {
    MEDGE_UI_invalidate_reset_data();
    MEDGE_UI_end_animation(d);
}

void enter_preview(MEDGE_UI_data_t* d) {
    MEDGE_UI_load_reset_data(d);
    DSS_TEMP_erase_temp_display(0);
    if (d->edit_edge != NULL_TAG) DSS_HILT_unhighlight_object(d->edit_edge);
    highlight_targets(d, false);
    // The step must be set before the animation calls, because MEDGE_UI_do_animation returns at
    // once while d->step is anything but Preview. Waiting for the caller to set it would leave the
    // preview without its first computed surface.
    d->step = MEDGE_STEP_PREVIEW;
    MEDGE_UI_begin_animation(d);
    MEDGE_UI_do_animation(d, true);
}

void erase() { DSS_TEMP_erase_temp_display(0); }

// The transition table, steps counted from 0 here.
struct TransitionRow {
    // Steps run from 0 here while the function names count from 1, so the pair 0, 3 belongs to
    // MEDGE_UI_transition_1_to_4. enters_preview tells the step change that the function has
    // already run the animation.
    int from, to;
    MEDGE_UI_transition_fn_t run;
    bool enters_preview;
};
// Holds one row for each ordered pair of different steps, twelve for the four steps. A step paired
// with itself has no row, so callers deal with that case themselves.
const TransitionRow kTransitions[] = {
    {0, 1, &MEDGE_UI_transition_1_to_2, false}, {1, 0, &MEDGE_UI_transition_2_to_1, false},
    {0, 3, &MEDGE_UI_transition_1_to_4, false}, {3, 0, &MEDGE_UI_transition_4_to_1, false},
    {0, 2, &MEDGE_UI_transition_1_to_3, true},  {1, 2, &MEDGE_UI_transition_2_to_3, true},
    {3, 2, &MEDGE_UI_transition_4_to_3, true},  {2, 0, &MEDGE_UI_transition_3_to_1, false},
    {1, 3, &MEDGE_UI_transition_2_to_4, false}, {3, 1, &MEDGE_UI_transition_4_to_2, false},
    {2, 1, &MEDGE_UI_transition_3_to_2, false}, {2, 3, &MEDGE_UI_transition_3_to_4, false},
};

const TransitionRow* transition_row(int from, int to) {
    for (const TransitionRow& row : kTransitions)
        if (row.from == from && row.to == to) return &row;
    return nullptr;
}

void configure_target_selection(MEDGE_UI_data_t* d);

// The gestures of the edit-edge step.
int edit_edge_gesture_cb(void* client, QJUI_selection_s* selection) {
    MEDGE_UI_data_t* d = data_of(client);
    const int gesture = SEL_ask_gesture(selection);
    if (gesture == GIT_GESTURE_SELECT) {
        int count = 0;
        tag_t* objects = nullptr;
        GIT_ask_gesture_objects(selection, &count, &objects);
        // When a gesture brings several objects the last one becomes the edit edge candidate. Its
        // tag is copied out before the array is freed, and an empty gesture loads nothing.
        const tag_t last = objects != nullptr && count > 0 ? objects[count - 1] : NULL_TAG;
        SM_free(objects);
        if (last != NULL_TAG) MEDGE_UI_load_edit_edge(last, NULL_TAG, d);
    } else if (gesture == GIT_GESTURE_DESELECT) {
        int count = 0;
        tag_t* objects = nullptr;
        GIT_ask_gesture_objects(selection, &count, &objects);
        bool ours = false;
        // A deselection counts only if it includes the current parent face or edit edge; otherwise
        // the edge data stays as it is.
        for (int i = 0; i < count; ++i) ours = ours || objects[i] == d->parent_face || objects[i] == d->edit_edge;
        SM_free(objects);
        if (ours) {
            // Highlights and the edited-list entry are removed while the tags are still known,
            // since the assignments below reset them to NULL_TAG.
            if (d->edit_edge != NULL_TAG) DSS_HILT_unhighlight_object(d->edit_edge);
            if (d->parent_face != NULL_TAG) DSS_HILT_unhighlight_object(d->parent_face);
            EDITED_LIST_remove_from_list(0, d->parent_face);
            d->edge_side = 0;
            d->edge_info = 0;
            d->edit_edge = d->parent_face = d->parent_kernel_face = NULL_TAG;
            MEDGE_UI_release_parent_surface(d);
            d->parent_feature = nullptr;
            MEDGE_UI_update_edit_face_handles(d, false);
            MEDGE_UI_reset_deviations(d);
        }
    }
    MEDGE_UI_update_dialog_navigation(d);
    return 0;
}

// Copies the gesture's tags into a vector so that the allocated array can be freed here and
// callers own nothing. A null array or a negative count gives an empty vector.
std::vector<tag_t> gesture_objects(QJUI_selection_s* selection) {
    int count = 0;
    tag_t* objects = nullptr;
    GIT_ask_gesture_objects(selection, &count, &objects);
    std::vector<tag_t> out(objects, objects + (objects != nullptr ? std::max(count, 0) : 0));
    SM_free(objects);
    return out;
}

int target_gesture_cb(void* client, QJUI_selection_s* selection) {
    MEDGE_UI_target_picked(data_of(client), SEL_ask_gesture(selection), gesture_objects(selection));
    return 0;
}

void configure_target_selection(MEDGE_UI_data_t* d) {
    QJUI_selection_s* s = d->selection;
    GIT_register_gesture_cb(s, &target_gesture_cb);
    SEL_set_filter_proc(s, &MEDGE_UI_target_filter_cb, d);
    GIT_set_gesture_mask(s, kTargetGestureMask);
    // All types are switched off first, so that what an earlier step or matching method enabled
    // does not remain selectable; the switch then enables just what the current method accepts.
    SEL_disable_all_types(&s->type_filter);
    switch (d->options->method) {
    case MEDGE_EDGE_TO_EDGE: {
        const int entries[] = {kEdgeEntry};
        SEL_enable_rm_subtypes(s, 1, entries);
        break;
    }
    case MEDGE_EDGE_TO_FACE: {
        const int entries[] = {kFaceEntry};
        SEL_enable_rm_subtypes(s, 1, entries);
        break;
    }
    case MEDGE_EDGE_TO_CURVE: SEL_enable_rm_types(s, 4, kCurveTypes); break;
    // Datum plane matching drops the two extra gesture bits from the mask set above, so this must
    // come after GIT_set_gesture_mask.
    default: {
        const int types[] = {kDatumPlaneType};
        SEL_enable_rm_types(s, 1, types);
        GIT_remove_gesture_bits(s, kNoMultiGestureBits);
        break;
    }
    }
    SEL_set_object_selection(s, 0);
}

// Picks the default action from the state: OK while there is no edit edge, OK with 1 or 0 in
// Preview depending on create mode, and action 1 with 2 in the remaining steps. It reads d->step,
// so callers set the step first.
void set_default_action(MEDGE_UI_data_t* d) {
    if (d->dialog == nullptr) return;
    if (d->edit_edge == NULL_TAG) MT_set_default_action(d->dialog, MT_OK_RESPONSE, 0);
    else if (d->step == MEDGE_STEP_PREVIEW) MT_set_default_action(d->dialog, MT_OK_RESPONSE, d->create_mode ? 1 : 0);
    else MT_set_default_action(d->dialog, 1, 2);
}

}  // namespace

void MEDGE_UI_transition_1_to_2(MEDGE_UI_data_t* d) { erase(), show_edit_edge(d), restore_step1_selection(d); }
void MEDGE_UI_transition_2_to_1(MEDGE_UI_data_t* d) { erase(), restore_step0_selection(d); }
void MEDGE_UI_transition_1_to_4(MEDGE_UI_data_t* d) { erase(), show_edit_edge(d), erase(); }
void MEDGE_UI_transition_4_to_1(MEDGE_UI_data_t* d) { erase(), restore_step0_selection(d); }
void MEDGE_UI_transition_1_to_3(MEDGE_UI_data_t* d) { erase(), enter_preview(d); }
void MEDGE_UI_transition_2_to_3(MEDGE_UI_data_t* d) { erase(), enter_preview(d); }
void MEDGE_UI_transition_4_to_3(MEDGE_UI_data_t* d) { erase(), enter_preview(d); }
// The preview is ended before the selection is restored, so the face or edge is highlighted after
// the animation is gone.
void MEDGE_UI_transition_3_to_1(MEDGE_UI_data_t* d) { erase(), leave_preview(d), restore_step0_selection(d); }
void MEDGE_UI_transition_2_to_4(MEDGE_UI_data_t* d) { erase(), show_edit_edge(d), erase(); }
void MEDGE_UI_transition_4_to_2(MEDGE_UI_data_t* d) { erase(), show_edit_edge(d), restore_step1_selection(d); }
void MEDGE_UI_transition_3_to_2(MEDGE_UI_data_t* d) {
    erase(), leave_preview(d), show_edit_edge(d), restore_step1_selection(d);
}
void MEDGE_UI_transition_3_to_4(MEDGE_UI_data_t* d) { erase(), leave_preview(d), show_edit_edge(d), erase(); }

// Returns null when the table has no row for the pair, as for two equal steps, so the result must
// be tested before it is called.
MEDGE_UI_transition_fn_t MEDGE_UI_transition_i_to_j(int from, int to) {
    const TransitionRow* row = transition_row(from, to);
    return row != nullptr ? row->run : nullptr;
}

bool MEDGE_UI_transition_enters_preview(int from, int to) {
    const TransitionRow* row = transition_row(from, to);
    return row != nullptr && row->enters_preview;
}

// Expects options->step to hold the new step already while d->step still holds the old one:
// MEDGE_UI_configure_selection reads the former, and the transition is looked up from the latter.
// Selection is configured first because it clears the list that the transition functions refill.
void MEDGE_UI_manage_selection_step_change(MEDGE_UI_data_t* d, int step) {
    mtStatusArea("");
    MEDGE_UI_configure_selection(d);
    const int from = d->step;
    bool entered = false;
    // Going from the direction step to Preview also ends direction specification, so both the
    // option and its dialog item are switched off.
    if (from == MEDGE_STEP_DIRECTION && step == MEDGE_STEP_PREVIEW) {
        d->options->specify_direction = 0;
        MEDGE_UI_set_item(d, kSpecifyItem, 0);
    }
    // Staying in Preview means a recompute, since there is no transition from a step to itself.
    // Staying in another step runs nothing here, though the dialog is still refreshed below.
    if (from == step) {
        if (step == MEDGE_STEP_PREVIEW) {
            MEDGE_UI_do_animation(d, true);
            entered = true;
        }
    } else if (MEDGE_UI_transition_fn_t run = MEDGE_UI_transition_i_to_j(from, step)) {
        run(d);
        entered = MEDGE_UI_transition_enters_preview(from, step);
    }
    // Set after the transition has used the old step and before the dialog update, which copies
    // d->step back into the options.
    d->step = step;
    MEDGE_UI_update_dialog_for_sel_steps(d);
    MEDGE_UI_update_boundary_options(d);
    set_default_action(d);
    MEDGE_UI_draw_vectors(d, false);
    // A preview just entered or recomputed refreshes the handles from MEDGE_UI_do_animation, so
    // they are updated here just for the other steps.
    if (d->edit_edge != NULL_TAG && !entered) {
        MEDGE_UI_update_edit_face_handles(d, true);
        return;
    }
    // Must follow MEDGE_UI_update_dialog_for_sel_steps, which may have enabled this item on the
    // strength of the step alone. Without a result surface there are no poles to edit.
    if (entered && d->result_surface == nullptr) MEDGE_UI_set_item_sensitivity(d, kEditPoleItem, false);
}

// Sets up selection for options->step, not d->step, so callers store the new step in the options
// beforehand. It also leaves the selection list empty; the restore functions put earlier picks
// back.
void MEDGE_UI_configure_selection(MEDGE_UI_data_t* d) {
    QJUI_selection_s* s = d->selection;
    SEL_clear_list(s);
    GIT_set_snap_toolbar(s, 0);
    const int step = d->options->step;
    // Outside the direction step neither direction picker may stay active, so both frames are
    // released and both flags cleared.
    if (step <= MEDGE_STEP_PREVIEW) {
        if (d->match_direction_frame != nullptr) UI_DIRR_deactivate_selection(d->match_direction_frame);
        if (d->pole_direction_frame != nullptr) UI_DIRR_deactivate_selection(d->pole_direction_frame);
        d->match_direction_active = d->pole_direction_active = 0;
    }
    switch (step) {
    case MEDGE_STEP_EDIT_EDGE: {
        GIT_register_gesture_cb(s, &edit_edge_gesture_cb);
        SEL_set_filter_proc(s, &MEDGE_UI_edit_edge_filter_cb, d);
        GIT_set_gesture_mask(s, kEditEdgeGestureMask);
        SEL_disable_all_types(&s->type_filter);
        const int entries[] = {kFaceEntry, kEdgeEntry};
        SEL_enable_rm_subtypes(s, 2, entries);
        SEL_set_object_selection(s, 0);
        break;
    }
    case MEDGE_STEP_TARGETS: configure_target_selection(d); break;
    case MEDGE_STEP_PREVIEW: MEDGE_UI_cofig_sel_for_preview(d); break;
    default:
        // The caller must have set one of the two flags before this step is configured. The match
        // direction is looked at first, and with both flags clear neither picker is started. The
        // other picker is deactivated before the chosen one is activated, so the two do not
        // compete for the selection.
        if (d->match_direction_active) {
            if (d->pole_direction_frame != nullptr) UI_DIRR_deactivate_selection(d->pole_direction_frame);
            if (d->match_direction_frame != nullptr) {
                UI_DIRR_set_method(d->match_direction_frame, 0);
                UI_DIRR_activate_selection(d->dialog, d->match_direction_frame, "Define direction vector",
                                           &MEDGE_UI_match_direction_cb);
            }
        } else if (d->pole_direction_active) {
            if (d->match_direction_frame != nullptr) UI_DIRR_deactivate_selection(d->match_direction_frame);
            if (d->pole_direction_frame != nullptr) {
                UI_DIRR_set_method(d->pole_direction_frame, 0);
                UI_DIRR_activate_selection(d->dialog, d->pole_direction_frame, "Define direction vector",
                                           &MEDGE_UI_pole_direction_cb);
            }
        }
        break;
    }
}

// Accepts every object that reaches it; the narrowing to faces and edges comes from the type
// filter set in MEDGE_UI_configure_selection.
int MEDGE_UI_edit_edge_filter_cb(tag_t, QJUI_selection_s*, void*) { return 1; }

int MEDGE_UI_step_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    MEDGE_UI_data_t* d = data_of(client);
    const int step = value->integer;
    if (step == d->step) return 1;
    // If the pole editing state cannot be left, the step change is dropped, and the option and the
    // dialog's step item are put back to the current step.
    if (!MEDGE_UI_exit_edit_pole_state(d, false)) {
        d->options->step = d->step;
        MEDGE_UI_set_item(d, 1, d->step);
        return 1;
    }
    if (d->step == MEDGE_STEP_DIRECTION) d->options->step = step;
    else MEDGE_UI_read_dialog_values(d);
    // Stored after the dialog values are read, so that the requested step stands whatever the read
    // left in the options. MEDGE_UI_manage_selection_step_change relies on it.
    d->options->step = step;
    MEDGE_UI_manage_selection_step_change(d, step);
    return 1;
}

int MEDGE_UI_specify_direction_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    MEDGE_UI_data_t* d = data_of(client);
    MEDGE_UI_read_dialog_values(d);
    if (d->options->specify_direction) {
        d->options->step = MEDGE_STEP_DIRECTION;
        // The flags are set before the step change because MEDGE_UI_configure_selection uses them
        // to choose which picker to start.
        d->match_direction_active = 1;
        d->pole_direction_active = 0;
        MEDGE_UI_manage_selection_step_change(d, MEDGE_STEP_DIRECTION);
        return 1;
    }
    // Switching the option off leads to Preview from whichever step is current. The options get
    // the new step first, as the selection setup reads it there, while d->step keeps the old one
    // until the transition has been looked up.
    d->options->step = MEDGE_STEP_PREVIEW;
    d->match_direction_active = d->pole_direction_active = 0;
    mtStatusArea("");
    MEDGE_UI_configure_selection(d);
    // Already in Preview there is no transition to run, so the surface is recomputed instead.
    if (d->step == MEDGE_STEP_PREVIEW) MEDGE_UI_do_animation(d, true);
    else if (MEDGE_UI_transition_fn_t run = MEDGE_UI_transition_i_to_j(d->step, MEDGE_STEP_PREVIEW)) run(d);
    d->step = MEDGE_STEP_PREVIEW;
    MEDGE_UI_update_dialog_for_sel_steps(d);
    MEDGE_UI_update_boundary_options(d);
    set_default_action(d);
    MEDGE_UI_draw_vectors(d, false);
    if (d->result_surface == nullptr) MEDGE_UI_set_item_sensitivity(d, kEditPoleItem, false);
    return 1;
}

void MEDGE_UI_match_direction_cb(void* client, tag_t direction) {
    MEDGE_UI_data_t* d = data_of(client);
    if (direction == NULL_TAG) return;
    // The direction being replaced is logged for deletion before its tag is overwritten, because d
    // holds the tag used to find it. A null pick returns earlier and keeps the present direction.
    if (d->match_direction != NULL_TAG) UPDATE_log_object_to_delete(d->match_direction);
    d->match_direction = direction;
    MEDGE_UI_update_dialog_navigation(d);
    MEDGE_UI_draw_vectors(d, true);
}

// Works like the match direction callback, but leaves the dialog's navigation alone and just
// redraws the vectors.
void MEDGE_UI_pole_direction_cb(void* client, tag_t direction) {
    MEDGE_UI_data_t* d = data_of(client);
    if (direction == NULL_TAG) return;
    if (d->pole_direction != NULL_TAG) UPDATE_log_object_to_delete(d->pole_direction);
    d->pole_direction = direction;
    MEDGE_UI_draw_vectors(d, true);
}

// Draws an arrow for each direction that is set. Pass erase_first when a direction has changed, so
// the old arrow goes; pass false to keep other temporary display, such as the U and V labels drawn
// just before.
void MEDGE_UI_draw_vectors(MEDGE_UI_data_t* d, bool erase_first) {
    if (erase_first) DSS_TEMP_erase_temp_display(0);
    for (tag_t direction : {d->match_direction, d->pole_direction}) {
        if (direction == NULL_TAG) continue;
        double point[3] = {}, vector[3] = {};
        // A direction whose point or vector cannot be obtained is skipped, and the other one is
        // still drawn.
        if (DIRR_ask_point(direction, point) != 0 || DIRR_ask_direction(direction, vector) != 0) continue;
        const double length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
        // Scales the vector to unit length: 3, 0, 4 has length 5 and becomes 0.6, 0, 0.8. A vector
        // shorter than 1e-10 is left as it is, to avoid dividing by almost zero.
        if (length >= 1e-10)
            for (double& v : vector) v /= length;
        DSS_TEMP_view_spec_s spec{};
        DSS_TEMP_get_view_spec_from_opt(0, &spec);
        DSS_TEMP_display_simple_conehead(&spec, 0, point, vector, 1);
    }
}

void MEDGE_UI_update_dialog_for_sel_steps(MEDGE_UI_data_t* d) {
    MEDGE_UI_options_t& o = *d->options;
    o.step = d->step;
    // Starts from all steps available, then takes away the edit edge step outside create mode and
    // Preview while no edge is chosen. The options are filled in even when there is no dialog.
    for (unsigned char& s : o.step_sensitivity) s = 1;
    if (!d->create_mode) o.step_sensitivity[MEDGE_STEP_EDIT_EDGE] = 0;
    if (d->edit_edge == NULL_TAG) o.step_sensitivity[MEDGE_STEP_PREVIEW] = 0;
    if (d->dialog == nullptr) return;
    // Covers the edit edge, target and preview steps; the direction step is reached through the
    // specify-direction item instead.
    for (int step = 0; step < 3; ++step)
        mtChangeSensWithinItem(d->dialog, 1, step, o.step_sensitivity[step] != 0);
    // A separate direction can be specified just for edge and curve targets, and not for a
    // periodic match.
    MEDGE_UI_set_item_sensitivity(d, kSpecifyItem, o.method != MEDGE_EDGE_TO_FACE && o.method != MEDGE_EDGE_TO_DATUM &&
                                                       !d->periodic);
    MEDGE_UI_set_item_sensitivity(d, kEditPoleItem, d->step == MEDGE_STEP_PREVIEW && !MEDGE_UI_associative_output());
    if (d->step == MEDGE_STEP_DIRECTION) {
        mtPromptArea(d->match_direction_active ? "Specify match direction." : "Specify pole movement direction.");
        // One of the two direction items is enabled, matching the picker that is active; outside
        // the direction step both are disabled.
        MEDGE_UI_set_item_sensitivity(d, kMatchDirectionItem, d->match_direction_active != 0);
        MEDGE_UI_set_item_sensitivity(d, kPoleDirectionItem, d->match_direction_active == 0);
    } else {
        mtPromptArea(kSteps[d->step].prompt);
        MEDGE_UI_set_item_sensitivity(d, kMatchDirectionItem, false);
        MEDGE_UI_set_item_sensitivity(d, kPoleDirectionItem, false);
    }
    MEDGE_UI_set_item(d, 1, d->step);
}

// Call after the edit edge or a direction changes. Navigation buttons 0 and 1 are usable just
// while an edit edge exists, and the default action is chosen again because it depends on that
// edge too.
void MEDGE_UI_update_dialog_navigation(MEDGE_UI_data_t* d) {
    MEDGE_UI_update_dialog_for_sel_steps(d);
    if (d->dialog != nullptr) {
        mtChangeNavButtonSensitivity(d->dialog, 0, d->edit_edge != NULL_TAG);
        mtChangeNavButtonSensitivity(d->dialog, 1, d->edit_edge != NULL_TAG);
    }
    set_default_action(d);
    MEDGE_UI_update_items(d);
}
