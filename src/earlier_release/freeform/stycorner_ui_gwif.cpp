// Styled Corner's on-screen value field, which shows and takes the value of
// the handle in hand (an end parameter, a tangent magnitude, the depth or
// the skew), and the popup menus of its vertex markers, continuity symbols
// and curve-control point.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "frame/fixed_text.h"
#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "earlier_release/freeform/stycorner_ui_handles.h"
#include "frame/item_builders.h"
#include "handles/handle_client.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxeval/curve_enquiry.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/stycorner_geometry.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stybld_ui_drag.h"

namespace {

// Converts between what the user reads or picks and what the handles and dialog settings hold. The
// value field always follows the handle in the selected slot: an update derives label, text and
// position from it, and a typed value moves the handle and then refreshes the field from it. The
// popups encode their target and option in the entry id, which the choice callback decodes,
// storing the setting, updating the dialog item and calling the callback for that item. The
// callbacks get the dialog data as their client pointer, so it must outlive the field and the
// registration.
constexpr int kFieldAttributes = 142000;
constexpr int kOffset[2] = {-60, -40};
// Equals 100 / 180, so an angle reading of 90 shows as 50 and one of 180 as 100.
constexpr double kSkewPercent = 0.5555555555555556;
constexpr const char* kTitle = "Styled Corner";

// The mask keeps the result within 0 to 3. Callers treat any value that is neither top nor bottom
// as an index into iso after subtracting 2, so 2 and 3 reach iso[0] and iso[1].
int control(const STYCORNER_UI_data_t* data) { return data->corner->curve_control & 3; }

// Writes six decimals, so 25 becomes 25.000000; snprintf cuts the text to the buffer if it is too
// long.
void format(char* text, std::size_t size, double value) { std::snprintf(text, size, "%6.6lf", value); }

// The vector gives its values as text, so both are parsed back to numbers; text that is not a
// number reads as 0. The angle is optional and may be null.
double read_length(Norvik::DYNVEC* v, double* angle) {
    char length_text[133] = {}, angle_text[133] = {};
    DYNVEC_get_length_and_angle(v, length_text, angle_text);
    if (angle != nullptr) *angle = std::atof(angle_text);
    return std::atof(length_text);
}

// The chord the field's conversions use: the host's of the built curve.
double field_chord(const STYCORNER_UI_data_t* data) {
    const STYCORNER_data_t* c = data->corner;
    const QF_CURVE_struct_s* curve = control(data) == STYCORNER_SHAPE_TOP      ? c->top.curve
                                     : control(data) == STYCORNER_SHAPE_BOTTOM ? c->bottom.curve
                                                                               : c->iso[control(data) - 2].curve;
    double chord = 0;
    // A curve that is not built yet, or a failed enquiry, falls through to the chord that
    // STYCORNER_UI_chord supplies.
    if (curve != nullptr && STYCORNER_get_curve_chord_len(curve, &chord) == 0) return chord;
    return STYCORNER_UI_chord(data);
}

// The field's label and text for the selected handle; false: no field.
bool field_of(STYCORNER_UI_data_t* data, bool from_handle, const char** label, char* text, std::size_t size,
              double point[3]) {
    DYNVEC_disp_obj_type_t part = DYNVEC_NONE;
    const int kind = STYCORNER_UI_kind_of(data, data->handle_slots[STYCORNER_SLOT_SELECTED].object, &part);
    const STYCORNER_data_t* c = data->corner;
    const STYCORNER_UI_settings_s& s = *data->settings;
    if (!STYCORNER_UI_handle_point(data, kind, point)) return false;
    const int curve = control(data);
    if (kind == STYCORNER_HANDLE_START || kind == STYCORNER_HANDLE_END) {
        const int end = kind - STYCORNER_HANDLE_START;
        *label = end == 0 ? "Start" : "End";
        // Parameters run as shares and are shown as percentages, so 0.25 reads 25.000000. The
        // bottom curve has no end parameter to read and shows a fixed 50.
        const double parameter = curve == STYCORNER_SHAPE_TOP      ? c->open_vertices[end].parameter
                                 : curve == STYCORNER_SHAPE_BOTTOM ? 0.5
                                                                   : c->iso[curve - 2].end_parameters[end];
        format(text, size, parameter * 100);
        return true;
    }
    Norvik::DYNVEC* v = kind >= 0 ? data->handle_slots[STYCORNER_UI_slot_of(kind)].vector : nullptr;
    if (v == nullptr) return false;
    // Scales lengths to thirds of the chord, so a vector one third of the chord long counts as 1.
    // A chord of almost zero gives 0 instead of a division by it.
    const double f = field_chord(data) > 1e-10 ? 3 / field_chord(data) : 0;
    double angle = 0;
    const double length = read_length(v, &angle);
    if (kind == STYCORNER_HANDLE_TANGENT_1 || kind == STYCORNER_HANDLE_TANGENT_2) {
        const int end = kind - STYCORNER_HANDLE_TANGENT_1;
        *label = end == 0 ? "Tangent Magnitude 1" : "Tangent Magnitude 2";
        if (!from_handle) {
            brevel::copy_cut(text, size, s.tangent_magnitude_text[end]);
        } else {
            // Rounds to two decimals: with a chord of 30 the factor is 0.1, so a length of 12.345
            // gives 1.2345, which becomes 123 hundredths and then 1.23.
            format(text, size, STYCORNER_get_round_value(std::round(length * f * 100) * 0.01));
        }
        return true;
    }
    // Depth and skew share one handle; only the part of it that was picked tells them apart.
    if (part == DYNVEC_ROTATE_HANDLE) {
        *label = "Skew";
        if (!from_handle) brevel::copy_cut(text, size, s.skew_text);
        else format(text, size, STYCORNER_get_round_value(std::round(angle * kSkewPercent)));
    } else {
        *label = "Depth";
        if (!from_handle) brevel::copy_cut(text, size, s.depth_text);
        else format(text, size, STYCORNER_get_round_value(std::round(length * f * 33.33333333333333)));
    }
    return true;
}

// Anchors the field to the given model point with a fixed offset, so that it does not sit on the
// handle itself.
void place_field(STYCORNER_UI_data_t* data, const double point[3]) {
    MT_gwif_position_s position{};
    MT_gwif_init_pos_for_absolute(&position, point, 0, kOffset);
    MT_gwif_set_position(data->value_field, &position);
}

// The point at a share of an end's curve (the top curve's open vertex
// curve, an iso-curve end's defining curve); false without one.
bool point_at(const STYCORNER_UI_data_t* data, int end, double share, double point[3]) {
    const STYCORNER_data_t* c = data->corner;
    const int curve = control(data);
    const tag_t defining = curve == STYCORNER_SHAPE_TOP      ? c->open_vertices[end].curve
                           : curve == STYCORNER_SHAPE_BOTTOM ? NULL_TAG
                                                             : c->iso[curve - 2].defining_curves[end];
    double a[3], b[3];
    if (defining == NULL_TAG || em20(defining, a, b) != 0) return false;
    for (int i = 0; i < 3; ++i) point[i] = a[i] + share * (b[i] - a[i]);
    return true;
}

// Takes the typed text as an expression in the work part, moves the selected handle and refreshes
// the field. Every path returns 1, including rejected input.
int value_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = static_cast<STYCORNER_UI_data_t*>(client);
    const tag_t selected = data->handle_slots[STYCORNER_SLOT_SELECTED].object;
    if (selected == NULL_TAG || data->corner == nullptr) return 1;
    double typed = 0;
    // The finite test is needed as well as the code, because an expression can evaluate without
    // error and still give an infinity or NaN. That case is reported as a syntax error.
    if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text, &typed);
        code != 0 || !std::isfinite(typed)) {
        STYBLD__print_status_msg(code != 0 ? code : EXP_ERR_SYNTAX);
        return 1;
    }
    DYNVEC_disp_obj_type_t part = DYNVEC_NONE;
    const int kind = STYCORNER_UI_kind_of(data, selected, &part);
    // A range test, so it relies on the tangent and depth/skew kinds being consecutive values of
    // the enumeration.
    if (kind >= STYCORNER_HANDLE_TANGENT_1 && kind <= STYCORNER_HANDLE_DEPTH_SKEW) {
        const int item = kind == STYCORNER_HANDLE_TANGENT_1   ? STYCORNER_ITEM_TANGENT_1
                         : kind == STYCORNER_HANDLE_TANGENT_2 ? STYCORNER_ITEM_TANGENT_2
                         : part == DYNVEC_ROTATE_HANDLE       ? STYCORNER_ITEM_SKEW
                                                              : STYCORNER_ITEM_DEPTH;
        // The dialog item keeps the text as typed, so an expression stays an expression there,
        // while the vector gets the evaluated number.
        STYCORNER_UI_set_item_text(data, item, value->text);
        STYCORNER_GWIF_update_dyvec_handle(data, kind, part, typed);
    } else if (kind == STYCORNER_HANDLE_START || kind == STYCORNER_HANDLE_END) {
        double wanted[3];
        // The field shows percentages, so 25 becomes a share of 0.25. An end without a defining
        // curve leaves the handle where it is.
        if (!point_at(data, kind - STYCORNER_HANDLE_START, typed * 0.01, wanted)) return 1;
        STYCORNER_GWIF_update_handle_pos(data, kind, wanted);
        double now[3];
        // Reads back where the handle ended up. A squared distance above 1e-20, that is more than
        // 1e-10 away, means it could not go to the requested point, and the user is told.
        if (STYCORNER_UI_handle_point(data, kind, now)) {
            double d2 = 0;
            for (int i = 0; i < 3; ++i) d2 += (now[i] - wanted[i]) * (now[i] - wanted[i]);
            if (d2 > 1e-20) {
                const char* const lines[] = {
                    "The input position value is beyond the range and we will snap to the best availabe value"};
                mtInformationDialog(kTitle, lines, 1, true, nullptr);
            }
        }
    } else {
        return 1;
    }
    // Reads from the handle, so the field shows the value it really took rather than the one
    // typed.
    STYCORNER_update_gwifs(data, true);
    return 1;
}

