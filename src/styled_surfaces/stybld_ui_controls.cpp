// Styled blend shape controls: the transition values of the current control
// kept consistent (a constant transition's end and peak, a linear one's
// peak), Tangent Curve 2 following Tangent Curve 1 under a single wall
// control, which parts of the blend a change outdates, the dynamic laws made
// before a feature is created or edited, the input labels, and the dialog's
// items written from the settings.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxeval/curve_enquiry.h"
#include "hxpartdoc/update.h"
#include "styled_surfaces/stybld_ui_dialog.h"

namespace {

// Number and text are copied as a pair, so a dialog field keeps the text as it was entered and
// can't disagree with the value behind it.
void take(double& value, char* text, double from, const char* from_text) {
    value = from;
    STYBLD_copy_text(text, from_text);
}

// The peak lies on the straight line from start to end at position, a percentage. Start 2, end 6
// and position 25 give f = 0.25 and a peak of 0.25 * 6 + 0.75 * 2 = 3, written as "3.000000". The
// text is formatted anew because a computed value has no entered text to copy.
void linear_peak(STYBLD_parms_s* p, int c) {
    const double f = p->position[c] / 100.0;
    p->peak[c] = f * p->end[c] + (1.0 - f) * p->start[c];
    std::snprintf(p->peak_text[c], STYBLD_TEXT_SIZE, "%6.6lf", p->peak[c]);
}

// Start is the master of a constant transition: whatever end and peak held before is overwritten,
// number and text alike.
void constant_values(STYBLD_parms_s* p, int c) {
    take(p->end[c], p->end_text[c], p->start[c], p->start_text[c]);
    take(p->peak[c], p->peak_text[c], p->start[c], p->start_text[c]);
}

// An entry of 0 is an empty slot. Each slot is zeroed after its entity is logged, so a second call
// doesn't log the same tag again.
void delete_law_curve_entities(STYBLD_data_s* data) {
    for (std::int32_t& entity : data->law_curve_entities) {
        if (entity != 0) UPDATE_log_entity_to_delete(static_cast<tag_t>(entity));
        entity = 0;
    }
}

// The stored ids are cleared together with the cancel, so that nothing later takes them for laws
// still in use.
void cancel_shape_laws(STYBLD_data_s* data) {
    MODL_law_cancel(2);
    data->shape_law_ids[0] = data->shape_law_ids[1] = 0;
}

// The snap center curve belongs to transition type 4 of controls 0 and 1; in every other case it
// is blanked, which also removes one left from the previous control or type.
void show_snap_center_for(STYBLD_data_s* data) {
    const STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    if ((c == 0 || c == 1) && p->transitions[c] == 4)
        STYBLD_update_snap_center_curve(data);
    else
        STYBLD_blank_snap_center_curve(data);
}

// Control 0 outdates tube 1, and tube 2 as well when a single wall control drives both; control 1
// outdates tube 2 alone. Higher controls change nothing here, so callers mark the surface
// themselves. Pass mirror as true when control 0's values have not yet been copied to control 1.
void outdate_tubes_of_control(STYBLD_data_s* data, bool mirror) {
    const STYBLD_parms_s* p = data->parms;
    if (p->control_type == 0) {
        data->status_tube1 = STYBLD_STATUS_OUT_OF_DATE;
        if (p->single_wall_control != 0) {
            if (mirror) STYBLD_UI__mirror_single_wall(data);
            data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
        }
    } else if (p->control_type == 1) {
        data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
    }
}

// The middle of a curve's parameter range; false without a curve.
bool curve_middle(const QF_CURVE_struct_s* curve, double point[3]) {
    double range[2] = {0.0, 1.0};
    double out[6] = {};
    // The null test comes first, so the evaluator is never given a missing curve. On false, point
    // is left unwritten and must not be used.
    if (curve == nullptr || evcrvp(curve, range) != 0) return false;
    // This is the middle of the parameter range, not of the length: a range of 1 to 4 is evaluated
    // at 2.5.
    if (evcrve(curve, (range[0] + range[1]) / 2, 0, out) != 0) return false;
    std::copy(out, out + 3, point);
    return true;
}

// The text is moved 0.2 along the view's x direction, so it stands beside the point on screen
// however the view is turned.
void draw_label(const double at[3], const char* text, int color, const double view_x[3]) {
    double point[3];
    for (int k = 0; k < 3; ++k) point[k] = at[k] + 0.2 * view_x[k];
    STYBLD_show_labels_text(point, text, color);
}

}  // namespace

