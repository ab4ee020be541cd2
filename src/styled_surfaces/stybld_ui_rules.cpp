// Styled blend dialog rules: which steps a blend method has, which items a
// step shows, the choices a radius constraint, adjacent blends or a single
// wall control allow, how the current control's transition values are
// shown, the default settings, settings taken from another styled blend, and
// the gesture set-ups of the steps.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "handles/handle_client.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_drag.h"

namespace {

// Keeps the dialog's items in agreement with the blend's parameters and inputs. The functions read
// STYBLD_data_s and its parms, correct a setting that the present combination rules out, and then
// write the value, sensitivity or visibility of the items concerned. Several of them touch the
// same items, so the last call decides what the user sees. Control values live three times: as
// numbers, as texts per control, and as control_texts for the items on display, and the helpers at
// the top keep these together. The gesture set-ups register filters that let nothing but the
// blend's own handles be dragged or double-clicked.
constexpr int kStepGestureMask = 66996;
constexpr int kPreviewGestureMask = 25789828;
constexpr int kHandleOwner = 34;

// Six decimals, so 10 becomes "10.000000"; the buffer must hold STYBLD_TEXT_SIZE characters.
void format(double value, char* text) { std::snprintf(text, STYBLD_TEXT_SIZE, "%6.6lf", value); }

// The text is copied as given and not made from the number, so a typed expression or a default
// such as "10.0000" keeps its form. The source text must not be the destination buffer itself,
// since snprintf may not copy between overlapping strings.
void set_value(double& value, char* text, double v, const char* t) {
    value = v;
    std::snprintf(text, STYBLD_TEXT_SIZE, "%s", t);
}

// Null covers both an absent neighbour and one without parameters, so callers need a single test.
STYBLD_parms_s* parms_of_adjacent(const STYBLD_data_s* data, int which) {
    const STYBLD_data_s* adjacent = data->adjacent_data[which];
    return adjacent != nullptr ? adjacent->parms : nullptr;
}

// Items 45-51 and the control texts they show.
constexpr int kValueItemText[] = {0, 1, 2, 4, 5, 6, 7};

// One value shown in an item: formatted, stored as the control's text, labelled.
void show_value(STYBLD_data_s* data, int item, double value, char* stored_text, const char* label) {
    format(value, stored_text);
    STYBLD_parms_s* p = data->parms;
    // The item's distance from STYBLD_ITEM_START picks the table entry, so the item must be one of
    // the seven in that run. Text 3, the slope, is missing from the table: a slope is shown in the
    // peak item and lands in text 2.
    std::snprintf(p->control_texts[kValueItemText[item - STYBLD_ITEM_START]], STYBLD_TEXT_SIZE, "%s", stored_text);
    STYBLD_UI__set_text(data, item, stored_text);
    STYBLD_UI__set_label(data, item, label);
}

bool is_vector_handle(STYBLD_data_s* data, tag_t object) {
    if (!DYNVEC_is_owner(object)) return false;
    const void* client = DYNVEC_get_client_data_by_object(object);
    const STYBLD_interact_s* in = data->interact;
    // A null client is turned away before the search, so it cannot match an empty entry among the
    // direction handles.
    if (in == nullptr || client == nullptr) return false;
    return std::find(std::begin(in->direction_handles), std::end(in->direction_handles), client) !=
           std::end(in->direction_handles);
}

bool is_handle(STYBLD_data_s* data, tag_t object) {
    if (is_vector_handle(data, object)) return true;
    STYBLD_handle_set_s* node = nullptr;
    if (!STYBLD_UI__find_handle(data, object, &node) || node == nullptr) return false;
    // A node with neighbours on both sides counts as a handle whatever was picked of it, and so
    // does kind 4 or 9. An end node gets through only by the test below, which asks which part of
    // its vector was hit.
    if ((node->prev != nullptr && node->next != nullptr) || node->kind == 4 || node->kind == 9) return true;
    // A vector part other than the origin of a node at either end.
    int position = -1, part = 0;
    Norvik::DYNVEC* vector = nullptr;
    return STYBLD_get_handle_type_by_eid(data, object, &node, &position, nullptr, &vector, &part) &&
           vector != nullptr && part != 0;
}

STYBLD_data_s* data_of(void* client) { return static_cast<STYBLD_data_s*>(client); }

logical dbclick_filter(QJUI_selection_s*, tag_t object, void* client) {
    return is_vector_handle(data_of(client), object);
}

logical drag_filter(const GIT_pick_s* pick, void* client, int* answer) {
    *answer = 1;
    STYBLD_data_s* data = data_of(client);
    const tag_t object = pick->object;
    // The cheap ownership test comes first, so objects that cannot be handles are turned away
    // before the handle lists are searched.
    if (DISP_OBJ_ask_owner(object) != kHandleOwner && !DYNVEC_is_owner(object)) return false;
    DISP_OBJ_object_attr_s attr{};
    // The mask asks for the flag alone; an object whose flag is 0, or whose attributes cannot be
    // read, is not draggable.
    attr.mask = DISP_OBJ_ATTR_FLAG;
    if (DISP_OBJ_ask_object_attr(object, &attr) != 0 || attr.flag == 0) return false;
    // The answer becomes 1 for a direction vector and 2 for other handles; a refused pick leaves
    // the 1 set at the start.
    if (!is_handle(data, object)) return false;
    *answer = is_vector_handle(data, object) ? 1 : 2;
    return true;
}

// Does nothing until the dialog has a selection. The filters receive data as their client pointer,
// so the record must outlive their registration on this selection.
void set_gestures(STYBLD_data_s* data, int mask, int snap_toggles) {
    QJUI_selection_s* s = data->interact != nullptr ? data->interact->selection : nullptr;
    if (s == nullptr) return;
    GIT_set_gesture_mask(s, mask);
    GIT_register_drag_filter_cb(s, drag_filter, data);
    GIT_register_dbclick_filter_cb(s, dbclick_filter, data);
    GIT_set_snap_toolbar(s, 1);
    GIT_set_snap_toggles_mask(s, snap_toggles);
    SEL_disable_all_types(&s->type_filter);
}

}  // namespace