// ---- popups -------------------------------------------------------------------

// What a popup entry does, by its id.
enum PopupAction {
    kTrim = 100,            // + 10 * trim curve + option
    kReset = 200,           // + trim curve
    kContinuity = 300,      // + 10 * boundary + continuity
    kRetain = 400,          // + curve
    kShape = 500,           // + 10 * curve + mode
    kPointType = 600,
};

DYN_POP_item_s entry(int kind, int id, const char* label, int value = DYN_POP_STATE_UNCHECKED) {
    DYN_POP_item_s item;
    DYN_POP_init_item(&item);
    item.kind = kind;
    item.id = id;
    item.label = label;
    item.value = value;
    return item;
}

void add(DYN_POP_manager_list_s* list, const DYN_POP_item_s& item) { DYN_POP_add_item(list, &item, -1); }

bool edit_locked(const STYCORNER_UI_data_t* data) { return STYCORNER_UI_edit_locked(data); }

void trim_menu(STYCORNER_UI_data_t* data, DYN_POP_manager_list_s* list, int k) {
    static const char* const labels[] = {"Tangent Continuous", "Line Projection", "Isoparametric"};
    for (int option = 0; option < 3; ++option) add(list, entry(DYN_POP_ACTION_ITEM, kTrim + 10 * k + option, labels[option]));
    // The reset is offered only when the base intersect test answers exactly 1. The curve number
    // in the id is not used when the entry is chosen.
    if (STYCORNER__is_base_intersect(data->corner) == 1)
        add(list, entry(DYN_POP_ACTION_ITEM, kReset + k, "Reset Triangle Patch"));
}