// Brings the dependent values of the current control in line with its start value and type. Types
// other than 0 and 1 keep their end and peak as they are.
void STYBLD_set_transition_values(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    const int t = p->transitions[c];
    if (t == 0) {
        constant_values(p, c);
        // Controls 4 and 5 go together: the type of control 4 decides for both, and control 5 then
        // uses its own start, end and position.
        if (c == 4) constant_values(p, 5);
    } else if (t == 1) {
        linear_peak(p, c);
        if (c == 4) linear_peak(p, 5);
    }
    // The tube radius follows control 0's start for every transition type, not just the constant
    // one.
    if (c == 0) take(p->tube_radius, p->tube_radius_text, p->start[0], p->start_text[0]);
}

// Copies control 0 to control 1, numbers with texts, and does nothing unless single wall control
// is on. Control 0's own dependent values must be settled first, since they are copied as they
// stand.
void STYBLD_UI__mirror_single_wall(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    if (p->single_wall_control == 0) return;
    p->transitions[1] = p->transitions[0];
    take(p->start[1], p->start_text[1], p->start[0], p->start_text[0]);
    take(p->end[1], p->end_text[1], p->end[0], p->end_text[0]);
    const int t = p->transitions[p->control_type];
    if (t < 2) return;
    take(p->position[1], p->position_text[1], p->position[0], p->position_text[0]);
    if (t == 2)
        take(p->peak[1], p->peak_text[1], p->peak[0], p->peak_text[0]);
    else
        take(p->slope[1], p->slope_text[1], p->slope[0], p->slope_text[0]);
}

// Only marks what is outdated. Nothing is mirrored here, so under single wall control the values
// must already have been copied.
void STYBLD_set_transition_update_status(STYBLD_data_s* data) {
    const int c = data->parms->control_type;
    if (c == 0 || c == 1)
        outdate_tubes_of_control(data, false);
    else
        data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
}

// The order matters. With a constant type and a new start of 5, the first call sets end to 5 and
// the second copies that 5 to control 1; the other way round, control 1 would get the old end. The
// dialog is written last, from the final values.
void STYBLD_transition_value_changed(STYBLD_data_s* data) {
    STYBLD_set_transition_values(data);
    STYBLD_UI__mirror_single_wall(data);
    STYBLD_UI__show_transition_values(data);
}

// The new type must already be in transitions for the current control, because the values, items
// and snap curve below are all worked out from it.
void STYBLD_transition_type_changed(STYBLD_data_s* data) {
    STYBLD_UI__clear_preview_selection(data);
    STYBLD_UI__clear_active_handle(data);
    STYBLD_set_transition_values(data);
    STYBLD_UI__show_transition_values(data);
    STYBLD_UI__show_transition_items(data);
    // Outside the preview step the law curves are logged for deletion and the snap curve is
    // hidden; within it the snap curve follows the new type.
    if (data->step != STYBLD_STEP_PREVIEW) {
        delete_law_curve_entities(data);
        STYBLD_blank_snap_center_curve(data);
    } else {
        show_snap_center_for(data);
    }
    cancel_shape_laws(data);
    if (data->parms->control_type >= 2)
        data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    else
        outdate_tubes_of_control(data, true);
}

void STYBLD_shape_control_changed(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    if (data->step == STYBLD_STEP_PREVIEW) {
        STYBLD_UI__clear_preview_selection(data);
        STYBLD_UI__clear_active_handle(data);
    }
    const int c = p->control_type;
    // The single transition field repeats the current control's entry of the array and has to be
    // reloaded when the control changes.
    p->transition = p->transitions[c];
    STYBLD_UI__set_int(data, STYBLD_ITEM_TRANSITION, p->transition);
    STYBLD_copy_text(p->control_texts[0], p->start_text[c]);
    STYBLD_copy_text(p->control_texts[1], p->end_text[c]);
    STYBLD_copy_text(p->control_texts[2], p->peak_text[c]);
    // Position goes to slot 4; slot 3 is not written here.
    STYBLD_copy_text(p->control_texts[4], p->position_text[c]);
    STYBLD_UI__mirror_single_wall(data);
    STYBLD_UI__set_radius_items(data);
    STYBLD_UI__show_transition_items(data);
    STYBLD_UI__show_transition_values(data);
    STYBLD_set_shape_control_sens(data);
    STYBLD_UI__set_control_choices_by_adjacent(data);
    STYBLD_UI__set_step_items(data);
    cancel_shape_laws(data);
    show_snap_center_for(data);
    data->status_surface = data->status_handles = STYBLD_STATUS_OUT_OF_DATE;
    // No mirroring is needed, as it was done above.
    outdate_tubes_of_control(data, false);
}