// Linked and set are separate tests: this one looks at the link of either neighbour,
// STYBLD_UI__adjacent_set at its edge. The rules below that lock items ask for the link.
bool STYBLD_UI__adjacent_linked(const STYBLD_data_s* data) {
    return data->adjacent[0].link != 0 || data->adjacent[1].link != 0;
}

bool STYBLD_UI__adjacent_set(const STYBLD_data_s* data) {
    return data->adjacent[0].edge != 0 || data->adjacent[1].edge != 0;
}

void STYBLD_UI__set_step_visibility(STYBLD_data_s* data) {
    const int method = data->parms->method;
    DLG_cb_data_s* dialog = STYBLD_UI__dialog(data);
    if (dialog == nullptr) return;
    // The index is the step number. The entries for 7 and 8 are placeholders, overwritten from
    // adjacent_enabled below. With method 1 and no adjacent blends, for example, steps 0, 1, 5, 6
    // and 9 are shown.
    bool visible[10] = {true, true, false, false, false, false, true, true, true, true};
    if (method == 1) visible[5] = true;
    if (method == 2) visible[4] = visible[5] = visible[6] = true;
    if (method == 0) visible[2] = visible[3] = true;
    visible[7] = visible[8] = data->parms->adjacent_enabled != 0;
    for (int step = 0; step < 10; ++step) MT_set_step_visibility(dialog, step, visible[step]);
}

void STYBLD_UI__set_method_items(STYBLD_data_s* data) {
    const int method = data->parms->method;
    STYBLD_UI__item_vis(data, STYBLD_ITEM_TUBE_RADIUS, method == 1);
    STYBLD_UI__item_vis(data, STYBLD_ITEM_TUBE_RADIUS_SEPARATOR, method == 1);
    STYBLD_UI__item_sens(data, STYBLD_ITEM_TUBE, method != 0);
    // This looks at the method alone. STYBLD_UI__set_step_item_sens applies the stricter rule on
    // the spine step, so it has to run after this function to have the last word.
    STYBLD_UI__item_sens(data, STYBLD_ITEM_CENTER_AS_SPINE, method != 0);
}

void STYBLD_UI__set_step_item_sens(STYBLD_data_s* data) {
    const int method = data->parms->method;
    // Either a selected center section or an extended center curve will do as a center.
    const bool center = data->profiles[STYBLD_SECTION_CENTER] != nullptr || data->center_extended_curve != nullptr;
    switch (data->step) {
    case STYBLD_STEP_WALL1:
    case STYBLD_STEP_WALL2: {
        const std::uint32_t sheet = data->step == STYBLD_STEP_WALL1 ? data->wall1_sheet : data->wall2_sheet;
        // Reversing a normal needs the sheet of the wall that belongs to this step, and a method
        // other than 0.
        STYBLD_UI__item_sens(data, STYBLD_ITEM_REVERSE_NORMAL, sheet != 0 && method != 0);
        break;
    }
    case STYBLD_STEP_CENTER: STYBLD_UI__item_sens(data, STYBLD_ITEM_REVERSE_CENTER, center); break;
    case STYBLD_STEP_SPINE:
        // The center can serve as spine only while no spine section has been selected, since a
        // selected one would compete with it.
        STYBLD_UI__item_sens(data, STYBLD_ITEM_CENTER_AS_SPINE,
                             method != 0 && data->profiles[STYBLD_SECTION_SPINE] == nullptr && center);
        break;
    case STYBLD_STEP_PREVIEW:
        STYBLD_UI__item_sens(data, STYBLD_ITEM_REVERSE_BLEND, data->preview_valid != 0);
        break;
    default: break;
    }
}

