// Styled blend item callbacks: what a change of each item of the dialog does
// to the settings, which parts of the blend become out of date, and when the
// preview and the handles are made again. Typed values that do not evaluate
// change nothing; numbers out of range are clamped and written back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxmodelgeom/rebuild.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/help.h"
#include "styled_surfaces/stybld_ui_dialog.h"

namespace {

// This limit does two jobs: it is the smallest difference that counts as a changed value when a
// field is left, and the smallest number accepted as a tolerance in tolerance_cb.
constexpr double kTolerance = 1e-10;

// The dialog hands its client pointer back untyped, so the callbacks that use it work only when
// the dialog was set up with a STYBLD_data_s as client data.
STYBLD_data_s* data_of(void* client) { return static_cast<STYBLD_data_s*>(client); }

void preview_and_handles(STYBLD_data_s* data) {
    STYBLD_preview(data);
    STYBLD_show_handles(data);
}

bool in_preview(const STYBLD_data_s* data) { return data->step == STYBLD_STEP_PREVIEW; }

// The text an expression item holds now, as the dialog keeps it.
const char* item_text(const QJUI_value_cb_s* value) { return value->text != nullptr ? value->text : ""; }

// A text that does not evaluate changes nothing: entered (13) its error is
// reported and the focus goes back to the item; left (11) the item shows the
// stored text again and the error goes to the status area.
void expression_refused(STYBLD_data_s* data, DLG_cb_data_s* dialog, const QJUI_value_cb_s* v,
                        const char* stored_text, int error) {
    // The items that reach this function are registered for the activate and field-left reasons
    // only, so the else branch is the leave case. There the focus is not pulled back, and the
    // stored text replaces the bad one so that the item and the record agree again.
    if (v->reason == MT_REASON_ACTIVATE) {
        CMERR_print_error(error);
        mtSetFocusToItem(dialog, v->item_index);
    } else {
        STYBLD_UI__set_text(data, v->item_index, stored_text);
        mtStatusArea(ERROR_decode(error));
    }
}

// An expression typed into an item: true with *value when the value is to be
// taken (always when entered, when it changed by 1e-10 or more when left).
bool take_expression(STYBLD_data_s* data, DLG_cb_data_s* dialog, const QJUI_value_cb_s* v, double stored,
                     const char* stored_text, double* value) {
    mtClearStatusArea();
    double typed = 0.0;
    // The text is evaluated in the work part, so it may be an expression and not just a number. On
    // an error *value stays untouched, and callers must not use it when the result is false.
    if (const int error = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), item_text(v), &typed); error != 0) {
        expression_refused(data, dialog, v, stored_text, error);
        return false;
    }
    // With 5.0 stored, leaving the field with "10/2" gives a difference of 0, so the result is
    // false and the caller keeps the old value and the old text. Pressing Enter on the same text
    // returns true, and the new text is then stored.
    if (v->reason != MT_REASON_ACTIVATE && std::fabs(typed - stored) < kTolerance) return false;
    *value = typed;
    return true;
}

// Leaving a field stores the value and marks what is out of date, but the preview is made again
// only on Enter. Callers must therefore set their statuses before this call, since on Enter the
// preview runs at once.
void after_value(STYBLD_data_s* data, const QJUI_value_cb_s* v, bool handles) {
    if (v->reason != MT_REASON_ACTIVATE) return;
    STYBLD_preview(data);
    if (handles) STYBLD_show_handles(data);
}

// A choice item: true when the user's choice differs from the record's,
// which then takes it.
bool choice_changed(STYBLD_data_s* data, DLG_cb_data_s* dialog, int item, std::int32_t& field) {
    // The dialog's value block is brought up to date first, because the next line reads the choice
    // from that block and not from the callback record.
    MT_update_dialog_data(dialog);
    const int chosen = STYBLD_UI__dialog_values().choices[item];
    (void)data;
    if (chosen == field) return false;
    field = chosen;
    return true;
}

// ---------------------------------------------------------------------------
// Toggles and buttons.

int adjacent_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    // Both adjacent blend steps follow the one toggle. The flag is only read here, so it must
    // already hold the new setting when this callback runs.
    for (int step : {STYBLD_STEP_BLEND1, STYBLD_STEP_BLEND2})
        MT_set_step_visibility(dialog, step, data->parms->adjacent_enabled != 0);
    return 1;
}