void continuity_menu(STYCORNER_UI_data_t* data, DYN_POP_manager_list_s* list, int boundary) {
    static const char* const labels[] = {"G0", "G1", "G2"};
    const bool locked = edit_locked(data);
    // When editing is locked, the only entry left is the continuity the boundary already has.
    for (int g = 0; g < 3; ++g)
        if (!locked || data->corner->continuities[boundary] == g)
            add(list, entry(DYN_POP_ACTION_ITEM, kContinuity + 10 * boundary + g, labels[g]));
}

// Adds one submenu for a curve. Modes 0 to 2 are the three shape methods and get a checked entry
// when active; any other mode leaves all of them unchecked and drops the retain entry.
void shape_cascade(STYCORNER_UI_data_t* data, DYN_POP_manager_list_s* list, int curve, const char* label) {
    const STYCORNER_data_t* c = data->corner;
    const int mode = c->shapes[curve].mode;
    // The parent entry has to be in the list before its sub entries are attached to it.
    add(list, entry(DYN_POP_CASCADE_ITEM, 0, label));
    const auto sub = [list](const DYN_POP_item_s& item) { DYN_POP_add_cascade_subitem(list, -1, &item, -1); };
    if (mode >= 0 && mode <= 2) sub(entry(DYN_POP_ACTION_ITEM, kRetain + curve, "Retain Current Setting"));
    // A top curve that has shrunk to a point has no shape to control, so the toggles are left out.
    if (curve == STYCORNER_SHAPE_TOP && STYCORNER_UI_top_is_point(c)) {
        sub(entry(DYN_POP_ACTION_ITEM, kPointType, "Point Type Curve"));
        return;
    }
    const auto toggle = [&](int m, const char* text) {
        sub(entry(DYN_POP_CHOICE_ITEM, kShape + 10 * curve + m, text,
                  mode == m ? DYN_POP_STATE_CHECKED : DYN_POP_STATE_UNCHECKED));
    };
    // Not each method is offered for each curve: the bottom has only the tangent magnitude, and
    // the V curve has no template.
    if (curve != STYCORNER_SHAPE_BOTTOM) toggle(0, "Depth/Skew");
    toggle(1, "Tangent Magnitude");
    if (curve != STYCORNER_SHAPE_BOTTOM && curve != STYCORNER_SHAPE_ISO_V) toggle(2, "Template Curve");
}