void STYBLD_UI__show_step_items(STYBLD_data_s* data) {
    constexpr int step_items[] = {STYBLD_ITEM_REVERSE_NORMAL, STYBLD_ITEM_REVERSE_CENTER, STYBLD_ITEM_CENTER_AS_SPINE,
                                  STYBLD_ITEM_BLEND,          STYBLD_ITEM_TUBE,           STYBLD_ITEM_LABELS,
                                  STYBLD_ITEM_SELECT_FEATURE, STYBLD_ITEM_REVERSE_BLEND};
    // Everything is hidden first, so a step has to name just what it shows and nothing stays
    // behind from the step before.
    for (int item : step_items) STYBLD_UI__item_vis(data, item, false);
    switch (data->step) {
    case STYBLD_STEP_WALL1:
    case STYBLD_STEP_WALL2: STYBLD_UI__item_vis(data, STYBLD_ITEM_REVERSE_NORMAL, true); break;
    case STYBLD_STEP_CENTER: STYBLD_UI__item_vis(data, STYBLD_ITEM_REVERSE_CENTER, true); break;
    case STYBLD_STEP_SPINE: STYBLD_UI__item_vis(data, STYBLD_ITEM_CENTER_AS_SPINE, true); break;
    case STYBLD_STEP_PREVIEW:
        for (int item : {STYBLD_ITEM_BLEND, STYBLD_ITEM_TUBE, STYBLD_ITEM_LABELS, STYBLD_ITEM_SELECT_FEATURE,
                         STYBLD_ITEM_REVERSE_BLEND})
            STYBLD_UI__item_vis(data, item, true);
        break;
    default: break;
    }
    // The shown items line up below the steps: one attachment record, whose
    // third member is 5 (and first 1 for the center curve's button).
    DLG_cb_data_s* dialog = STYBLD_UI__dialog(data);
    if (dialog == nullptr) return;
    for (int item : {STYBLD_ITEM_REVERSE_CENTER, STYBLD_ITEM_CENTER_AS_SPINE, STYBLD_ITEM_LABELS,
                     STYBLD_ITEM_SELECT_FEATURE, STYBLD_ITEM_REVERSE_BLEND}) {
        // The center curve's button is attached on its own step alone; the other four are attached
        // on every step, shown or not.
        if (item == STYBLD_ITEM_REVERSE_CENTER && data->step != STYBLD_STEP_CENTER) continue;
        MT_set_attachments(dialog, item, item == STYBLD_ITEM_REVERSE_CENTER ? 1 : 0, 5);
    }
}

// Sensitivity is settled before the items are shown, so an item does not appear first in the state
// left by another step.
void STYBLD_UI__set_step_items(STYBLD_data_s* data) {
    STYBLD_UI__set_step_item_sens(data);
    STYBLD_UI__show_step_items(data);
}

void STYBLD_UI__set_nav_buttons(STYBLD_data_s* data) {
    DLG_cb_data_s* dialog = STYBLD_UI__dialog(data);
    if (dialog == nullptr) return;
    // Buttons 0 and 1 follow the preview's readiness, so call this after preview_valid has been
    // settled; button 2 stays enabled in either case.
    const bool ready = STYBLD_UI__is_preview_ready(data);
    mtChangeNavButtonSensitivity(dialog, 0, ready);
    mtChangeNavButtonSensitivity(dialog, 1, ready);
    mtChangeNavButtonSensitivity(dialog, 2, true);
}