int reverse_normal_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    // The button serves both walls: the second one while its step is current, the first one in
    // every other step. The same index then selects the flag, the tangent status and the direction
    // vector, so the three stay in line.
    const int w = data->step == STYBLD_STEP_WALL2 ? 1 : 0;
    data->parms->reverse_normal[w] = data->parms->reverse_normal[w] ? 0 : 1;
    STYBLD_status(data, w == 0 ? STYBLD_STATUS_TANGENT1 : STYBLD_STATUS_TANGENT2) = STYBLD_STATUS_OUT_OF_DATE;
    // The stored vector is negated in place, for example (0, 0, 1) becomes (0, 0, -1), before the
    // handle is updated. It has to turn together with the flag, or the arrow and the setting would
    // disagree.
    for (double& c : data->normal_direction[w]) c = -c;
    STYBLD_update_direction_handle(data, w, true);
    return 1;
}

int reverse_center_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    // This call comes before the flip so that it still works with the old sense of the curve; the
    // second call, after the flip, works with the new one. Changing the flag first would give both
    // calls the same sense.
    STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, false, false);
    data->parms->reverse_center = data->parms->reverse_center ? 0 : 1;
    data->status_reverse = STYBLD_STATUS_OUT_OF_DATE;
    data->center_reverse_state = static_cast<std::uint8_t>(data->parms->reverse_center);
    STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, true, true);
    return 1;
}

int center_as_spine_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_UI__set_radius_items(data);
    // Both tubes are marked, because the setting concerns the two walls alike. No preview is
    // started from here; the statuses alone record that work is due.
    data->status_tube1 = data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
    return 1;
}

int show_blend_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    // The display is regenerated, but whatever that does to the surface update status is undone
    // afterwards. Showing or hiding the blend is thus no reason for a new surface update.
    const std::int32_t kept = data->status_surface_update;
    STYBLD__regen_display(data);
    data->status_surface_update = kept;
    return 1;
}

int show_tube_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD__regen_display(data_of(client));
    return 1;
}

int labels_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    if (data->parms->labels != 0) {
        STYBLD_UI__show_labels(data);
        return 1;
    }
    // Erasing takes away the temporary display as a whole and not just the labels, so the minimum
    // radius display has to be put back when a radius constraint is set.
    DSS_TEMP_erase_temp_display(0);
    if (data->parms->radius_constraint != 0) STYBLD_UI__show_min_radius(data);
    return 1;
}

int select_feature_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// The pair of side flags steps (0,0) (1,0) (1,1) (0,1); against a datum
// plane only the first flag turns.
int reverse_blend_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    std::uint8_t* sides = data->parms->reverse_sides;
    if (data->wall2_is_datum != 0) {
        // Against a datum plane the second flag keeps its value. In the other case equal flags
        // turn the first and unequal flags turn the second: (1,0) goes to (1,1), then (0,1), then
        // (0,0), so four presses return to the start.
        sides[0] = sides[0] ? 0 : 1;
    } else if (sides[0] == sides[1]) {
        sides[0] = sides[0] ? 0 : 1;
    } else {
        sides[1] = sides[1] ? 0 : 1;
    }
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    preview_and_handles(data);
    return 1;
}

int more_options_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_UI__show_more_options(data);
    STYBLD_UI__refresh_items(data);
    MT_control_menu(dialog);
    return 1;
}

int single_wall_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_set_shape_control_sens(data);
    STYBLD_shape_control_changed(data);
    // Wall 2 takes over the continuity of wall 1 in the record first, and the item is then set
    // from the record so that both show the same value. The preview below reads the record, so
    // this copy has to come before it.
    data->parms->continuities[1] = data->parms->continuities[0];
    STYBLD_UI__set_int(data, STYBLD_ITEM_WALL2_CONTINUITY, data->parms->continuities[1]);
    data->status_tube2 = data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    if (in_preview(data)) preview_and_handles(data);
    return 1;
}

int link_handles_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

int parameter_label_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD_UI__show_transition_items(data_of(client));
    return 1;
}

// These two are declared ahead because the callback table takes their addresses, while their
// definitions come after it.
int reset_all_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*);
int type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*);

// ---------------------------------------------------------------------------
// Choices.

