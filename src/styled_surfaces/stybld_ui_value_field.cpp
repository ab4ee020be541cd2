// Styled blend value field: the small on-screen field beside the picked
// handle that shows what the handle sets (label and value by handle kind,
// position and part) and takes a typed expression for it. Made with the
// dialog, hidden and shown as handles are picked, deleted at session end.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "handles/handle_client.h"
#include "hxdialog/gwif.h"
#include "hxeval/curve_enquiry.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stybld_ui_dialog.h"
#include "styled_surfaces/stybld_ui_drag.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Keeps one on-screen input field in step with the picked handle, in both directions. Going out,
// the picked handle is resolved to a node, position, vector and part, which give a label, a number
// and a point; these are written to the field before it is displayed. Coming in, the callback
// evaluates the typed expression, hands the value to the setter for that handle, refreshes the
// preview and shows the field again. The shared state is the interact record, which holds the
// field, its text buffers and the dragged or selected object. The field has to be created before
// it can be placed, shown or hidden; without it those calls do nothing.
constexpr int kDynamic = 4;
// Used both at creation and at every placement, so the field keeps the same offset from its point.
constexpr int kFieldOffset[2] = {-60, -40};
constexpr int kAnyPosition = -1;
// A kEither row answers for both the station and the value of a handle, for places where the two
// share one label.
enum Quantity { kStation, kValue, kEither };

// The label of the field by handle kind, position and what the part sets;
// static and Dynamic transitions, first and second vector.
struct LabelRow {
    // Kind and position select the row together with the quantity; a row with kAnyPosition matches
    // whatever position is asked.
    int kind;
    int position;
    Quantity quantity;
    const char* labels[2][2];  // [static, Dynamic][first vector, second vector]
};

// The first matching row wins, so two rows must not overlap unless their order is meant. The
// Dynamic column differs from the static one in middle value rows alone, and the vector column in
// the magnitude rows. A middle magnitude value on the second vector reads "Peak 2" when static and
// "Tangent 2" when Dynamic.
constexpr LabelRow kLabels[] = {
    {STYBLD_HANDLE_TANGENT_CURVE, STYBLD_POSITION_START, kStation, {{"Start Center", "Start Center"}, {"Start Center", "Start Center"}}},
    {STYBLD_HANDLE_TANGENT_CURVE, STYBLD_POSITION_START, kValue, {{"Start Radius", "Start Radius"}, {"Start Radius", "Start Radius"}}},
    {STYBLD_HANDLE_TANGENT_CURVE, STYBLD_POSITION_END, kStation, {{"End Center", "End Center"}, {"End Center", "End Center"}}},
    {STYBLD_HANDLE_TANGENT_CURVE, STYBLD_POSITION_END, kValue, {{"End Radius", "End Radius"}, {"End Radius", "End Radius"}}},
    {STYBLD_HANDLE_TANGENT_CURVE, STYBLD_POSITION_MIDDLE, kStation, {{"Position", "Position"}, {"Position", "Position"}}},
    {STYBLD_HANDLE_TANGENT_CURVE, STYBLD_POSITION_MIDDLE, kValue, {{"Peak Radius", "Peak Radius"}, {"Radius", "Radius"}}},
    {STYBLD_HANDLE_SLOPE, kAnyPosition, kValue, {{"Slope", "Slope"}, {"Slope", "Slope"}}},
    {STYBLD_HANDLE_SLOPE, kAnyPosition, kStation, {{"Position", "Position"}, {"Position", "Position"}}},
    {STYBLD_HANDLE_DEPTH, STYBLD_POSITION_START, kEither, {{"Start Depth", "Start Depth"}, {"Start Depth", "Start Depth"}}},
    {STYBLD_HANDLE_DEPTH, STYBLD_POSITION_END, kEither, {{"End Depth", "End Depth"}, {"End Depth", "End Depth"}}},
    {STYBLD_HANDLE_DEPTH, STYBLD_POSITION_MIDDLE, kValue, {{"Peak", "Peak"}, {"Depth", "Depth"}}},
    {STYBLD_HANDLE_DEPTH, STYBLD_POSITION_MIDDLE, kStation, {{"position", "position"}, {"position", "position"}}},
    {STYBLD_HANDLE_SKEW, STYBLD_POSITION_START, kEither, {{"Start Skew", "Start Skew"}, {"Start Skew", "Start Skew"}}},
    {STYBLD_HANDLE_SKEW, STYBLD_POSITION_END, kEither, {{"End Skew", "End Skew"}, {"End Skew", "End Skew"}}},
    {STYBLD_HANDLE_SKEW, STYBLD_POSITION_MIDDLE, kValue, {{"Peak", "Peak"}, {"Skew", "Skew"}}},
    {STYBLD_HANDLE_SKEW, STYBLD_POSITION_MIDDLE, kStation, {{"position", "position"}, {"position", "position"}}},
    {STYBLD_HANDLE_MAGNITUDE, STYBLD_POSITION_START, kEither, {{"Start Tangent 1", "Start Tangent 2"}, {"Start Tangent 1", "Start Tangent 2"}}},
    {STYBLD_HANDLE_MAGNITUDE, STYBLD_POSITION_END, kEither, {{"End Tangent 1", "End Tangent 2"}, {"End Tangent 1", "End Tangent 2"}}},
    {STYBLD_HANDLE_MAGNITUDE, STYBLD_POSITION_MIDDLE, kStation, {{"Position", "Position"}, {"Position", "Position"}}},
    {STYBLD_HANDLE_MAGNITUDE, STYBLD_POSITION_MIDDLE, kValue, {{"Peak 1", "Peak 2"}, {"Tangent 1", "Tangent 2"}}},
};

