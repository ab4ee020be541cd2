// Styled blend shape-control edits: a typed or dragged value of a static
// transition (start, end, peak, slope, position, the tangent-curve stations)
// or of a Dynamic node, kept within bounds, linked to the other handles when
// "Link Handles" is on, and reset to what the session started with.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hxeval/curve_enquiry.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "styled_surfaces/stybld_ui_interact.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Values found in parms->transitions. In control_type the numbers mean something else: there 4 is
// the magnitude control, whose second vector uses entry 5 of the value arrays.
constexpr int kConstant = 0, kLinear = 1, kNonInflecting = 2, kSShaped = 3, kDynamic = 4;

// A value of the parameter block with its expression text.
struct Field {
    double* value;
    char* text;
};

// The value a static node at `position` edits for entry i (value flag set).
Field value_field(STYBLD_parms_s* p, int i, int position) {
    if (position == STYBLD_POSITION_START) return {&p->start[i], p->start_text[i]};
    if (position == STYBLD_POSITION_END) return {&p->end[i], p->end_text[i]};
    // At the middle the transition decides: S-shaped edits the slope, the others the peak. It is
    // looked up by the current control, not by i, because entry 5 belongs to control 4.
    if (p->transitions[p->control_type] == kSShaped) return {&p->slope[i], p->slope_text[i]};
    return {&p->peak[i], p->peak_text[i]};
}

// Replaces the typed expression, which no longer matches a corrected number, and puts the same
// value into the on-screen field's text.
void write_back_station(STYBLD_interact_s* in, double value, char* text) {
    STYBLD_format_value(text, value);
    if (in != nullptr) STYBLD_format_value(in->value_text, value, sizeof in->value_text);
}

// k is 0 or 1, one of the node's two quantities. A null text is replaced by the formatted value,
// so number and text stay in step.
void set_node_value(STYBLD_handle_set_s* node, int k, double value, const char* text) {
    node->values[k] = value;
    if (text != nullptr)
        STYBLD_copy_text(node->texts[k], text);
    else
        STYBLD_format_value(node->texts[k], value);
}

// Tested before STYBLD_set_dynamic_handle_by_value asks for the surface range, which dereferences
// both pointers.
bool has_surface(const STYBLD_data_s* data) {
    return data->temp_surfaces[0] != nullptr && data->temp_surfaces[0]->bsurf != nullptr;
}

// A missing head or tail only skips the drawing; the callers still change the stored value.
void redraw(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position) {
    if (node != nullptr) STYBLD_show_handle_value(data, node, position);
}

}  // namespace

double STYBLD_UI__corrected_station(double v, double other) {
    // Negative stations cut the curve back, and the bound keeps both cuts together within 99.9
    // percent. With the other station at -30 it is 0.1 - 70 = -69.9, so -80 becomes -69.9 while
    // -50 passes.
    const double bound = 0.1 - (other + 100.0);
    if (v >= 0.0 || (v >= -99.9 && v >= bound)) return v;
    // An extended other end moves the bound below -99.9, to -119.9 for a station of 20. Taking the
    // larger of the two still leaves 0.1 percent of the curve.
    if (v < -99.9) return std::max(bound, -99.9);
    return bound;
}