void curve_menu(STYCORNER_UI_data_t* data, DYN_POP_manager_list_s* list) {
    const int interior = data->corner->interior_curve_option;
    if (!edit_locked(data)) {
        shape_cascade(data, list, STYCORNER_SHAPE_TOP, "Top Base Curve");
        shape_cascade(data, list, STYCORNER_SHAPE_BOTTOM, "Bottom Bridge Curve");
    }
    // The option works like two bits: 1 offers U, 2 offers V, and 3 offers both. Unlike the top
    // and bottom curves, these stay available when editing is locked.
    if (interior == 1 || interior == 3) shape_cascade(data, list, STYCORNER_SHAPE_ISO_U, "Iso Curve U");
    if (interior == 2 || interior == 3) shape_cascade(data, list, STYCORNER_SHAPE_ISO_V, "Iso Curve V");
}

void popup_cb(QJUI_selection_s*, GIT_popup_event_s* event, void* client, DYN_POP_manager_list_s** list) {
    STYCORNER_UI_data_t* data = static_cast<STYCORNER_UI_data_t*>(client);
    if (data->corner == nullptr) return;
    const int kind = STYCORNER_UI_kind_of(data, event->object, nullptr);
    // Objects without a menu leave before the list is set up. The last test takes in every kind
    // from the top symbol upward, so the symbol kinds must stay at the end of the enumeration.
    if (kind != STYCORNER_HANDLE_VERTEX_1 && kind != STYCORNER_HANDLE_VERTEX_2 &&
        kind != STYCORNER_HANDLE_CONTROL_POINT && kind < STYCORNER_HANDLE_TOP_SYMBOL)
        return;
    if (DYN_POP_init_list(list) != 0) return;
    switch (kind) {
        case STYCORNER_HANDLE_VERTEX_1: trim_menu(data, *list, 0); break;
        case STYCORNER_HANDLE_VERTEX_2: trim_menu(data, *list, 1); break;
        case STYCORNER_HANDLE_CONTROL_POINT: curve_menu(data, *list); break;
        case STYCORNER_HANDLE_TOP_SYMBOL: continuity_menu(data, *list, STYCORNER_BOUNDARY_TOP); break;
        case STYCORNER_HANDLE_BOTTOM_SYMBOL: continuity_menu(data, *list, STYCORNER_BOUNDARY_BOTTOM); break;
        case STYCORNER_HANDLE_TRIM_1_SYMBOL: continuity_menu(data, *list, STYCORNER_BOUNDARY_TRIM_1); break;
        default: continuity_menu(data, *list, STYCORNER_BOUNDARY_TRIM_2); break;
    }
}