// Frees all six laws, then makes those that the current settings call for. On false, laws made
// before the failure stay in data and are freed by the next call.
bool STYBLD_UI__prepare_dynamic_laws(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    // This must precede the loop below: with both types set to 0, no tangent law is made.
    if (STYBLD_UI__adjacent_set(data)) p->transitions[0] = p->transitions[1] = 0;
    for (Norvik::MODL_law** law : {&data->depth_law, &data->skew_law, &data->magnitude_laws[0],
                                    &data->magnitude_laws[1], &data->tangent_laws[0], &data->tangent_laws[1]}) {
        // Each pointer is nulled after the free, so it can't be freed twice and a slot that isn't
        // remade reads as having no law.
        if (*law != nullptr) MODL_law_pm_free(*law);
        *law = nullptr;
    }
    // While a tangent control (0 or 1) is current, the last control type chooses between the depth
    // and skew laws and the magnitude laws. Control 1 with a last type of 4 gives 4, so the
    // magnitude slots are wanted.
    const int effective = p->control_type <= 1 ? p->last_control_type : p->control_type;
    struct LawSlot {
        int control;
        Norvik::MODL_law** law;
        bool wanted;
    };
    const LawSlot slots[] = {
        {0, &data->tangent_laws[0], true},
        {1, &data->tangent_laws[1], p->single_wall_control == 0},
        {2, &data->depth_law, effective != 4},
        {3, &data->skew_law, effective != 4},
        {4, &data->magnitude_laws[0], effective == 4},
        {5, &data->magnitude_laws[1], effective == 4},
    };
    for (const LawSlot& slot : slots) {
        // Only type 4 needs a law; under single wall control slot 1 is skipped too.
        if (!slot.wanted || p->transitions[slot.control] != 4) continue;
        const int made = STYBLD_UI__control_law_parms(data, slot.control, slot.law);
        if (made == 1) {
            p->transitions[slot.control] = 0;  // no handles to take the law from: constant
        } else if (made != 0) {
            return false;
        }
    }
    return true;
}

void STYBLD_UI__show_labels(STYBLD_data_s* data) {
    DSS_TEMP_erase_temp_display(0);
    const int color = DISPLAY_ask_system_color();
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), matrix);
    const double* view_x = matrix;
    const STYBLD_parms_s* p = data->parms;
    // The wall labels come as a pair, once both walls have faces.
    if (data->num_wall1_faces > 0 && data->num_wall2_faces > 0) {
        draw_label(data->normal_point[0], "Wall 1", color, view_x);
        draw_label(data->normal_point[1], "Wall 2", color, view_x);
    }
    struct CurveLabel {
        const QF_CURVE_struct_s* curve;
        const char* text;
        bool shown;
    };
    const CurveLabel curves[] = {
        {data->center_curve, "Center Curve", p->method != 0},
        {data->spine_curve, "Spine Curve", p->method == 0},
        {data->tangent_curve1, "Curve 1", p->method == 0},
        {data->tangent_curve2, "Curve 2", p->method == 0},
        {data->profile_curve, "Profile Curve", p->method == 2},
    };
    for (const CurveLabel& label : curves) {
        double point[3];
        // Hidden curves are not evaluated, and a curve that is missing or fails to evaluate simply
        // gets no label.
        if (label.shown && curve_middle(label.curve, point)) draw_label(point, label.text, color, view_x);
    }
    const char* const blends[2] = {"Blend 1", "Blend 2"};
    for (int i = 0; i < 2; ++i) {
        if (data->adjacent[i].edge == 0) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%s", blends[i]);
        STYBLD_show_keldon_edge(static_cast<int>(data->adjacent[i].edge), text, color);
    }
}

// Type 5 falls back to constant in the array and in the single field, which must agree for the
// current control.
void STYBLD_UI__clear_host_transitions(STYBLD_parms_s* p) {
    for (std::int32_t& t : p->transitions)
        if (t == 5) t = 0;
    if (p->transition == 5) p->transition = 0;
}