// Stores value and text in the field chosen by control, position and flag, moves the handle, and
// leaves linked ends and out-of-date marks to STYBLD_finish_static_edit. `value_flag` true edits a
// quantity, false a station.
int STYBLD_set_static_handle_by_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int vector, int position,
                                      bool value_flag, double v, const char* text) {
    STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    if (c == 4) {
        // Each magnitude vector has its own entry, so vector 1 at the end node edits end[5]. The
        // S-shaped middle is the exception: both vectors share slope[4], as they share position[4]
        // for the station.
        const int i = vector == 1 ? 5 : 4;
        const Field f = value_flag ? value_field(p, position == STYBLD_POSITION_MIDDLE &&
                                                            p->transitions[4] == kSShaped ? 4 : i, position)
                                   : Field{&p->position[4], p->position_text[4]};
        *f.value = v;
        STYBLD_copy_text(f.text, text);
        STYBLD_place_magnitude_handle(data, node, position, value_flag ? 0 : 1);
    } else if (value_flag) {
        const Field f = value_field(p, c, position);
        *f.value = v;
        STYBLD_copy_text(f.text, text);
        STYBLD_show_handle_value(data, node, position);
    } else if (c <= 1 && position != STYBLD_POSITION_MIDDLE) {
        const bool start = position == STYBLD_POSITION_START;
        const Field f = start ? Field{&p->start_center, p->start_center_text} : Field{&p->end_center, p->end_center_text};
        // Each end is limited against the other, so the opposite station is passed in.
        const double corrected = STYBLD_UI__corrected_station(v, start ? p->end_center : p->start_center);
        *f.value = corrected;
        // The typed text survives only if the number passed unchanged. With the end at -30, a
        // start of -80 is stored as -69.9 and the texts are rewritten to match.
        if (corrected != v)
            write_back_station(data->interact, corrected, f.text);
        else
            STYBLD_copy_text(f.text, text);
        STYBLD_place_tangent_handle(data, node, position);
    } else {
        // Reached for the middle node of controls 0 and 1 and for stations of controls 2 and 3. No
        // limit is applied to the value here.
        p->position[c] = v;
        STYBLD_copy_text(p->position_text[c], text);
        if (c <= 1)
            STYBLD_place_tangent_handle(data, node, position);
        else if (c == 2)
            STYBLD_place_depth_handle(data, node, position, 1);
        else
            STYBLD_place_skew_handle(data, node, position, 1);
    }
    // Has to follow the stores above, because for a constant transition it copies the edited end
    // onto the other one.
    STYBLD_finish_static_edit(data, node, position, vector, value_flag);
    return 1;
}

int STYBLD_finish_static_edit(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int vector,
                              bool value_flag) {
    STYBLD_parms_s* p = data->parms;
    STYBLD_interact_s* in = data->interact;
    const int c = p->control_type;
    (void)node;
    // A constant transition keeps one value in two places. An edit at the start is copied to the
    // end, an edit elsewhere from the end to the start, with its text. Vector 1 of the magnitude
    // control does this within entry 5.
    if (p->transitions[c] == kConstant) {
        const int i = c == 4 && vector == 1 ? 5 : c;
        if (position != STYBLD_POSITION_START) {
            p->start[i] = p->end[i];
            STYBLD_copy_text(p->start_text[i], p->end_text[i]);
            if (in != nullptr) redraw(data, in->head, STYBLD_POSITION_START);
        } else {
            p->end[i] = p->start[i];
            STYBLD_copy_text(p->end_text[i], p->start_text[i]);
            if (in != nullptr) redraw(data, in->tail, STYBLD_POSITION_END);
        }
    }
    // A moved station of control 0 or 1 makes the extended center curve out of date; a changed
    // value does not.
    if (c <= 1 && !value_flag) {
        data->status_extend = STYBLD_STATUS_OUT_OF_DATE;
        data->center_extended = 0;
    }
    // Only the stage that uses the control is marked. With single_wall_control on, control 0
    // counts for both tubes, so both are marked.
    if (c == 0) {
        data->status_tube1 = STYBLD_STATUS_OUT_OF_DATE;
        if (p->single_wall_control != 0) data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
    } else if (c == 1) {
        data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
    } else {
        data->status_surface_update = STYBLD_STATUS_OUT_OF_DATE;
    }
    return c;
}