// Each control keeps its own transition, and p->transition mirrors that of the current control.
// All value items are hidden first, so every early return below leaves a complete, smaller set:
// nothing with linked neighbours, the link and transition items for transition 4, and the label as
// well when its values are folded away.
void STYBLD_UI__show_transition_items(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    const int t = p->transitions[c];
    p->transition = t;
    STYBLD_UI__set_int(data, STYBLD_ITEM_TRANSITION, t);
    for (int item : {STYBLD_ITEM_LINK_HANDLES, STYBLD_ITEM_TRANSITION, STYBLD_ITEM_PARAMETER_LABEL})
        STYBLD_UI__item_vis(data, item, false);
    for (int item = STYBLD_ITEM_START; item <= STYBLD_ITEM_PEAK3; ++item) STYBLD_UI__item_vis(data, item, false);
    if (STYBLD_UI__adjacent_linked(data)) return;
    STYBLD_UI__item_vis(data, STYBLD_ITEM_LINK_HANDLES, true);
    STYBLD_UI__item_vis(data, STYBLD_ITEM_TRANSITION, true);
    if (t == 4) return;
    STYBLD_UI__item_vis(data, STYBLD_ITEM_PARAMETER_LABEL, true);
    if (p->show_parameter_label == 0) return;
    // These texts belong to whichever control was shown last. After a change of control,
    // STYBLD_UI__show_transition_values must follow to bring in the new control's values.
    for (int item = STYBLD_ITEM_START; item <= STYBLD_ITEM_POSITION; ++item)
        STYBLD_UI__set_text(data, item, p->control_texts[kValueItemText[item - STYBLD_ITEM_START]]);
    // Controls 0 and 1 have value items only with method 1.
    if (p->method != 1 && (c == 0 || c == 1)) return;
    int last = STYBLD_ITEM_START;
    // The items are consecutive, so the last one sets how many appear. Control 4 has a pair of
    // values for most settings: transition 0 shows two items, 1 shows four, 3 shows six and 2
    // shows seven. Other controls show one, two or four, matching what
    // STYBLD_UI__show_transition_values fills.
    if (c == 4)
        last = t == 2 ? STYBLD_ITEM_PEAK3 : t == 3 ? STYBLD_ITEM_PEAK2 : t == 1 ? STYBLD_ITEM_POSITION : STYBLD_ITEM_END;
    else
        last = t == 0 ? STYBLD_ITEM_START : t == 1 ? STYBLD_ITEM_END : STYBLD_ITEM_POSITION;
    for (int item = STYBLD_ITEM_START; item <= last; ++item) STYBLD_UI__item_vis(data, item, true);
}

// Every shown value replaces its control's stored text by the number
// ("%6.6lf"), so a typed expression reads back as its value (kept as the
// dialog has always done).
int STYBLD_UI__show_transition_values(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    const int t = p->transitions[c];
    // Control 4 keeps its two sets of values in slots 4 and 5, which is why the arrays have more
    // slots than there are control types. Position and slope are common to both sets and come from
    // slot 4. The items are reused under other labels, so "End 1" appears in the peak item.
    if (c == 4) {
        show_value(data, STYBLD_ITEM_START, p->start[4], p->start_text[4], "Start 1");
        show_value(data, STYBLD_ITEM_END, p->start[5], p->start_text[5], "Start 2");
        if (t >= 1 && t <= 3) {
            show_value(data, STYBLD_ITEM_PEAK, p->end[4], p->end_text[4], "End 1");
            show_value(data, STYBLD_ITEM_POSITION, p->end[5], p->end_text[5], "End 2");
        }
        if (t == 2) {
            show_value(data, STYBLD_ITEM_PEAK1, p->peak[4], p->peak_text[4], "Peak 1");
            show_value(data, STYBLD_ITEM_PEAK2, p->peak[5], p->peak_text[5], "Peak 2");
            show_value(data, STYBLD_ITEM_PEAK3, p->position[4], p->position_text[4], "Position");
        } else if (t == 3) {
            show_value(data, STYBLD_ITEM_PEAK1, p->slope[4], p->slope_text[4], "Slope");
            show_value(data, STYBLD_ITEM_PEAK2, p->position[4], p->position_text[4], "Position");
        }
        return 4;
    }
    show_value(data, STYBLD_ITEM_START, p->start[c], p->start_text[c], "Start");
    if (t >= 1 && t <= 3) show_value(data, STYBLD_ITEM_END, p->end[c], p->end_text[c], "End");
    if (t == 2 || t == 3) show_value(data, STYBLD_ITEM_POSITION, p->position[c], p->position_text[c], "Position");
    // Peak and slope share one item, told apart by the label; the transition decides which of the
    // two is stored and shown.
    if (t == 2) show_value(data, STYBLD_ITEM_PEAK, p->peak[c], p->peak_text[c], "Peak");
    if (t == 3) show_value(data, STYBLD_ITEM_PEAK, p->slope[c], p->slope_text[c], "Slope");
    if (c != 0 && c != 1) return c;
    // For controls 0 and 1 the start value is the tube radius, so the radius and its item follow
    // it. The text copied here was just formatted by show_value. Both controls return 0, while the
    // others return their own number.
    set_value(p->tube_radius, p->tube_radius_text, p->start[c], p->start_text[c]);
    STYBLD_UI__set_text(data, STYBLD_ITEM_TUBE_RADIUS, p->tube_radius_text);
    return 0;
}