int continuity_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* v) {
    STYBLD_data_s* data = data_of(client);
    // The item's distance from the wall 1 item picks the slot, and the table turns dialog order
    // into record order. Item 23, wall 2, gives 23 - 21 = 2 and so continuities[1]. The four items
    // must stay consecutive for this to hold.
    const int slot = (v->item_index - STYBLD_ITEM_WALL1_CONTINUITY) % 4;
    constexpr int kContinuity[] = {0, 2, 1, 3};  // items 21-24: wall 1, blend 1, wall 2, blend 2
    if (!choice_changed(data, dialog, v->item_index, data->parms->continuities[kContinuity[slot]])) return 1;
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    STYBLD_preview(data);
    return 1;
}

int direction_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* v) {
    STYBLD_data_s* data = data_of(client);
    const int w = v->item_index == STYBLD_ITEM_WALL1_DIRECTION ? 0 : 1;
    if (!choice_changed(data, dialog, v->item_index, data->parms->directions[w])) return 1;
    // The radius items are set again after a change of direction, before the preview. When the
    // choice is the same as before, the callback has already returned and nothing is marked.
    STYBLD_UI__set_radius_items(data);
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    STYBLD_preview(data);
    return 1;
}

int radius_type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* v) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    if (!choice_changed(data, dialog, STYBLD_ITEM_RADIUS_TYPE, p->radius_constraint)) return 1;
    STYBLD_UI__item_sens(data, STYBLD_ITEM_RADIUS_VALUE, p->radius_constraint != 0);
    // The first adjacent blend is preferred and the second is used only when there is no first. An
    // adjacent blend with its own radius constraint dictates the value: number and text are copied
    // from it, and the item is locked, which overrides the sensitivity set just above.
    const STYBLD_data_s* adjacent = data->adjacent_data[0] != nullptr ? data->adjacent_data[0] : data->adjacent_data[1];
    if (adjacent != nullptr) {
        const STYBLD_parms_s* a = adjacent->parms;
        if (a->radius_constraint != 0) {
            p->radius_value = a->radius_value;
            STYBLD_copy_text(p->radius_value_text, a->radius_value_text);
            STYBLD_UI__set_text(data, STYBLD_ITEM_RADIUS_VALUE, p->radius_value_text);
            STYBLD_UI__item_sens(data, STYBLD_ITEM_RADIUS_VALUE, false);
        }
        // Next to an adjacent blend, control types 2 to 4 can be chosen only while no radius
        // constraint is set. Without an adjacent blend they stay available whatever the
        // constraint, as the else branch shows.
        for (int option : {2, 3, 4})
            STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, option, p->radius_constraint == 0);
    } else {
        for (int option : {2, 3, 4}) STYBLD_UI__choice_sens(data, STYBLD_ITEM_CONTROL_TYPE, option, true);
    }
    STYBLD_set_shape_control_sens(data);
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    if (v->reason == MT_REASON_ACTIVATE) STYBLD_preview(data);
    return 1;
}

int trim_method_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    if (!choice_changed(data, dialog, STYBLD_ITEM_TRIM_METHOD, data->parms->trim_method)) return 1;
    // Only the trim status is marked, not the surface status, since the trim method does not alter
    // the settings of the surface itself.
    data->status_trim = STYBLD_STATUS_OUT_OF_DATE;
    STYBLD_preview(data);
    return 1;
}

int control_type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    // The old type must be read before choice_changed, which overwrites the field. It is needed
    // when the user goes from one of the types 2 to 4 to type 0 or 1: going from 3 to 0 remembers
    // 3, while going from 0 to 2 remembers 2. type_cb later restores the remembered type.
    const int previous = p->control_type;
    if (!choice_changed(data, dialog, STYBLD_ITEM_CONTROL_TYPE, p->control_type)) return 1;
    if (p->control_type >= 2 && p->control_type <= 4)
        p->last_control_type = p->control_type;
    else if (previous >= 2 && previous <= 4)
        p->last_control_type = previous;
    STYBLD_shape_control_changed(data);
    preview_and_handles(data);
    return 1;
}