// Writes a node's value or station, then reapplies its transition, updates the Dynamic system and
// marks the surface. It returns 0 with the node untouched when the geometry it needs is missing or
// cannot be evaluated.
int STYBLD_set_dynamic_handle_by_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int vector, bool value_flag,
                                       double v, const char* text) {
    STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    const bool tangent = node->kind == STYBLD_HANDLE_TANGENT_CURVE;
    if (tangent ? data->center_curve == nullptr || data->center_extended_curve == nullptr : !has_surface(data))
        return 0;
    bool quantity_a = false;
    if (value_flag) {
        if (tangent) {
            quantity_a = c == 0;
            set_node_value(node, quantity_a ? 0 : 1, v, text);
            if (c == 0) {
                data->status_tube1 = STYBLD_STATUS_OUT_OF_DATE;
                if (p->single_wall_control != 0) data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
            } else {
                data->status_tube2 = STYBLD_STATUS_OUT_OF_DATE;
            }
        } else {
            // Depth and the first magnitude vector use slot 0, which is quantity A; skew and the
            // second magnitude vector use slot 1, quantity B.
            quantity_a = node->kind == STYBLD_HANDLE_DEPTH || (node->kind == STYBLD_HANDLE_MAGNITUDE && vector == 0);
            set_node_value(node, quantity_a ? 0 : 1, v, text);
        }
    } else if (tangent) {
        // The percent refers to the center curve, but the node's parameter belongs to the extended
        // curve. The point is therefore evaluated on the first and projected onto the second: in a
        // range of 0 to 2, 25 percent is evaluated at 0.5.
        double range[2] = {0.0, 1.0}, out[6] = {};
        if (evcrvp(data->center_curve, range) != 0 ||
            evcrve(data->center_curve, range[0] + v / 100.0 * (range[1] - range[0]), 0, out) != 0)
            return 0;
        double t = 0.0;
        if (!STYBLD_UI__project_on_curve(data->center_extended_curve, out, &t, nullptr)) return 0;
        node->parameter = t;
        STYBLD_format_value(node->texts[2], t);
    } else {
        double range[2];
        STYBLD_UI__surface_range(data->temp_surfaces[0]->bsurf, 1, range);
        // Here the percent maps straight onto the surface's range: 25 in a range of 2 to 6 gives
        // 3.
        node->parameter = range[0] + v / 100.0 * (range[1] - range[0]);
        STYBLD_copy_text(node->texts[2], text);
    }
    // A station edit passes quantity B, whatever the node's kind.
    STYBLD_apply_node_transition(node, value_flag && quantity_a ? STYBLD_QUANTITY_A : STYBLD_QUANTITY_B);
    STYBLD_dynamic_update_system(data);
    data->status_surface = STYBLD_STATUS_OUT_OF_DATE;
    return 1;
}

// Keeps the values off their limits: a skew of 95 becomes 89.999 and one of 0 becomes 0.001. Kinds
// without a case keep their numbers. Both texts are rewritten in each case, so an expression gives
// way to its number.
void STYBLD_clamp_handle_values(STYBLD_handle_set_s* node) {
    switch (node->kind) {
    case STYBLD_HANDLE_DEPTH: node->values[0] = std::max(node->values[0], 0.001); break;
    case STYBLD_HANDLE_SKEW: node->values[1] = std::clamp(node->values[1], 0.001, 89.999); break;
    case STYBLD_HANDLE_MAGNITUDE:
        node->values[0] = std::max(node->values[0], 0.001);
        node->values[1] = std::max(node->values[1], 0.001);
        break;
    default: break;
    }
    STYBLD_format_value(node->texts[0], node->values[0]);
    STYBLD_format_value(node->texts[1], node->values[1]);
}

void STYBLD_clamp_control_values(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    // Control 4 covers entries 4 and 5. The other controls visit their single entry twice, which
    // changes nothing the second time.
    for (int i : {c, c == 4 ? 5 : c}) {
        for (double* v : {&p->start[i], &p->end[i], &p->peak[i]}) {
            *v = std::max(*v, 0.0);
            // Skew is an angle, so it also has an upper limit.
            if (c == 3) *v = std::min(*v, 90.0);
        }
    }
    if (p->transitions[c] == kSShaped) p->slope[c] = std::clamp(p->slope[c], 0.0, 90.0);
}