// Scans the table from the top. A null result makes STYBLD_ask_value_field_data fail, so a handle
// without a row gets no field; a new handle kind needs a row here and a case in field_value.
const char* label_of(int kind, int position, bool station, bool dynamic, bool second) {
    for (const LabelRow& row : kLabels) {
        if (row.kind != kind || (row.position != kAnyPosition && row.position != position)) continue;
        // A station query skips kValue rows and a value query skips kStation rows; kEither rows
        // pass both.
        if (row.quantity != kEither && (row.quantity == kStation) != station) continue;
        return row.labels[dynamic ? 1 : 0][second ? 1 : 0];
    }
    return nullptr;
}

// Index i is the slot in the parameter arrays, as chosen by field_value. Any position other than
// start or end reads the peak.
double static_value(const STYBLD_parms_s* p, int i, int position) {
    if (position == STYBLD_POSITION_START) return p->start[i];
    if (position == STYBLD_POSITION_END) return p->end[i];
    return p->peak[i];
}

// A Dynamic node's station along the blend, in percent of its list's span.
double list_percent(const STYBLD_interact_s* in, const STYBLD_handle_set_s* node) {
    if (in->head == nullptr || in->tail == nullptr) return 0.0;
    const double span = in->tail->parameter - in->head->parameter;
    // With the head at 2, the tail at 6 and the node at 3, the result is 1 / 4 * 100 = 25. A list
    // of no length, or one whose ends are reversed, gives 0 instead of a division by a tiny or
    // negative span.
    return span <= 1e-10 ? 0.0 : (node->parameter - in->head->parameter) / span * 100.0;
}

// A Dynamic tangent-curve node's station along the center curve, in percent.
double center_percent(const STYBLD_data_s* data, const STYBLD_handle_set_s* node) {
    // The node's parameter belongs to the extended curve, so it can't be compared with the center
    // curve's range directly. It is turned into a point, the point is projected on the center
    // curve, and the parameter found there is used. A failure in any of the three calls gives 0.
    double at[6] = {}, range[2] = {0.0, 1.0}, w = 0.0;
    if (evcrve(data->center_extended_curve, node->parameter, 0, at) != 0 ||
        !STYBLD_UI__project_on_curve(data->center_curve, at, &w, nullptr) || evcrvp(data->center_curve, range) != 0)
        return 0.0;
    const double r = range[1] - range[0];
    // For a range of 0 to 2 and a projected parameter of 0.5 this gives 25.
    return r <= 1e-10 ? 0.0 : (w - range[0]) / r * 100.0;
}