int transition_type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    if (!choice_changed(data, dialog, STYBLD_ITEM_TRANSITION, p->transition)) return 1;
    // Each control type keeps its own transition in this array. target() reads the array and not
    // the single current field, so the entry must be written before transition values are taken
    // for this control.
    p->transitions[p->control_type] = p->transition;
    STYBLD_transition_type_changed(data);
    preview_and_handles(data);
    return 1;
}

REBUILD_data_s* rebuild_options(STYBLD_data_s* data) {
    // The options are created on first use and kept in the parameters. The result can still be
    // null if creation fails, so callers test it before they write to it.
    if (data->parms->rebuild == nullptr) REBUILD_init_api_data(REBUILD_CREATE, &data->parms->rebuild);
    return data->parms->rebuild;
}

int rebuild_type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    MT_update_dialog_data(dialog);
    REBUILD_data_s* rebuild = rebuild_options(data);
    if (rebuild == nullptr) return 1;
    // Unlike the other choices this one is stored without comparing it with the old value, so
    // choosing the same type again also marks the surface and renews the preview.
    rebuild->rebuild_type[0] = STYBLD_UI__dialog_values().choices[STYBLD_ITEM_GUIDE];
    STYBLD_UI__update_rebuild_items(data);
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    preview_and_handles(data);
    return 1;
}

int surface_degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    if (!choice_changed(data, dialog, STYBLD_ITEM_SURFACE_DEGREE, p->surface_degree[0])) return 1;
    // The second entry is derived from the first: choice 1 gives 5 and any other choice gives 3.
    // It must be renewed whenever the first changes, so the two are set in one place.
    p->surface_degree[1] = p->surface_degree[0] == 1 ? 5 : 3;
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    STYBLD_preview(data);
    return 1;
}

// "Degree:", "Max degree" and "Max segments": the typed number is clamped
// to the item's range and written back when it was outside.
int rebuild_number_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* v) {
    STYBLD_data_s* data = data_of(client);
    const int item = v->item_index;
    // Segments may run from 1 to 1000 and both degrees from 2 to 24. A typed degree of 30 becomes
    // 24 and a segment count of 0 becomes 1; a number inside the range leaves the item alone.
    const int low = item == STYBLD_ITEM_MAX_SEGMENTS ? 1 : 2;
    const int high = item == STYBLD_ITEM_MAX_SEGMENTS ? 1000 : 24;
    const int value = std::clamp(v->integer, low, high);
    if (value != v->integer) STYBLD_UI__set_int(data, item, value);
    // Only the "Degree:" item creates missing rebuild options. The two maximum items write to
    // options that already exist, and without them the number is not stored, though the item and
    // the preview are still renewed.
    REBUILD_data_s* rebuild = item == STYBLD_ITEM_DEGREE ? rebuild_options(data) : data->parms->rebuild;
    if (rebuild != nullptr) {
        int& field = item == STYBLD_ITEM_DEGREE       ? rebuild->degree[0]
                     : item == STYBLD_ITEM_MAX_DEGREE ? rebuild->max_degree[0]
                                                      : rebuild->max_segments[0];
        field = value;
    }
    STYBLD_UI__update_rebuild_items(data);
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    preview_and_handles(data);
    return 1;
}

// ---------------------------------------------------------------------------
// Expression items.

int tube_radius_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* v) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    double value = 0.0;
    // A refused or unchanged expression ends here, and so does a negative radius, before anything
    // is stored. The test of the value relies on the order of the two conditions, as value is set
    // only when the first one passes.
    if (!take_expression(data, dialog, v, p->tube_radius, p->tube_radius_text, &value) || value < 0.0) return 1;
    p->tube_radius = value;
    STYBLD_copy_text(p->tube_radius_text, item_text(v));
    STYBLD_copy_text(p->control_texts[0], item_text(v));
    // The tube radius is also the start value of the tangent control, so number, text and tube
    // status are changed together for the wall concerned.
    auto set_start = [&](int c, STYBLD_status_slot_t slot) {
        p->start[c] = value;
        STYBLD_copy_text(p->start_text[c], item_text(v));
        STYBLD_status(data, slot) = STYBLD_STATUS_OUT_OF_DATE;
    };
    // One control for both walls writes both start values. Otherwise control type 1 writes the
    // second wall, and the other types write the first.
    if (p->single_wall_control != 0) {
        set_start(0, STYBLD_STATUS_TUBE1);
        set_start(1, STYBLD_STATUS_TUBE2);
    } else if (p->control_type == 1) {
        set_start(1, STYBLD_STATUS_TUBE2);
    } else {
        set_start(0, STYBLD_STATUS_TUBE1);
    }
    STYBLD_transition_value_changed(data);
    after_value(data, v, true);
    return 1;
}