// Adds the drag's delta to handles other than the dragged one. Constant transitions are left out
// because STYBLD_finish_static_edit already makes their ends equal, Dynamic ones because their
// values live in the nodes.
void STYBLD_link_static_handles(STYBLD_data_s* data, STYBLD_handle_set_s* node, int position, int vector) {
    STYBLD_parms_s* p = data->parms;
    STYBLD_interact_s* in = data->interact;
    const int c = p->control_type;
    const int t = p->transitions[c];
    if (t == kConstant || t == kDynamic || in == nullptr) return;
    const int i = c == 4 && vector == 1 ? 5 : c;
    const double d = in->drag_delta;
    if (t == kLinear || t == kSShaped) {
        // Only one end follows: dragging the start shifts the end, and dragging another position
        // shifts the start.
        if (position != STYBLD_POSITION_START) {
            p->start[i] += d;
            redraw(data, in->head, STYBLD_POSITION_START);
        } else {
            p->end[i] += d;
            redraw(data, in->tail, STYBLD_POSITION_END);
        }
    } else if (t == kNonInflecting) {
        // With only two nodes the head's successor is the tail, which must not be shifted as a
        // peak. Dragging the peak by 5 with the start at 10 and the end at 30 gives 15 and 35.
        STYBLD_handle_set_s* middle = in->head != nullptr ? in->head->next : nullptr;
        if (in->head != node) p->start[i] += d, redraw(data, in->head, STYBLD_POSITION_START);
        if (middle != nullptr && middle != node && middle != in->tail)
            p->peak[i] += d, redraw(data, middle, STYBLD_POSITION_MIDDLE);
        if (in->tail != node) p->end[i] += d, redraw(data, in->tail, STYBLD_POSITION_END);
    }
    // The delta is added without limits, so it can push a value below 0 or a skew above 90.
    STYBLD_clamp_control_values(data);
}

void STYBLD_link_dynamic_handles(STYBLD_data_s* data, STYBLD_handle_set_s* dragged, int vector) {
    const STYBLD_parms_s* p = data->parms;
    STYBLD_interact_s* in = data->interact;
    if (in == nullptr || dragged == nullptr) return;
    int k = 0;
    switch (dragged->kind) {
    case STYBLD_HANDLE_DEPTH: k = 0; break;
    case STYBLD_HANDLE_SKEW: k = 1; break;
    case STYBLD_HANDLE_MAGNITUDE: k = vector == 0 ? 0 : 1; break;
    // Tangent nodes use slot 1 only for control 1 with separate wall control; otherwise slot 0
    // holds the value in use.
    case STYBLD_HANDLE_TANGENT_CURVE: k = p->control_type == 1 && p->single_wall_control == 0 ? 1 : 0; break;
    default: return;
    }
    for (STYBLD_handle_set_s* node = in->head; node != nullptr; node = node->next) {
        // The dragged node is skipped because the delta would count twice there, and nodes whose
        // type for this quantity is unknown are left as they are.
        if (node == dragged || node->types[k] == STYBLD_NODE_UNKNOWN) continue;
        node->values[k] += in->drag_delta;
        STYBLD_format_value(node->texts[k], node->values[k]);
        // The limits come before the redraw, so a depth of 2 with a delta of -5 is drawn at 0.001
        // and not at -3.
        STYBLD_clamp_handle_values(node);
        STYBLD_redraw_handle_set(data, node, node->values[0], node->values[1], 0);
    }
}