// The number the field shows for a node.
double field_value(const STYBLD_data_s* data, const STYBLD_handle_set_s* node, int position, bool station,
                   bool second) {
    const STYBLD_parms_s* p = data->parms;
    const STYBLD_interact_s* in = data->interact;
    const int c = p->control_type;
    const bool dynamic = p->transitions[c] == kDynamic;
    switch (node->kind) {
    case STYBLD_HANDLE_TANGENT_CURVE:
        // The start and end centers are read from the parameters even for a Dynamic transition; a
        // middle station alone is worked out from the node.
        if (station && position == STYBLD_POSITION_START) return p->start_center;
        if (station && position == STYBLD_POSITION_END) return p->end_center;
        if (station) return dynamic ? center_percent(data, node) : p->position[c];
        return dynamic ? node->values[c == 0 ? 0 : 1] : static_value(p, c, position);
    case STYBLD_HANDLE_SLOPE: return station ? p->position[c] : p->slope[c];
    case STYBLD_HANDLE_DEPTH:
    case STYBLD_HANDLE_SKEW: {
        const int i = node->kind == STYBLD_HANDLE_DEPTH ? 2 : 3;
        // At the start and end the station flag is ignored and the value is returned, which
        // matches the kEither rows of the label table.
        if (station && position == STYBLD_POSITION_MIDDLE) return dynamic ? list_percent(in, node) : p->position[i];
        return dynamic ? node->values[node->kind == STYBLD_HANDLE_DEPTH ? 0 : 1] : static_value(p, i, position);
    }
    case STYBLD_HANDLE_MAGNITUDE:
        // Both vectors share the station in slot 4, while their static values are apart in slots 4
        // and 5.
        if (station && position == STYBLD_POSITION_MIDDLE) return dynamic ? list_percent(in, node) : p->position[4];
        return dynamic ? node->values[second ? 1 : 0] : static_value(p, second ? 5 : 4, position);
    default: return 0.0;
    }
}

// Where the field stands for a part of a vector handle.
void field_point(const STYBLD_interact_s* in, const STYBLD_handle_set_s* node, Norvik::DYNVEC* vector, int part,
                 double point[3]) {
    // The drag point is the fallback: it stays when there is no vector, when the part has no case
    // below, and when the arc direction can't be found.
    std::copy(in->drag_point, in->drag_point + 3, point);
    if (vector == nullptr) return;
    switch (part) {
    case DYNVEC_ORIGIN_HANDLE: DYNVEC_get_origin_obj_position(vector, point); break;
    case DYNVEC_TRANSLATE_HANDLE: DYNVEC_get_translate_obj_position(vector, point); break;
    case DYNVEC_ROTATE_HANDLE: DYNVEC_get_rotate_obj_position(vector, point); break;
    case DYNVEC_ANGLE_ARC: {
        if (node->kind != STYBLD_HANDLE_TANGENT_CURVE) break;
        double origin[3], d[3];
        DYNVEC_get_origin(vector, origin);
        // The field goes on the arc itself, in the direction of the drag point from the vector's
        // origin. With the origin at zero, a drag point of (3, 4, 0) and an arc radius of 10, the
        // length is 5 and the field stands at (6, 8, 0).
        for (int i = 0; i < 3; ++i) d[i] = in->drag_point[i] - origin[i];
        const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        // A drag point on the origin has no direction, and dividing by its length would spoil the
        // point.
        if (n < 1e-10) break;
        const double r = DYNVEC_get_angle_arc_radius(vector);
        for (int i = 0; i < 3; ++i) point[i] = origin[i] + r * d[i] / n;
        break;
    }
    default: break;
    }
}

// What picked() finds out about the current handle. The vector may stay null for handles that have
// none, and part 0 is read as the station by the code below.
struct Picked {
    STYBLD_handle_set_s* node = nullptr;
    int position = -1;
    Norvik::DYNVEC* vector = nullptr;
    int part = 0;
};

bool picked(STYBLD_data_s* data, Picked* out) {
    const STYBLD_interact_s* in = data->interact;
    if (in == nullptr) return false;
    // A handle being dragged takes precedence over a selected one.
    const tag_t object = in->drag_handle != 0 ? in->drag_handle : in->selected_object;
    if (object == 0) return false;
    return STYBLD_get_handle_type_by_eid(data, object, &out->node, &out->position, nullptr, &out->vector, &out->part);
}

}  // namespace