// Applies the limits in turn, each on what the one before left. With a radius constraint, a linked
// neighbour and control 4, for example, the control first falls back to 3 and then to 0. The
// choices 2 to 4 are enabled at the start, so limits set earlier by another function are lost and
// must be applied again afterwards.
void STYBLD_set_shape_control_sens(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    for (int option : {2, 3, 4}) STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, option, true);
    const bool constrained = p->radius_constraint != 0;
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, 2, !constrained);
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, 4, !constrained);
    // The control changes under the user here, so its items and values are redrawn at once: items
    // first, then the values that replace the old control's texts.
    if (constrained && (p->control_type == 2 || p->control_type == 4)) {
        p->control_type = 3;
        STYBLD_UI__set_int(data, STYBLD_ITEM_CONTROL_TYPE, 3);
        STYBLD_UI__show_transition_items(data);
        STYBLD_UI__show_transition_values(data);
    }
    if (STYBLD_UI__adjacent_linked(data)) {
        if (p->control_type >= 2 && p->control_type <= 4) p->control_type = 0;
        for (int option : {2, 3, 4}) STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, option, false);
    }
    // Control 1 gives way to control 0 when a single control serves both walls; the item is
    // written once below, after all fallbacks.
    if (p->single_wall_control != 0 && p->control_type == 1) p->control_type = 0;
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, 1, p->single_wall_control == 0);
    STYBLD_UI__set_int(data, STYBLD_ITEM_CONTROL_TYPE, p->control_type);
}

void STYBLD_UI__set_control_choices_by_adjacent(STYBLD_data_s* data) {
    const STYBLD_parms_s* first = parms_of_adjacent(data, 0);
    const STYBLD_parms_s* second = parms_of_adjacent(data, 1);
    if (first == nullptr && second == nullptr) return;
    // A radius constraint on this blend closes choices 2 to 4 whatever the neighbours use.
    if (data->parms->radius_constraint != 0) {
        for (int option : {2, 3, 4}) STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, option, false);
        return;
    }
    // The first neighbour without a radius constraint decides, the second standing in when the
    // first is absent or constrained. If the first is constrained and the second is free with
    // control 4, for example, choice 4 stays open while 2 and 3 close. With no free neighbour the
    // choices stay as they were.
    const STYBLD_parms_s* chosen = first != nullptr && first->radius_constraint == 0 ? first : second;
    if (chosen == nullptr || chosen->radius_constraint != 0) return;
    const bool magnitude = chosen->control_type == 4;
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, 2, !magnitude);
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, 3, !magnitude);
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, 4, magnitude);
}

// Each neighbour closes the constraint types it does not use itself, so neighbours with types 1
// and 2 close both. Nothing is enabled here: the choices must have been opened beforehand. With
// any neighbour present, the value cannot be edited either.
void STYBLD_UI__set_radius_choices_by_adjacent(STYBLD_data_s* data) {
    bool any = false;
    for (int which = 0; which < 2; ++which) {
        const STYBLD_parms_s* adjacent = parms_of_adjacent(data, which);
        if (adjacent == nullptr) continue;
        any = true;
        const int constraint = adjacent->radius_constraint;
        if (constraint != 1) STYBLD_UI__choice_sens(data, STYBLD_ITEM_RADIUS_TYPE, 1, false);
        if (constraint != 2) STYBLD_UI__choice_sens(data, STYBLD_ITEM_RADIUS_TYPE, 2, false);
    }
    if (any) STYBLD_UI__item_sens(data, STYBLD_ITEM_RADIUS_VALUE, false);
}

void STYBLD_UI__set_radius_items(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    // A spine is either a selected section or the center curve used as one, which method 0 does
    // not offer.
    const bool spine =
        data->profiles[STYBLD_SECTION_SPINE] != nullptr || (p->center_as_spine != 0 && p->method != 0);
    const bool linked = STYBLD_UI__adjacent_linked(data);
    if (spine) {
        // With a spine both wall directions are held at 0 and locked.
        p->directions[0] = p->directions[1] = 0;
        STYBLD_UI__set_int(data, STYBLD_ITEM_WALL1_DIRECTION, 0);
        STYBLD_UI__set_int(data, STYBLD_ITEM_WALL2_DIRECTION, 0);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_WALL1_DIRECTION, false);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_WALL2_DIRECTION, false);
        // Control 4 and a radius constraint exclude each other, so the constraint type is closed
        // while control 4 is the current or the last control.
        STYBLD_UI__item_sens(data, STYBLD_ITEM_RADIUS_TYPE, p->control_type != 4 && p->last_control_type != 4);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_RADIUS_VALUE, p->radius_constraint != 0 && !linked);
        return;
    }
    // Without a spine no constraint can stand, so it is cleared, though radius_value keeps its
    // number. STYBLD_set_shape_control_sens reads the constraint and so belongs after this call.
    p->radius_constraint = 0;
    STYBLD_UI__set_int(data, STYBLD_ITEM_RADIUS_TYPE, 0);
    STYBLD_UI__item_sens(data, STYBLD_ITEM_RADIUS_TYPE, false);
    STYBLD_UI__item_sens(data, STYBLD_ITEM_RADIUS_VALUE, false);
    if (!linked) {
        STYBLD_UI__item_sens(data, STYBLD_ITEM_WALL1_DIRECTION, true);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_WALL2_DIRECTION, true);
    }
}