// The toggle entries switch the curve's mode as the dialog's toggles would.
void choose_shape(STYCORNER_UI_data_t* data, int curve, int mode) {
    STYCORNER_UI_settings_s& s = *data->settings;
    s.curve_control = curve;
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_CURVE_CONTROL, curve);
    // The curve is made current first, because the shape settings and toggles below apply to the
    // curve under control.
    STYCORNER__curve_control_cb(data);
    STYCORNER_SHAPE_s& shape = data->corner->shapes[curve];
    // Picking the active mode again switches it off, which is stored as 3. From mode 1, picking 1
    // gives 3 and clears all three flags, while picking 2 gives 2 and sets only the template flag.
    shape.mode = shape.mode == mode ? 3 : mode;
    s.depth_and_skew = shape.mode == 0, s.tangent_magnitude = shape.mode == 1, s.template_curve = shape.mode == 2;
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_DEPTH_SKEW, s.depth_and_skew);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_TANGENT_MAGNITUDE, s.tangent_magnitude);
    STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_TEMPLATE, s.template_curve);
    void (*const callbacks[])(STYCORNER_UI_data_t*) = {STYCORNER_depth_skew_cb, STYCORNER_tangent_mag_cb,
                                                      STYCORNER_template_crv_cb};
    // Indexed by the picked mode, not the resulting one, so switching a method off also runs the
    // callback of that method.
    callbacks[mode](data);
}

int choice_cb(QJUI_selection_s*, tag_t, int id, void* client) {
    STYCORNER_UI_data_t* data = static_cast<STYCORNER_UI_data_t*>(client);
    if (data->corner == nullptr) return 0;
    STYCORNER_UI_settings_s& s = *data->settings;
    // The ranges are half open and tested from the lowest id up; an id outside them all changes
    // nothing.
    if (id >= kTrim && id < kReset) {
        const int k = (id - kTrim) / 10, option = (id - kTrim) % 10;
        s.trim_curve_option[k] = option;
        STYCORNER_UI_set_item_integer(data, k == 0 ? STYCORNER_ITEM_TRIM_CURVE_1 : STYCORNER_ITEM_TRIM_CURVE_2, option);
        k == 0 ? STYCORNER_trimcurve_1_cb(data) : STYCORNER_trimcurve_2_cb(data);
    } else if (id >= kReset && id < kContinuity) {
        STYCORNER_UI_reset_back_to_triangle(data);
    } else if (id >= kContinuity && id < kRetain) {
        const int boundary = (id - kContinuity) / 10, g = (id - kContinuity) % 10;
        // This table, the settings pointers and the callbacks are all indexed by boundary: trim 1,
        // trim 2, bottom, top. They must keep the same order, or a choice would be stored for one
        // boundary and run for another.
        static constexpr int items[4] = {STYCORNER_ITEM_TRIM_1_CONTINUITY, STYCORNER_ITEM_TRIM_2_CONTINUITY,
                                         STYCORNER_ITEM_BOTTOM_CONTINUITY, STYCORNER_ITEM_TOP_CONTINUITY};
        int* settings[4] = {&s.trim_continuity[0], &s.trim_continuity[1], &s.bottom_continuity, &s.top_continuity};
        *settings[boundary] = g;
        STYCORNER_UI_set_item_integer(data, items[boundary], g);
        void (*const callbacks[])(STYCORNER_UI_data_t*) = {STYCORNER_trimbnd1_cont_cb, STYCORNER_trimbnd2_cont_cb,
                                                          STYCORNER_bottom_cont_cb, STYCORNER_base_cont_cb};
        callbacks[boundary](data);
    } else if ((id >= kRetain && id < kShape) || id == kPointType) {
        // The point type entry is handled as a retain on the top curve, as its id carries no curve
        // number.
        const int curve = id == kPointType ? STYCORNER_SHAPE_TOP : id - kRetain;
        s.curve_control = curve;
        STYCORNER_UI_set_item_integer(data, STYCORNER_ITEM_CURVE_CONTROL, curve);
        STYCORNER__retain_curve_control_cb(data);
    } else if (id >= kShape && id < kPointType) {
        choose_shape(data, (id - kShape) / 10, (id - kShape) % 10);
    }
    return 0;
}

}  // namespace