// The record must already have its interact part, which is used unchecked. The item is tied to the
// record's own text buffers, the same ones STYBLD_place_value_field fills later, and the record is
// passed as the callback's argument.
DLG_cb_data_s* STYBLD_create_value_field(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data->interact;
    MT_item_s& item = in->value_item;
    MT_initialize_item(&item);
    item.kind = MT_TEXT_ITEM;
    item.value = in->value_text;
    item.text_size = static_cast<int>(sizeof in->value_text);
    item.label = in->label_text;
    item.callback_count = 1;
    item.callbacks[0] = MT_item_callback_s{MT_REASON_ACTIVATE, STYBLD_value_field_cb, data};
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, STYBLD_VALUE_FIELD_ID);
    MT_gwif_position_s position{};
    // A placeholder position; STYBLD_show_value_field places the field before it displays it.
    const double origin[3] = {};
    MT_gwif_init_pos_for_absolute(&position, origin, 0, kFieldOffset);
    in->value_field = MT_gwif_create(1, &item, &attributes, &position, false, nullptr);
    return in->value_field;
}

void STYBLD_delete_value_field(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data != nullptr ? data->interact : nullptr;
    if (in == nullptr || in->value_field == nullptr) return;
    DLG_cb_data_s* field = in->value_field;
    // The pointer is cleared before the field is deleted, so anything that looks at the record
    // meanwhile finds no field, and a second call returns early.
    in->value_field = nullptr;
    MT_gwif_delete(field);
}

void STYBLD_hide_value_field(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data != nullptr ? data->interact : nullptr;
    if (in != nullptr && in->value_field != nullptr) MT_gwif_manage(in->value_field, false, 0);
}

// Returns false, with the outputs untouched, when nothing is picked or the handle has no label.
bool STYBLD_ask_value_field_data(STYBLD_data_s* data, double* value, double point[3], const char** label) {
    Picked h;
    if (!picked(data, &h)) return false;
    const STYBLD_interact_s* in = data->interact;
    // Trim handles are answered first because they have no row in the label table and field_value
    // would give 0 for them. The number shown is the node's parameter.
    if (h.node->kind == STYBLD_HANDLE_TRIM_BLEND) {
        *label = nat110(h.node == in->trim_sets[0] ? "Trim Blend 1" : "Trim Blend 2");
        *value = h.node->parameter;
        field_point(in, h.node, h.vector, h.part, point);
        return true;
    }
    const bool dynamic = data->parms->transitions[data->parms->control_type] == kDynamic;
    const bool second = STYBLD_UI__vector_index(h.node, h.vector) == 1;
    const bool station = h.part == 0;
    const char* text = label_of(h.node->kind, h.position, station, dynamic, second);
    if (text == nullptr) return false;
    *label = nat110(text);
    *value = field_value(data, h.node, h.position, station, second);
    field_point(in, h.node, h.vector, h.part, point);
    return true;
}

void STYBLD_place_value_field(STYBLD_data_s* data, const double point[3], const char* label, const char* value_text) {
    STYBLD_interact_s* in = data->interact;
    if (in == nullptr || in->value_field == nullptr) return;
    // The conversion to work coordinates is done on a copy, as the caller's point is const.
    double at[3] = {point[0], point[1], point[2]};
    STYBLD_UI__to_work(at);
    MT_gwif_position_s position{};
    MT_gwif_init_pos_for_absolute(&position, at, 0, kFieldOffset);
    MT_gwif_set_position(in->value_field, &position);
    // A caller may pass the record's own buffer, and snprintf must not copy a buffer onto itself,
    // so the copy is skipped then. Longer text is cut to the buffer's size.
    if (value_text != in->value_text) std::snprintf(in->value_text, sizeof in->value_text, "%s", value_text);
    if (label != in->label_text) std::snprintf(in->label_text, sizeof in->label_text, "%s", label);
    QJUI_value_cb_s v{};
    v.item_index = 0;
    v.text = in->value_text;
    mtSetItemValue(in->value_field, 0, &v);
    mtChangeItemLabel(in->value_field, 0, in->label_text);
}