int radius_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* v) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    double value = 0.0;
    if (!take_expression(data, dialog, v, p->radius_value, p->radius_value_text, &value) || value < 0.0) return 1;
    p->radius_value = value;
    STYBLD_copy_text(p->radius_value_text, item_text(v));
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    after_value(data, v, false);
    return 1;
}

// Where a transition value item puts its number: the value and text of a
// control, or nothing for this control and transition.
struct ValueTarget {
    double* value = nullptr;
    char* text = nullptr;
};

// Control 4 spreads over two slots of the arrays: start and end go to start[4] and start[5], peak
// and position to end[4] and end[5]. With transition 2 its three peak items use peak[4], peak[5]
// and position[4]. For the other controls, transition 3 sends the peak item to the slope. An empty
// result means the item has no value here.
ValueTarget target(STYBLD_parms_s* p, int item, int c) {
    const int t = p->transitions[c];
    switch (item) {
    case STYBLD_ITEM_START: return {&p->start[c], p->start_text[c]};
    case STYBLD_ITEM_END: return c == 4 ? ValueTarget{&p->start[5], p->start_text[5]} : ValueTarget{&p->end[c], p->end_text[c]};
    case STYBLD_ITEM_PEAK:
        if (c == 4) return {&p->end[4], p->end_text[4]};
        return t == 3 ? ValueTarget{&p->slope[c], p->slope_text[c]} : ValueTarget{&p->peak[c], p->peak_text[c]};
    case STYBLD_ITEM_POSITION:
        return c == 4 ? ValueTarget{&p->end[5], p->end_text[5]} : ValueTarget{&p->position[c], p->position_text[c]};
    case STYBLD_ITEM_PEAK1:
        if (t == 2) return {&p->peak[c], p->peak_text[c]};
        if (t == 3) return {&p->slope[c], p->slope_text[c]};
        return {};
    case STYBLD_ITEM_PEAK2:
        if (t == 2) return {&p->peak[5], p->peak_text[5]};
        if (t == 3) return {&p->slope[c], p->slope_text[c]};
        return {};
    case STYBLD_ITEM_PEAK3:
        if (c == 4 && t == 2) return {&p->position[4], p->position_text[4]};
        return {};
    default: return {};
    }
}

int transition_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* v) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    const int item = v->item_index;
    const int c = p->control_type;
    const ValueTarget to = target(p, item, c);
    if (to.value == nullptr) return 1;
    double value = 0.0;
    if (!take_expression(data, dialog, v, *to.value, to.text, &value)) return 1;
    *to.value = value;
    STYBLD_copy_text(to.text, item_text(v));
    // The start value and the tube radius are one quantity shown in two items. tube_radius_cb
    // copies it one way and this branch the other, so the record and the second item have to
    // follow at once.
    if (item == STYBLD_ITEM_START) {
        p->tube_radius = value;
        STYBLD_copy_text(p->tube_radius_text, item_text(v));
        STYBLD_UI__set_text(data, STYBLD_ITEM_TUBE_RADIUS, p->tube_radius_text);
    }
    // With one control for both walls, Tangent Curve 2 follows Tangent Curve 1.
    if (c == 0 && p->single_wall_control != 0 && item <= STYBLD_ITEM_POSITION) {
        const ValueTarget twin = target(p, item, 1);
        if (twin.value != nullptr) {
            *twin.value = value;
            STYBLD_copy_text(twin.text, item_text(v));
        }
    }
    STYBLD_transition_value_changed(data);
    STYBLD_set_transition_update_status(data);
    after_value(data, v, true);
    return 1;
}