void STYBLD_UI__set_continuity_items(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    if (data->wall2_is_datum != 0) {
        // A datum as second wall holds the continuity of both walls at 1. When the datum goes, the
        // items open again but the values stay 1; with linked neighbours the items are left as
        // they are.
        p->continuities[0] = p->continuities[1] = 1;
        STYBLD_UI__set_int(data, STYBLD_ITEM_WALL1_CONTINUITY, 1);
        STYBLD_UI__set_int(data, STYBLD_ITEM_WALL2_CONTINUITY, 1);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_WALL1_CONTINUITY, false);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_WALL2_CONTINUITY, false);
    } else if (!STYBLD_UI__adjacent_linked(data)) {
        STYBLD_UI__item_sens(data, STYBLD_ITEM_WALL1_CONTINUITY, true);
        STYBLD_UI__item_sens(data, STYBLD_ITEM_WALL2_CONTINUITY, true);
    }
}

void STYBLD_UI__check_trim_walls(STYBLD_data_s* data) {
    // The bodies of a wall's faces up to the first that cannot be asked;
    // true when one of them is a solid.
    auto scan = [](const tag_t* faces, int n, std::vector<tag_t>& bodies) {
        // Faces after one that cannot be asked are not looked at, so the bodies found may cover
        // just part of the wall. A body whose type cannot be read does not count as solid.
        for (int i = 0; i < n && faces != nullptr; ++i) {
            tag_t body = NULL_TAG;
            const tag_t kernel_face = ES_solid_ask_keldon_tag(faces[i]);
            if (kernel_face == NULL_TAG || JQ_FACE_ask_body(kernel_face, &body) != 0 || body == NULL_TAG) break;
            bodies.push_back(body);
        }
        return std::any_of(bodies.begin(), bodies.end(), [](tag_t body) {
            int type = 0;
            return JQ_BODY_ask_type(body, &type) == 0 && type == JQ_BODY_TYPE_SOLID;
        });
    };
    std::vector<tag_t> first, second;
    bool refuse = scan(data->wall1_faces, data->num_wall1_faces, first);
    // A datum wall has no faces to scan, so second stays empty and no body can be shared.
    if (data->wall2_is_datum == 0) refuse = scan(data->wall2_faces, data->num_wall2_faces, second) || refuse;
    // A body common to both walls rules out trim choice 2, as a solid on either wall does. Two
    // walls on separate sheet bodies keep the choice.
    for (tag_t body : first) refuse = refuse || std::find(second.begin(), second.end(), body) != second.end();
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_TRIM_METHOD, 2, !refuse);
    // A choice already made must not outlast its permission, so it falls back to 1.
    if (refuse && data->parms->trim_method == 2) {
        data->parms->trim_method = 1;
        STYBLD_UI__set_int(data, STYBLD_ITEM_TRIM_METHOD, 1);
    }
}

// Writes just the fields named here. Others, such as the transitions per control, the radius
// constraint and center_as_spine, keep what the record held, so a new record should come zeroed.
void STYBLD_UI__set_default_parms(STYBLD_parms_s* p) {
    p->type = 0, p->method = 1;
    p->reverse_blend = 0, p->reverse_sides[0] = p->reverse_sides[1] = 0;
    p->show_blend = 1, p->show_tube = 0;
    p->directions[0] = p->directions[1] = 0;
    p->continuities[0] = p->continuities[1] = 0;
    p->continuities[2] = p->continuities[3] = 1;
    p->further_setting = 0;
    p->surface_degree[0] = 1, p->surface_degree[1] = 5;
    p->trim_method = 1;
    // The tolerances come from the session's current settings instead of constants, so the
    // distance text has to be formatted from the number.
    p->distance_tolerance = srfc1.distance_tolerance;
    p->angle_tolerance = srfc1.angle_tolerance;
    format(p->distance_tolerance, p->distance_tolerance_text);
    p->control_type = 2, p->transition = 0;
    set_value(p->tube_radius, p->tube_radius_text, 10.0, "10.0000");
    set_value(p->start_center, p->start_center_text, 10.0, "10.0");
    set_value(p->end_center, p->end_center_text, 10.0, "10.0");
    set_value(p->radius_value, p->radius_value_text, 1.0, "1.0000");
    struct ControlDefault {
        double value;
        const char* text;
    };
    // One row per value slot: 10 for controls 0 and 1, 50 for 2 and 3, and 100 for the two slots
    // of control 4. Start, end and peak share the row, while slope and position are 50 throughout.
    constexpr ControlDefault defaults[STYBLD_CONTROLS] = {{10.0, "10.00000"}, {10.0, "10.00000"},
                                                           {50.0, "50.00000"}, {50.0, "50.00000"},
                                                           {100.0, "100.0000"}, {100.0, "100.0000"}};
    for (int c = 0; c < STYBLD_CONTROLS; ++c) {
        set_value(p->start[c], p->start_text[c], defaults[c].value, defaults[c].text);
        set_value(p->end[c], p->end_text[c], defaults[c].value, defaults[c].text);
        set_value(p->peak[c], p->peak_text[c], defaults[c].value, defaults[c].text);
        set_value(p->slope[c], p->slope_text[c], 50.0, "50.00000");
        set_value(p->position[c], p->position_text[c], 50.0, "50.00000");
    }
    // The item texts begin as those of control 0; showing another control replaces them.
    const char* const texts[8] = {p->start_text[0], p->end_text[0], p->peak_text[0], p->slope_text[0],
                                  p->position_text[0], "100.0000", "100.0000", "50.00000"};
    for (int i = 0; i < 8; ++i) std::snprintf(p->control_texts[i], STYBLD_TEXT_SIZE, "%s", texts[i]);
}