void STYBLD_UI__show_more_options(STYBLD_data_s* data) {
    const bool more = data->parms->more_options != 0;
    // The label names what the next press will do, so it is the opposite of the present state.
    STYBLD_UI__set_label(data, STYBLD_ITEM_MORE_OPTIONS, more ? "Less Options" : "More Options");
    STYBLD_UI__item_vis(data, STYBLD_ITEM_SHAPE_GROUP, more);
    STYBLD_UI__item_vis(data, STYBLD_ITEM_REBUILD_GROUP, more);
}

void STYBLD_UI__refresh_items(STYBLD_data_s* data) {
    STYBLD_UI__update_item_sens(data);
    STYBLD_UI__show_transition_items(data);
    STYBLD_UI__update_rebuild_items(data);
}

void STYBLD_UI__push_dialog_values(STYBLD_data_s* data) {
    const STYBLD_parms_s* p = data->parms;
    struct IntItem {
        int item;
        int value;
    };
    const IntItem ints[] = {
        {STYBLD_ITEM_TYPE, p->type},
        {STYBLD_ITEM_ADJACENT, p->adjacent_enabled},
        {STYBLD_ITEM_CENTER_AS_SPINE, p->center_as_spine},
        {STYBLD_ITEM_BLEND, p->show_blend},
        {STYBLD_ITEM_TUBE, p->show_tube},
        {STYBLD_ITEM_LABELS, p->labels},
        {STYBLD_ITEM_SELECT_FEATURE, p->inherit},
        {STYBLD_ITEM_REVERSE_BLEND, p->reverse_blend},
        {STYBLD_ITEM_WALL1_CONTINUITY, p->continuities[0]},
        {STYBLD_ITEM_BLEND1_CONTINUITY, p->continuities[2]},
        {STYBLD_ITEM_WALL2_CONTINUITY, p->continuities[1]},
        {STYBLD_ITEM_BLEND2_CONTINUITY, p->continuities[3]},
        {STYBLD_ITEM_RADIUS_TYPE, p->radius_constraint},
        {STYBLD_ITEM_WALL1_DIRECTION, p->directions[0]},
        {STYBLD_ITEM_WALL2_DIRECTION, p->directions[1]},
        {STYBLD_ITEM_MORE_OPTIONS, p->more_options},
        {STYBLD_ITEM_TRIM_METHOD, p->trim_method},
        {STYBLD_ITEM_SINGLE_WALL, p->single_wall_control},
        {STYBLD_ITEM_CONTROL_TYPE, p->control_type},
        {STYBLD_ITEM_LINK_HANDLES, p->link_handles},
        {STYBLD_ITEM_TRANSITION, p->transition},
        {STYBLD_ITEM_PARAMETER_LABEL, p->show_parameter_label},
        {STYBLD_ITEM_SURFACE_DEGREE, p->surface_degree[0]},
    };
    for (const IntItem& i : ints) STYBLD_UI__set_int(data, i.item, i.value);
    STYBLD_UI__set_text(data, STYBLD_ITEM_TUBE_RADIUS, p->tube_radius_text);
    STYBLD_UI__set_text(data, STYBLD_ITEM_RADIUS_VALUE, p->radius_value_text);
    // The seven text items must be numbered consecutively from start to peak 3, as the offset
    // indexes this table. Slot 3 is left out, so offset 3 reads slot 4, the position.
    constexpr int kText[] = {0, 1, 2, 4, 5, 6, 7};
    for (int item = STYBLD_ITEM_START; item <= STYBLD_ITEM_PEAK3; ++item)
        STYBLD_UI__set_text(data, item, p->control_texts[kText[item - STYBLD_ITEM_START]]);
    // The rebuild settings are optional; without them their items are left as they are.
    if (const REBUILD_data_s* rebuild = p->rebuild) {
        STYBLD_UI__set_int(data, STYBLD_ITEM_GUIDE, rebuild->rebuild_type[0]);
        STYBLD_UI__set_int(data, STYBLD_ITEM_DEGREE, rebuild->degree[0]);
        STYBLD_UI__set_int(data, STYBLD_ITEM_MAX_DEGREE, rebuild->max_degree[0]);
        STYBLD_UI__set_int(data, STYBLD_ITEM_MAX_SEGMENTS, rebuild->max_segments[0]);
        for (int k = 0; k < 3 && rebuild->tolerance_text != nullptr; ++k)
            STYBLD_UI__set_text(data, STYBLD_ITEM_G0 + k, rebuild->tolerance_text[k]);
    }
}