// G0 and G1 of the rebuild options. G0 goes to the five section builders
// first; a value below 1e-10 becomes the modeling tolerance before that, so
// that the builders never take a zero tolerance.
int tolerance_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* v) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    REBUILD_data_s* rebuild = p->rebuild;
    if (rebuild == nullptr) return 1;
    const bool g0 = v->item_index == STYBLD_ITEM_G0;
    const int k = g0 ? 0 : 1;
    const char* stored_text = rebuild->tolerance_text != nullptr && rebuild->tolerance_text[k] != nullptr
                                  ? rebuild->tolerance_text[k]
                                  : "";
    mtClearStatusArea();
    double value = 0.0;
    if (const int error = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), item_text(v), &value); error != 0) {
        expression_refused(data, dialog, v, stored_text, error);
        return 1;
    }
    // A corrected value skips the unchanged test further down, so that the item is rewritten even
    // when the result equals the stored tolerance. Typing 0 for G0 gives the modeling distance
    // tolerance, and for G1 the angle tolerance.
    const bool corrected = value < kTolerance;
    if (corrected) value = g0 ? srfc1.distance_tolerance : srfc1.angle_tolerance;
    if (g0) {
        tag_t builders[STYBLD_SECTIONS] = {};
        int n = 0;
        // Sections without a builder are skipped, so the tags sit without gaps at the front of the
        // array and n tells how many count. This runs before the unchanged test, so the builders
        // receive G0 even when the stored value stays as it is.
        for (void* builder : data->section_builders)
            if (builder != nullptr) builders[n++] = static_cast<Norvik::OM::Object*>(builder)->askTag();
        UI_SC_process_tol_change(&STYBLD_UI__dialog_values().collector_settings, n, builders, 0, nullptr, value, value,
                                 -1.0);
    }
    if (v->reason != MT_REASON_ACTIVATE && !corrected && std::fabs(value - rebuild->tolerance[k]) < kTolerance) return 1;
    char text[STYBLD_TEXT_SIZE] = {};
    // The formatted number is stored, not the typed text, which differs from the radius and
    // transition items. An expression such as "0.01*2" is therefore kept as its result.
    EXP_format_value(value, text);
    if (corrected) STYBLD_UI__set_text(data, v->item_index, text);
    if (rebuild->tolerance_text != nullptr) {
        // The options own their texts: the old one is released and replaced by a fresh copy,
        // because text is a local buffer that ends with this call.
        SM_free(rebuild->tolerance_text[k]);
        rebuild->tolerance_text[k] = SM_string_copy(text);
    }
    rebuild->tolerance[k] = value;
    if (g0) {
        p->distance_tolerance = value;
        STYBLD_copy_text(p->distance_tolerance_text, text);
    } else {
        p->angle_tolerance = value;
    }
    // Both walls are marked, since the tolerances apply to the blend as a whole. No preview is
    // started here, neither on Enter nor on leaving the field.
    data->status_wall1 = data->status_wall2 = STYBLD_STATUS_OUT_OF_DATE;
    MT_update_dialog_data(dialog);
    return 1;
}

constexpr int kValue = MT_REASON_VALUE_CHANGED, kActivate = MT_REASON_ACTIVATE, kLeft = MT_REASON_FIELD_LEFT;

// One row ties an item to its function and to up to two reasons for calling it. A 0 fills the
// second place when there is one reason only; the expression items use both, for Enter and for
// leaving the field.
struct CallbackRow {
    int item;
    STYBLD_item_callback_s callback;
};