bool STYBLD_show_value_field(STYBLD_data_s* data) {
    STYBLD_interact_s* in = data != nullptr ? data->interact : nullptr;
    // Failing here or below doesn't hide a field that is already displayed; that is left to
    // STYBLD_hide_value_field.
    if (in == nullptr || in->value_field == nullptr || (in->drag_handle == 0 && in->selected_object == 0)) return false;
    double value = 0.0, point[3];
    const char* label = nullptr;
    if (!STYBLD_ask_value_field_data(data, &value, point, &label)) return false;
    char text[sizeof in->value_text];
    STYBLD_format_value(text, value, sizeof text);
    STYBLD_place_value_field(data, point, label, text);
    MT_gwif_manage(in->value_field, true, 0);
    return true;
}

// The text buffer must be writable, since a value out of range replaces the typed expression.
bool STYBLD_set_trim_handle_by_value(STYBLD_data_s* data, STYBLD_handle_set_s* node, double value, char* text) {
    STYBLD_interact_s* in = data->interact;
    if (value > 1.0) {
        // A value of 1.5 becomes 0.99 and -0.2 becomes 0, while exactly 1.0 is kept. The text is
        // rewritten too, so the expression stored on the node agrees with the value used.
        value = 0.99;
        STYBLD_format_value(text, value);
    } else if (value < 0.0) {
        value = 0.0;
        STYBLD_format_value(text, value);
    }
    // Any node that isn't the first trim set counts as the second. The wall trim status goes out
    // of date even if the blend turns out to have no surface.
    const int b = node == in->trim_sets[0] ? 0 : 1;
    (b == 0 ? data->status_trim_walls1 : data->status_trim_walls2) = STYBLD_STATUS_OUT_OF_DATE;
    STYBLD_adjacent_s& blend = data->adjacent[b];
    if (blend.surface == nullptr) return false;
    node->parameter = value;
    std::snprintf(node->texts[2], sizeof node->texts[2], "%s", text);
    // The node's parameter and the blend's attach fraction hold the same number and are both set
    // before the handle is placed.
    blend.attach_fraction = value;
    STYBLD_place_trim_handle(data, b);
    return true;
}

bool STYBLD_set_handle_by_value(STYBLD_data_s* data, char* text, double value) {
    Picked h;
    if (!picked(data, &h)) return false;
    // A vector index below zero, for a handle with no matching vector, is taken as the first
    // vector.
    const int k = std::max(STYBLD_UI__vector_index(h.node, h.vector), 0);
    // The reverse of the station flag in STYBLD_ask_value_field_data; the two must stay opposite,
    // or a typed number would go to another quantity than the one displayed.
    const bool value_flag = h.part != 0;
    if (h.node->kind == STYBLD_HANDLE_TRIM_BLEND) return STYBLD_set_trim_handle_by_value(data, h.node, value, text);
    if (data->parms->transitions[data->parms->control_type] == kDynamic)
        return STYBLD_set_dynamic_handle_by_value(data, h.node, k, value_flag, value, text) != 0;
    return STYBLD_set_static_handle_by_value(data, h.node, k, h.position, value_flag, value, text) != 0;
}

// Returns 1 when the value was taken, and 0 when nothing is picked, the expression fails or the
// setter refuses the value.
int STYBLD_value_field_cb(DLG_cb_data_s* dialog, void* record, QJUI_value_cb_s* typed) {
    auto* data = static_cast<STYBLD_data_s*>(record);
    STYBLD_interact_s* in = data != nullptr ? data->interact : nullptr;
    if (in == nullptr || (in->drag_handle == 0 && in->selected_object == 0)) return 0;
    char text[STYBLD_TEXT_SIZE];
    // Works on a local copy because the setters may rewrite the text; without typed text the
    // field's stored text is used.
    std::snprintf(text, sizeof text, "%s", typed != nullptr && typed->text != nullptr ? typed->text : in->value_text);
    (void)dialog;
    double value = 0.0;
    const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value);
    STYBLD__print_status_msg(code);
    // A failed expression stops here, before any handle is changed.
    if (code != 0) return 0;
    if (!STYBLD_set_handle_by_value(data, text, value)) return 0;
    STYBLD_transition_value_changed(data);
    STYBLD_preview(data);
    // Shown last, so the field displays what the handle now holds, such as 0.99 after 1.5 was
    // typed for a trim handle.
    STYBLD_show_value_field(data);
    return 1;
}