// Takes the shape settings and leaves alone what belongs to the receiving blend: its method,
// control type, trim method and tolerances are not copied. The two records must be different,
// because the texts are copied with snprintf.
void STYBLD_UI__copy_parms(STYBLD_parms_s* to, const STYBLD_parms_s* from) {
    to->reverse_center = from->reverse_center;
    to->reverse_blend = from->reverse_blend;
    set_value(to->tube_radius, to->tube_radius_text, from->tube_radius, from->tube_radius_text);
    to->radius_constraint = from->radius_constraint;
    set_value(to->radius_value, to->radius_value_text, from->radius_value, from->radius_value_text);
    std::copy(std::begin(from->directions), std::end(from->directions), std::begin(to->directions));
    to->continuities[0] = from->continuities[0], to->continuities[1] = from->continuities[1];
    to->further_setting = from->further_setting;
    to->surface_degree[1] = from->surface_degree[1];
    to->start_center = from->start_center, to->end_center = from->end_center;
    for (int c = 0; c < STYBLD_CONTROLS; ++c) {
        to->transitions[c] = from->transitions[c];
        set_value(to->start[c], to->start_text[c], from->start[c], from->start_text[c]);
        set_value(to->end[c], to->end_text[c], from->end[c], from->end_text[c]);
        set_value(to->peak[c], to->peak_text[c], from->peak[c], from->peak_text[c]);
        set_value(to->slope[c], to->slope_text[c], from->slope[c], from->slope_text[c]);
        set_value(to->position[c], to->position_text[c], from->position[c], from->position_text[c]);
    }
    // The receiver's own control type picks the texts for its items; the clamp keeps it a valid
    // index into the value slots.
    const int c = std::clamp(to->control_type, 0, STYBLD_CONTROLS - 1);
    const char* const current[5] = {to->start_text[c], to->end_text[c], to->peak_text[c], to->slope_text[c],
                                    to->position_text[c]};
    for (int i = 0; i < 5; ++i) std::snprintf(to->control_texts[i], STYBLD_TEXT_SIZE, "%s", current[i]);
    // Texts 5 to 7 have no single control slot behind them, so they come from the source's items.
    for (int i = 5; i < 8; ++i) std::snprintf(to->control_texts[i], STYBLD_TEXT_SIZE, "%s", from->control_texts[i]);
}

// Numbers and texts are saved together so that a saved expression still matches its value. The
// sizes are those of whole arrays, so each saved text array must have the shape of its source.
void STYBLD_UI__save_control_values(STYBLD_parms_s* p) {
    std::copy(std::begin(p->start), std::end(p->start), std::begin(p->saved_start));
    std::copy(std::begin(p->end), std::end(p->end), std::begin(p->saved_end));
    std::copy(std::begin(p->peak), std::end(p->peak), std::begin(p->saved_peak));
    std::copy(std::begin(p->slope), std::end(p->slope), std::begin(p->saved_slope));
    std::copy(std::begin(p->position), std::end(p->position), std::begin(p->saved_position));
    std::memcpy(p->saved_start_text, p->start_text, sizeof p->start_text);
    std::memcpy(p->saved_end_text, p->end_text, sizeof p->end_text);
    std::memcpy(p->saved_peak_text, p->peak_text, sizeof p->peak_text);
    std::memcpy(p->saved_slope_text, p->slope_text, sizeof p->slope_text);
    std::memcpy(p->saved_position_text, p->position_text, sizeof p->position_text);
}