// The item callbacks of the dialog and the reasons each is called for.
constexpr CallbackRow callbacks[] = {
    {STYBLD_ITEM_TYPE, {type_cb, {kValue, 0}}},
    {STYBLD_ITEM_RESET_ALL, {reset_all_cb, {kActivate, 0}}},
    {STYBLD_ITEM_ADJACENT, {adjacent_cb, {kValue, 0}}},
    {STYBLD_ITEM_REVERSE_NORMAL, {reverse_normal_cb, {kActivate, 0}}},
    {STYBLD_ITEM_REVERSE_CENTER, {reverse_center_cb, {kActivate, 0}}},
    {STYBLD_ITEM_CENTER_AS_SPINE, {center_as_spine_cb, {kValue, 0}}},
    {STYBLD_ITEM_BLEND, {show_blend_cb, {kValue, 0}}},
    {STYBLD_ITEM_TUBE, {show_tube_cb, {kValue, 0}}},
    {STYBLD_ITEM_LABELS, {labels_cb, {kValue, 0}}},
    {STYBLD_ITEM_SELECT_FEATURE, {select_feature_cb, {kValue, 0}}},
    {STYBLD_ITEM_REVERSE_BLEND, {reverse_blend_cb, {kValue, 0}}},
    {STYBLD_ITEM_TUBE_RADIUS, {tube_radius_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_WALL1_CONTINUITY, {continuity_cb, {kActivate, 0}}},
    {STYBLD_ITEM_BLEND1_CONTINUITY, {continuity_cb, {kActivate, 0}}},
    {STYBLD_ITEM_WALL2_CONTINUITY, {continuity_cb, {kActivate, 0}}},
    {STYBLD_ITEM_BLEND2_CONTINUITY, {continuity_cb, {kActivate, 0}}},
    {STYBLD_ITEM_RADIUS_TYPE, {radius_type_cb, {kActivate, 0}}},
    {STYBLD_ITEM_RADIUS_VALUE, {radius_value_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_WALL1_DIRECTION, {direction_cb, {kActivate, 0}}},
    {STYBLD_ITEM_WALL2_DIRECTION, {direction_cb, {kActivate, 0}}},
    {STYBLD_ITEM_MORE_OPTIONS, {more_options_cb, {kValue, 0}}},
    {STYBLD_ITEM_TRIM_METHOD, {trim_method_cb, {kActivate, 0}}},
    {STYBLD_ITEM_SINGLE_WALL, {single_wall_cb, {kValue, 0}}},
    {STYBLD_ITEM_CONTROL_TYPE, {control_type_cb, {kValue, 0}}},
    {STYBLD_ITEM_LINK_HANDLES, {link_handles_cb, {kValue, 0}}},
    {STYBLD_ITEM_TRANSITION, {transition_type_cb, {kValue, 0}}},
    {STYBLD_ITEM_PARAMETER_LABEL, {parameter_label_cb, {kValue, 0}}},
    {STYBLD_ITEM_START, {transition_value_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_END, {transition_value_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_PEAK, {transition_value_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_POSITION, {transition_value_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_PEAK1, {transition_value_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_PEAK2, {transition_value_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_PEAK3, {transition_value_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_GUIDE, {rebuild_type_cb, {kValue, 0}}},
    {STYBLD_ITEM_DEGREE, {rebuild_number_cb, {kActivate, 0}}},
    {STYBLD_ITEM_SURFACE_DEGREE, {surface_degree_cb, {kValue, 0}}},
    {STYBLD_ITEM_MAX_DEGREE, {rebuild_number_cb, {kActivate, 0}}},
    {STYBLD_ITEM_MAX_SEGMENTS, {rebuild_number_cb, {kActivate, 0}}},
    {STYBLD_ITEM_G0, {tolerance_cb, {kActivate, kLeft}}},
    {STYBLD_ITEM_G1, {tolerance_cb, {kActivate, kLeft}}},
};

// Help, method and the method's items follow the type.
void apply_type(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    constexpr int kMethodOfType[] = {1, 0, 2};
    // The old help context is popped before the new one is pushed, so the stack keeps its depth
    // however often the type changes. This needs a context of the dialog to be on the stack
    // already.
    HELP_pop_context();
    HELP_push_context(STYBLD_UI__help_context(p->type));
    // The types and methods are numbered differently: type 0 is method 1, type 1 is method 0 and
    // type 2 is method 2. The clamp keeps an unexpected type inside the three-entry table.
    p->method = kMethodOfType[std::clamp(p->type, 0, 2)];
}

int type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    if (!choice_changed(data, dialog, STYBLD_ITEM_TYPE, p->type)) return 1;
    apply_type(data);
    // Control types 0 and 1 are kept only with method 1. For the other methods the last type from
    // 2 to 4 is restored, which control_type_cb keeps up to date, and the item is set to match.
    if (p->method != 1 && (p->control_type == 0 || p->control_type == 1)) {
        p->control_type = p->last_control_type;
        STYBLD_UI__set_int(data, STYBLD_ITEM_CONTROL_TYPE, p->control_type);
    }
    STYBLD_UI__clear_preview_selection(data);
    STYBLD_UI__clear_active_handle(data);
    STYBLD_UI__set_step_item_sens(data);
    STYBLD_UI__refresh_items(data);
    STYBLD_UI__set_step_visibility(data);
    STYBLD_UI__set_method_items(data);
    // Display and laws are cleared only when both wall sheets exist. The law pointer and ids are
    // emptied along with the curves so that nothing refers to them later, and the five statuses
    // are marked after the general reset so that they end up out of date whatever it leaves.
    if (data->wall1_sheet != 0 && data->wall2_sheet != 0) {
        STYBLD_blank_direction_handles(data);
        STYBLD_UI__hide_tangent_curves(data, 1, true);
        STYBLD_UI__hide_tangent_curves(data, 2, true);
        STYBLD_UI__delete_law_curves(data);
        data->dynamic_law_curve = nullptr;
        MODL_law_cancel(2);
        data->shape_law_ids[0] = data->shape_law_ids[1] = 0;
        STYBLD_UI__reset_all_status(data);
        for (STYBLD_status_slot_t slot : {STYBLD_STATUS_WALL1, STYBLD_STATUS_WALL2, STYBLD_STATUS_TANGENT1,
                                          STYBLD_STATUS_TANGENT2, STYBLD_STATUS_CENTER})
            STYBLD_status(data, slot) = STYBLD_STATUS_OUT_OF_DATE;
    }
    // Method 0 without a spine section cannot keep a radius constraint, so record and item both go
    // back to 0 before the preview reads them.
    if (p->method == 0 && data->profiles[STYBLD_SECTION_SPINE] == nullptr) {
        p->radius_constraint = 0;
        STYBLD_UI__set_int(data, STYBLD_ITEM_RADIUS_TYPE, 0);
    }
    if (in_preview(data)) {
        preview_and_handles(data);
        if (p->method == 0) STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, false, false);
    }
    return 1;
}

int reset_all_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    STYBLD_data_s* data = data_of(client);
    STYBLD_parms_s* p = data->parms;
    STYBLD_UI__set_default_parms(p);
    // The defaults are written to the record first and pushed to the dialog from there, so the
    // items are filled from the new values and not from the old ones.
    STYBLD_UI__push_dialog_values(data);
    STYBLD_UI__set_int(data, STYBLD_ITEM_TYPE, p->type);
    STYBLD_UI__set_step_item_sens(data);
    STYBLD_UI__refresh_items(data);
    STYBLD_UI__set_step_visibility(data);
    STYBLD_UI__set_method_items(data);
    apply_type(data);
    STYBLD_UI__reset_handle_sets(data);
    STYBLD_UI__hide_tangent_curves(data, 1, true);
    STYBLD_UI__hide_tangent_curves(data, 2, true);
    // The settings have been replaced as a whole, so the statuses are outdated together instead of
    // one by one. This must precede the preview, which is renewed here only in the preview step.
    STYBLD_outdate_status(data);
    if (in_preview(data)) {
        preview_and_handles(data);
        if (p->method == 0) STYBLD_draw_temp_curve(data, STYBLD_SECTION_CENTER, false, false);
    }
    return 1;
}

}  // namespace

// The table is searched in order. An item without a row gets an empty record with a null function,
// so the caller has to test the function before using it.
STYBLD_item_callback_s STYBLD_UI__item_callback(int item) {
    for (const CallbackRow& row : callbacks)
        if (row.item == item) return row.callback;
    return {nullptr, {0, 0}};
}

void STYBLD_UI__update_rebuild_items(STYBLD_data_s* data) {
    const REBUILD_data_s* rebuild = data->parms->rebuild;
    // Without rebuild options the type counts as 0, and the visibility below is worked out from
    // that. The options are not created here, so this can be called just to refresh the items.
    const int type = rebuild != nullptr ? rebuild->rebuild_type[0] : 0;
    STYBLD_UI__item_vis(data, STYBLD_ITEM_SURFACE_DEGREE, type == REBUILD_NONE);
    STYBLD_UI__item_vis(data, STYBLD_ITEM_DEGREE, type == REBUILD_MANUAL);
    // The advanced items are shown and hidden as one run of consecutive numbers, including the one
    // right after the maximum segments. Items moved into or out of this range change their
    // visibility with it.
    for (int item = STYBLD_ITEM_MAX_LAYOUT; item <= STYBLD_ITEM_MAX_SEGMENTS + 1; ++item)
        STYBLD_UI__item_vis(data, item, type == REBUILD_ADVANCED);
    STYBLD_UI__item_vis(data, STYBLD_ITEM_G2, false);
}