void STYBLD_reset_static_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int vector, int position,
                               bool value_flag, char* text, double* value) {
    STYBLD_parms_s* p = data->parms;
    const int c = p->control_type;
    const int i = c == 4 && vector == 1 ? 5 : c;
    // Pairs a live entry with its saved copy, so that the assignments after the selection serve
    // each case.
    struct Saved {
        double* value;
        char* text;
        const double* saved;
        const char* saved_text;
    };
    Saved s{};
    if (position == STYBLD_POSITION_START)
        s = {&p->start[i], p->start_text[i], &p->saved_start[i], p->saved_start_text[i]};
    else if (position == STYBLD_POSITION_END)
        s = {&p->end[i], p->end_text[i], &p->saved_end[i], p->saved_end_text[i]};
    else if (!value_flag)
        s = {&p->position[c], p->position_text[c], &p->saved_position[c], p->saved_position_text[c]};
    else if (p->transitions[c] == kNonInflecting)
        s = {&p->peak[i], p->peak_text[i], &p->saved_peak[i], p->saved_peak_text[i]};
    else
        s = {&p->slope[c], p->slope_text[c], &p->saved_slope[c], p->saved_slope_text[c]};
    *s.value = *s.saved;
    STYBLD_copy_text(s.text, s.saved_text);
    if (value != nullptr) *value = *s.saved;
    if (text != nullptr) STYBLD_copy_text(text, s.saved_text);
    // This reformats the entry's text. For a value edit the last call copies the saved text back,
    // so a saved expression survives the reset.
    STYBLD_set_dialog_strings(data);
    STYBLD_transition_value_changed(data);
    STYBLD_set_static_handle_by_value(data, node, vector, position, value_flag, *s.saved, s.saved_text);
}

void STYBLD_reset_dynamic_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, int vector, bool value_flag,
                                char* text, double* value) {
    double restored = 0.0;
    const char* restored_text = nullptr;
    if (!value_flag) {
        // The setter takes a percent, so a saved parameter of 0.25 is passed on as 25.
        restored = node->saved_parameter * 100.0;
        restored_text = node->saved_texts[2];
    } else {
        int k = -1;
        switch (node->kind) {
        case STYBLD_HANDLE_DEPTH: k = 0; break;
        case STYBLD_HANDLE_SKEW: k = 1; break;
        case STYBLD_HANDLE_TANGENT_CURVE: k = data->parms->control_type == 1 ? 1 : 0; break;
        case STYBLD_HANDLE_MAGNITUDE: k = vector == 0 ? 0 : vector == 1 ? 1 : -1; break;
        default: break;
        }
        // A kind without a case, or a magnitude vector other than 0 and 1, ends the reset before
        // anything is written.
        if (k < 0) return;
        // The type goes back along with the value, before the setter reapplies the node's
        // transition.
        node->types[k] = node->saved_types[k];
        restored = node->saved_values[k];
        restored_text = node->saved_texts[k];
    }
    // A local copy, so that writing to the caller's text or to the node cannot alter the string
    // still to be passed on.
    char kept[STYBLD_TEXT_SIZE];
    STYBLD_copy_text(kept, restored_text);
    if (value != nullptr) *value = restored;
    if (text != nullptr) STYBLD_copy_text(text, kept);
    STYBLD_set_dynamic_handle_by_value(data, node, vector, value_flag, restored, kept);
}

// The start is the source for each constant control, whichever end was edited last.
void STYBLD_copy_constant_values(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    auto copy = [p](int i) {
        p->end[i] = p->start[i];
        STYBLD_copy_text(p->end_text[i], p->start_text[i]);
    };
    for (int c = 0; c <= 4; ++c) {
        if (p->transitions[c] != kConstant) continue;
        // With single_wall_control on, control 1 is left out of the copying.
        if (c == 1 && p->single_wall_control != 0) continue;
        copy(c);
        // Entry 5 has no pass of its own in this loop and follows control 4's transition.
        if (c == 4) copy(5);
    }
}

void STYBLD_set_dialog_strings(STYBLD_data_s* data) {
    STYBLD_parms_s* p = data->parms;
    for (int i = 0; i < STYBLD_CONTROLS; ++i) {
        const Field fields[] = {{&p->start[i], p->start_text[i]},
                                {&p->end[i], p->end_text[i]},
                                {&p->peak[i], p->peak_text[i]},
                                {&p->slope[i], p->slope_text[i]},
                                {&p->position[i], p->position_text[i]}};
        for (const Field& f : fields) {
            // Each number is printed and read back, so it equals what its text shows. Expression
            // texts are replaced by plain numbers, and a text that does not parse leaves the
            // number unchanged.
            STYBLD_format_value(f.text, *f.value);
            std::sscanf(f.text, "%lf", f.value);
        }
    }
}