void STYBLD_UI__inherit_feature(STYBLD_data_s* data, FEATURE_RECORD_p_t feature) {
    auto* parms = static_cast<STYBLD_parms_s*>(SM_calloc(1, sizeof(STYBLD_parms_s)));
    auto* other = static_cast<STYBLD_data_s*>(SM_calloc(1, sizeof(STYBLD_data_s)));
    // Set up before the null test, so if one allocation fails the other block is still freed.
    brevel::ScopeExit free_blocks([parms, other] {
        SM_free(other);
        SM_free(parms);
    });
    if (parms == nullptr || other == nullptr) return;
    other->parms = parms;
    STYBLD__init_data(other, true);
    other->feature = feature;
    // Scope exits run in reverse order, so the auxiliary record is cleaned before its memory is
    // freed. The guard stands ahead of the read, so a failed read is cleaned up too, and the
    // session record has not been touched by then.
    brevel::ScopeExit clean([other] { STYBLD__clean_data(other, 1); });
    if (STYBLD_read_parms(feature, other) != 0) return;

    STYBLD_parms_s* p = data->parms;
    STYBLD_UI__copy_parms(p, other->parms);
    STYBLD_UI__save_control_values(p);
    // The laws go to the session record while the handles are rebuilt, and
    // stay the auxiliary record's, which frees them.
    data->depth_law = other->depth_law, data->skew_law = other->skew_law;
    data->magnitude_laws[0] = other->magnitude_laws[0], data->magnitude_laws[1] = other->magnitude_laws[1];
    data->tangent_laws[0] = other->tangent_laws[0], data->tangent_laws[1] = other->tangent_laws[1];
    STYBLD_delete_handles(data, false);
    // Without a first magnitude law the control goes to 2. This reads the borrowed pointer, so it
    // must come before the laws are cleared below.
    if (data->magnitude_laws[0] == nullptr) p->control_type = 2;
    STYBLD_UI__set_int(data, STYBLD_ITEM_CONTROL_TYPE, p->control_type);
    // STYBLD_UI__copy_parms brings the transitions per control but not the current one, which is
    // looked up here once the control type is final.
    p->transition = p->transitions[p->control_type];
    STYBLD_UI__set_int(data, STYBLD_ITEM_TRANSITION, p->transition);
    // Transition 4 is offered only if the inherited control already uses it.
    STYBLD_UI__choice_sens(data, STYBLD_ITEM_TRANSITION, 4, p->transition == 4);
    // The borrowed pointers are dropped before the guard cleans the auxiliary record; left in
    // place, they would point to freed laws.
    data->depth_law = data->skew_law = nullptr;
    data->magnitude_laws[0] = data->magnitude_laws[1] = nullptr;
    data->tangent_laws[0] = data->tangent_laws[1] = nullptr;
}

void STYBLD_UI__reset_handle_sets(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    if (in == nullptr) return;
    // One starting value per control list, in list order; it goes into both values of the first
    // and the last node.
    constexpr double values[STYBLD_CONTROL_LISTS] = {50.0, 50.0, 100.0, 10.0, 10.0};
    for (int l = 0; l < STYBLD_CONTROL_LISTS; ++l) {
        STYBLD_handle_set_s* first = in->control_lists[l];
        if (first == nullptr) continue;
        STYBLD_handle_set_s* last = first;
        while (last->next != nullptr) last = last->next;
        // The nodes between the first and the last go.
        if (last != first && first->next != last) {
            STYBLD_handle_set_s* middle = first->next;
            // The middle run is cut off at its tail before last->prev is changed, since that
            // pointer is the way to its end. From A, B, C, D the chain B, C is ended and freed,
            // and A and D become neighbours. Without the cut, freeing the run would go on into D.
            last->prev->next = nullptr;
            first->next = last;
            last->prev = first;
            STYBLD_free_handle_list(middle);
        }
        // A list of one node has first equal to last and is simply set twice.
        for (STYBLD_handle_set_s* node : {first, last}) node->values[0] = node->values[1] = values[l];
    }
    // Counted afresh from the head once the middle nodes are gone, so the number cannot drift from
    // the list.
    in->num_sets = 0;
    for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next) ++in->num_sets;
}

// The steps before the preview use a fixed snap toggle mask of 1, while the preview takes the mask
// kept in the parameters; the filters are the same for both.
void STYBLD_UI__set_step_gestures(STYBLD_data_s* data) { set_gestures(data, kStepGestureMask, 1); }

void STYBLD_UI__set_preview_gestures(STYBLD_data_s* data) {
    set_gestures(data, kPreviewGestureMask, data->parms->snap_mask);
}