// Creates the field once and leaves it hidden; a second call returns at once. The origin is only a
// starting position, since STYCORNER_update_gwifs places the field before showing it.
void STYCORNER_create_gwif(STYCORNER_UI_data_t* data) {
    if (data->value_field != nullptr) return;
    MT_item_s& item = data->value_field_item;
    MT_initialize_item(&item);
    item.kind = MT_TEXT_ITEM;
    // Label and value point into the buffers of the dialog data, so these must stay in place for
    // as long as the field exists.
    item.label = data->value_field_label;
    item.value = data->value_field_text;
    item.text_size = static_cast<int>(sizeof data->value_field_text);
    brevel::add_item_callback(item, MT_REASON_ACTIVATE, value_cb, data);
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, kFieldAttributes);
    MT_gwif_position_s position{};
    const double origin[3] = {0, 0, 0};
    MT_gwif_init_pos_for_absolute(&position, origin, 0, kOffset);
    data->value_field = MT_gwif_create(1, &item, &attributes, &position, false, nullptr);
    if (data->value_field != nullptr) MT_gwif_manage(data->value_field, false, 0);
}

void STYCORNER_delete_gwifs(STYCORNER_UI_data_t* data) {
    // The pointer is cleared before the deletion, so a call arriving meanwhile finds no field and
    // a second delete does nothing.
    if (DLG_cb_data_s* field = std::exchange(data->value_field, nullptr)) MT_gwif_delete(field);
}

void STYCORNER_UI_show_value_field(STYCORNER_UI_data_t* data, bool show) {
    if (data->value_field != nullptr) MT_gwif_manage(data->value_field, show, 0);
}

// Pass true to show what the handle now holds, false to show the stored setting text. Text, label
// and position are all set before the field is shown, so it does not appear with the values of the
// previous handle.
void STYCORNER_update_gwifs(STYCORNER_UI_data_t* data, bool from_handle) {
    if (data->value_field == nullptr || data->corner == nullptr) return;
    const char* label = nullptr;
    double point[3];
    if (!field_of(data, from_handle, &label, data->value_field_text, sizeof data->value_field_text, point)) {
        STYCORNER_UI_show_value_field(data, false);
        return;
    }
    std::snprintf(data->value_field_label, sizeof data->value_field_label, "%s", nat110(label));
    place_field(data, point);
    mtChangeItemLabel(data->value_field, 0, data->value_field_label);
    QJUI_value_cb_s v{};
    v.text = data->value_field_text;
    mtSetItemValue(data->value_field, 0, &v);
    STYCORNER_UI_show_value_field(data, true);
}

// Switching off registers null callbacks for the same selection, which takes the place of the
// earlier registration.
void STYCORNER_register_popup_cb(QJUI_selection_s* selection, STYCORNER_UI_data_t* data, bool on) {
    if (selection == nullptr) return;
    if (on)
        GIT_register_popup_callback(selection, popup_cb, choice_cb, data);
    else
        GIT_register_popup_callback(selection, nullptr, nullptr, data);
}
