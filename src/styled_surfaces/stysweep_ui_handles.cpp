// Styled Sweep handle sets: per section the pivot, rotation and scaling
// handles, for the sweep the four partial-sweep limits; each a coordinate
// system handle with one or two parts, most with a typed-value field beside
// them. Creation, placement, showing and hiding, deletion and lookup.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt_components.h"
#include "hxeval/curve_enquiry.h"
#include "hxeval/ev_routines.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stysweep_ui.h"

namespace {

// The field ids of a session: 141000 and up, in creation order.
struct FieldIds {
    // Counts the boxes made since the last reset. create_box adds it to
    // STYSWEEP_UI_FIRST_FIELD_ID, so the third box after a reset gets that base plus 2. Deleting a
    // box does not give its number back.
    int next = 0;
};
// One counter serves the whole process, not one per session. STYSWEEP_UI__reset_value_field_ids
// sets it back to 0, so a reset while earlier boxes still exist would hand their ids out again.
FieldIds& field_ids() {
    static FieldIds ids;
    return ids;
}

// Update kind 4 sets the first axis length.
constexpr auto kSetFirstLength = static_cast<DYNCS_update_type_t>(4);

// The values index kPresets, so a new preset needs its row at the same position in that table.
enum Preset { kBase, kSphere, kDepth, kPosition, kLimit, kDepthPosition };

// The display parts a preset makes, and the axis it shortens.
struct PresetRow {
    // Picks the starting record in create_handle: the WCS-like configuration when true, the plain
    // reset record when false.
    bool wcs_like;
    // Goes unchanged into object_mask of the create data.
    int type_flags;
    int short_axis;  // -1 none, else 0..2 with length below
    double length;
};
// Rows stand in the order of Preset. The short lengths 0.1, 0.01 and 0.1 match the axis vectors
// that the placement functions later send for the position, limit and depth position handles;
// change both together.
constexpr PresetRow kPresets[] = {
    {true, 2, -1, 0.0},  {false, 2052, -1, 0.0}, {false, 4, -1, 0.0},
    {true, 8, 0, 0.1},   {true, 16, 1, 0.01},    {true, 32, 2, 0.1},
};

// Returns null when the host makes no handle. The creation functions store that null as it is, and
// the update, blank and delete helpers skip it, so the rest of the set still works.
Norvik::DYNCS* create_handle(Preset preset) {
    const PresetRow& row = kPresets[preset];
    DYNCS_create_data_t data{};
    if (row.wcs_like) DYNCS_config_for_wcs_like_tool(&data);
    else DYNCS_reset_create_data(&data);
    // These settings must follow the configure or reset call above, which fills the record and
    // would overwrite them.
    data.object_mask = row.type_flags;
    data.allow_min_len_change[2] = false;
    if (row.short_axis == 0) data.x_length = row.length;
    if (row.short_axis == 1) data.y_length = row.length;
    if (row.short_axis == 2) data.z_length = row.length;
    Norvik::DYNCS* handle = DYNCS_create_system(&data, nullptr);
    if (handle == nullptr) return nullptr;
    // The handle is the caller's once returned; until then a host error
    // deletes it with its field boxes.
    brevel::ScopeExit unkept([handle] { DYNCS_delete_system(handle); });
    DYNCS_set_client_data(handle, handle);
    unkept.release();
    return handle;
}

// The slot is cleared before the host call. If the delete fails, the set no longer holds the
// pointer, so a second pass cannot delete the same handle twice.
void delete_handle(Norvik::DYNCS*& handle) {
    if (Norvik::DYNCS* gone = std::exchange(handle, nullptr)) DYNCS_delete_system(gone);
}

// Every handle of a set goes even when the host fails one; the first error
// then leaves.
template <std::size_t N>
void delete_handles(Norvik::DYNCS* (&handles)[N]) {
    // end_each runs over an array of elements, so the slot numbers are laid out in one first: {0,
    // 1, 2} for a set of three handles.
    int each[N];
    for (std::size_t i = 0; i < N; ++i) each[i] = static_cast<int>(i);
    brevel::end_each(each, [&handles](int i) { delete_handle(handles[i]); });
}

// With hide false the same call shows the handle again. A null handle is skipped, so callers need
// not check each slot.
void blank(Norvik::DYNCS* handle, bool hide) {
    if (handle != nullptr) DYNCS_blank(handle, 0, hide);
}

void format(double value, char* text) { EXP_format_value(value, text); }

// Evaluates a typed text; clamps it into the range and shows the clamped
// value in item `item`; stores it and tells the field's callback.
int take_typed(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, double* bound, double min, double max, int item,
               STYSWEEP_UI_value_cb_t callback, STYSWEEP_UI_data_t* client, char* text_out) {
    // An empty entry counts as no entry: the stored value and the text stay as they were and the
    // callback is not told.
    if (value == nullptr || value->text == nullptr || *value->text == '\0') return 0;
    double typed = 0.0;
    const int error = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text, &typed);
    // A text that does not evaluate returns the evaluator's error code and changes nothing.
    if (error != 0) return error;
    if (typed < min || typed > max) {
        // With the range -180..180 a typed 200 becomes 180. The box still shows 200 at this point,
        // so the clamped text has to be sent back to it.
        typed = std::clamp(typed, min, max);
        format(typed, text_out);
        QJUI_value_cb_s shown{};
        shown.item_index = item;
        shown.text = text_out;
        mtSetItemValue(dialog, item, &shown);
    } else {
        // Only the field's own text buffer is renewed here; the box already shows what the user
        // typed.
        format(typed, text_out);
    }
    *bound = typed;
    // The value is stored before the callback runs, so the callback can read it through the
    // session. Any nonzero callback result is reduced to 1, and a field without a callback also
    // returns 1.
    return callback ? (callback(client, item, nullptr, nullptr) ? 1 : 0) : 1;
}

// A single field has one item, so the callback gets item 0 whichever field was typed in. Its item
// number does not tell the fields of a set apart.
int single_typed(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    auto* field = static_cast<STYSWEEP_UI_value_field_t*>(client_data);
    return take_typed(dialog, value, field->value, field->min, field->max, 0, field->callback, field->client,
                      field->value_text);
}

// The two lines of a pair share one callback and client; item 0 here and item 1 in
// pair_second_typed tell them apart.
int pair_first_typed(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    auto* field = static_cast<STYSWEEP_UI_value_pair_field_t*>(client_data);
    return take_typed(dialog, value, field->value[0], field->min[0], field->max[0], 0, field->callback, field->client,
                      field->value_text[0]);
}

int pair_second_typed(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value) {
    auto* field = static_cast<STYSWEEP_UI_value_pair_field_t*>(client_data);
    return take_typed(dialog, value, field->value[1], field->min[1], field->max[1], 1, field->callback, field->client,
                      field->value_text[1]);
}

void text_item(MT_item_s* item, const char* label, char* text, MT_callback_t callback, void* client) {
    MT_initialize_item(item);
    // The expression component is used only where the dialog allows components. A component type
    // of 0 or less falls back to the plain text item on the next line.
    item->kind = DLOG_allow_component() ? MT_ask_component_type(MT_EXPRESSION_TEXT_COMPONENT) : MT_TEXT_ITEM;
    if (item->kind <= 0) item->kind = MT_TEXT_ITEM;
    item->label = label;
    item->value = text;
    item->text_size = 133;
    item->callback_count = 1;
    // The only callback is for activation. Its client is the field record itself, which the typed
    // callbacks cast back, so the record must keep its address as long as its box exists.
    item->callbacks[0] = MT_item_callback_s{MT_REASON_ACTIVATE, callback, client};
}

DLG_cb_data_s* create_box(int count, const MT_item_s* items, void* client) {
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, STYSWEEP_UI_FIRST_FIELD_ID + field_ids().next++);
    MT_gwif_position_s position{};
    // The box starts at the absolute origin; the placement functions move it beside its handle
    // later.
    const double origin[3] = {0, 0, 0};
    const int offset[2] = {-60, -40};
    MT_gwif_init_pos_for_absolute(&position, origin, 0, offset);
    return MT_gwif_create(count, items, &attributes, &position, false, client);
}

// Places a box at a model point with a fixed offset of -60 across and dy down or up. A field
// without a box is skipped, so placement may run before the box is created.
void move_box(DLG_cb_data_s* box, const double point[3], int dy) {
    if (box == nullptr) return;
    // The adjustment writes into its argument, so the caller's point is copied first and stays
    // unchanged.
    double at[3] = {point[0], point[1], point[2]};
    // Maps from 4 to 3, the reverse of the 3 to 4 adjustment that the placement functions make
    // before they position some handles.
    if (CONTEXT_ask_in_context()) CONTEXT_adjust_point(4, at, 3, at);
    MT_gwif_position_s position{};
    const int offset[2] = {-60, dy};
    MT_gwif_init_pos_for_absolute(&position, at, 0, offset);
    MT_gwif_set_position(box, &position);
}

// ---- geometry of placement ----
bool unitize(double v[3], double* length = nullptr) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length) *length = l;
    // A vector this short is left undivided, yet its length has already been reported. Callers
    // that want a clean zero set the length to 0 themselves when this returns false.
    if (l <= 1e-10) return false;
    for (int k = 0; k < 3; ++k) v[k] /= l;
    return true;
}

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Sends one change to the host. Origin and axes may be null, which leaves the reset values in the
// record; kind says which part of the record counts.
void update(Norvik::DYNCS* handle, DYNCS_update_type_t kind, const double* origin, const double* axes, double value) {
    if (handle == nullptr) return;
    DYNCS_update_data_t data{};
    DYNCS_reset_update_data(&data);
    data.update_type = kind;
    if (origin) std::copy(origin, origin + 3, data.point);
    if (axes) std::copy(axes, axes + 9, data.csys);
    data.value = value;
    DYNCS_update_system(handle, NULL_TAG, &data);
}

// A handle's origin with its axes: the given first (or second, third) axis
// and the reset value of the others, in the one reset record of the update.
void place_with_axis(Norvik::DYNCS* handle, const double origin[3], int axis, const double direction[3]) {
    if (handle == nullptr) return;
    DYNCS_update_data_t data{};
    DYNCS_reset_update_data(&data);
    data.update_type = DYNCS_UPDATE_ORIGIN_AND_CSYS;
    std::copy(origin, origin + 3, data.point);
    // csys holds three axes of three numbers each, so axis 1 writes entries 3 to 5 and leaves the
    // other six at their reset values.
    std::copy(direction, direction + 3, data.csys + 3 * axis);
    data.value = 0.0;
    DYNCS_update_system(handle, NULL_TAG, &data);
}

// Base handle axes from u and the section's third axis; the section's axes
// when they cannot be made.
void place_base(Norvik::DYNCS* handle, const double origin[3], const double u[3], const double section_axes[9]) {
    // u need not have unit length, since x is normalized below. y is the section's third axis
    // crossed with x: with x (1,0,0) and third axis (0,0,1), y becomes (0,1,0).
    double x[3] = {u[0], u[1], u[2]}, y[3], z[3];
    cross(section_axes + 6, x, y);
    bool ok = unitize(x) && unitize(y);
    if (ok) {
        // z is computed again from x and y instead of taken from the section, because u may lean
        // out of the section plane and the three axes must stay perpendicular.
        cross(x, y, z);
        ok = unitize(z);
    }
    // The fallback applies when u is zero or parallel to the section's third axis, since the cross
    // product then has no direction.
    double axes[9];
    if (ok) {
        std::copy(x, x + 3, axes), std::copy(y, y + 3, axes + 3), std::copy(z, z + 3, axes + 6);
    } else {
        std::copy(section_axes, section_axes + 9, axes);
    }
    update(handle, DYNCS_UPDATE_ORIGIN_AND_CSYS, origin, axes, 0.0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Value fields.

void STYSWEEP_UI__reset_value_field_ids() { field_ids().next = 0; }

// Overwrites the whole record, including the pointer to its box, so an existing box must be
// deleted before the field is initialized again.
void STYSWEEP_UI__init_value_field(STYSWEEP_UI_value_field_t* field, const char* label, int, double* value, double min,
                                   double max, STYSWEEP_UI_value_cb_t callback, STYSWEEP_UI_data_t* client) {
    *field = STYSWEEP_UI_value_field_t{};
    std::snprintf(field->label, sizeof field->label, "%s", nat110(label));
    // The field keeps the pointer, and typed values are written through it later. The variable
    // must therefore outlive the field.
    field->value = value;
    field->min = min, field->max = max;
    field->callback = callback;
    field->client = client;
    // The starting text shows the value as it is, without clamping; the range is applied only to
    // typed input.
    format(value ? *value : 0.0, field->value_text);
}

// Resets the record like the single version. Index 0 and 1 of each array are the first and second
// line, the same numbers that the callback gets as its item.
void STYSWEEP_UI__init_value_pair_field(STYSWEEP_UI_value_pair_field_t* field, const char* label1, int, double* value1,
                                        double min1, double max1, const char* label2, int, double* value2, double min2,
                                        double max2, STYSWEEP_UI_value_cb_t callback, STYSWEEP_UI_data_t* client) {
    *field = STYSWEEP_UI_value_pair_field_t{};
    std::snprintf(field->label[0], sizeof field->label[0], "%s", nat110(label1));
    std::snprintf(field->label[1], sizeof field->label[1], "%s", nat110(label2));
    field->value[0] = value1, field->value[1] = value2;
    field->min[0] = min1, field->max[0] = max1, field->min[1] = min2, field->max[1] = max2;
    field->callback = callback;
    field->client = client;
    format(value1 ? *value1 : 0.0, field->value_text[0]);
    format(value2 ? *value2 : 0.0, field->value_text[1]);
}

// Needs an initialized field, because the item takes its label, text buffer and client from the
// record. The box is both kept in the record and returned.
DLG_cb_data_s* STYSWEEP_UI__create_value_field(STYSWEEP_UI_value_field_t* field) {
    MT_item_s item;
    text_item(&item, field->label, field->value_text, single_typed, field);
    field->field = create_box(1, &item, field);
    return field->field;
}

DLG_cb_data_s* STYSWEEP_UI__create_value_pair_field(STYSWEEP_UI_value_pair_field_t* field) {
    MT_item_s items[2];
    text_item(&items[0], field->label[0], field->value_text[0], pair_first_typed, field);
    text_item(&items[1], field->label[1], field->value_text[1], pair_second_typed, field);
    field->field = create_box(2, items, field);
    return field->field;
}

void STYSWEEP_UI__show_value_field(STYSWEEP_UI_value_field_t* field, bool show) {
    if (field->field) MT_gwif_manage(field->field, show, 0);
}

// The second line is switched only while the box is shown; when the box is hidden its visibility
// stays as last set.
void STYSWEEP_UI__show_value_pair_field(STYSWEEP_UI_value_pair_field_t* field, bool show, bool show_second) {
    if (field->field == nullptr) return;
    MT_gwif_manage(field->field, show, 0);
    if (show) mtChangeItemVisibility(field->field, 1, show_second);
}

void STYSWEEP_UI__move_value_field(STYSWEEP_UI_value_field_t* field, const double point[3]) {
    move_box(field->field, point, -40);
}

// A box with two lines is offset by -80 instead of -40. The choice is also kept in the record.
void STYSWEEP_UI__move_value_pair_field(STYSWEEP_UI_value_pair_field_t* field, const double point[3], bool two_lines) {
    field->two_lines = two_lines;
    move_box(field->field, point, two_lines ? -80 : -40);
}

// The pointer is cleared, so a second delete does nothing and later show, move and text calls skip
// the field.
void STYSWEEP_UI__delete_value_field(STYSWEEP_UI_value_field_t* field) {
    if (field->field) MT_gwif_delete(field->field);
    field->field = nullptr;
}

void STYSWEEP_UI__delete_value_pair_field(STYSWEEP_UI_value_pair_field_t* field) {
    if (field->field) MT_gwif_delete(field->field);
    field->field = nullptr;
}

// Changes only the text. The bound value is not written and the callback is not called, so code
// that has already changed the value can refresh the display with it.
void STYSWEEP_UI__set_value_field_text(STYSWEEP_UI_value_field_t* field, double value) {
    format(value, field->value_text);
    if (field->field == nullptr) return;
    QJUI_value_cb_s shown{};
    shown.text = field->value_text;
    mtSetItemValue(field->field, 0, &shown);
}

void STYSWEEP_UI__set_value_pair_field_text(STYSWEEP_UI_value_pair_field_t* field, int which, double value) {
    // which is 0 or 1. The buffer is renewed even without a box, so a box created later starts
    // with the current text.
    format(value, field->value_text[which]);
    if (field->field == nullptr) return;
    QJUI_value_cb_s shown{};
    shown.item_index = which;
    shown.text = field->value_text[which];
    mtSetItemValue(field->field, which, &shown);
}

void STYSWEEP_UI__set_value_field_range(STYSWEEP_UI_value_field_t* field, double min, double max) {
    // An empty or reversed range is ignored and the old one stays. The current value is not
    // clamped to a new range; that happens at the next typed entry.
    if (min < max) field->min = min, field->max = max;
}

// ---------------------------------------------------------------------------
// Creation.

DLG_cb_data_s* STYSWEEP_UI__create_pivot_handles(STYSWEEP_UI_pivot_handles_t* set, double* on_guide, double* on_section,
                                                 STYSWEEP_UI_value_cb_t callback, STYSWEEP_UI_data_t* session) {
    set->handles[0] = create_handle(kBase);
    set->handles[1] = create_handle(kBase);
    // Both pivot fields run from 0 to 1 and share one callback.
    STYSWEEP_UI__init_value_field(&set->fields[0], "Point On Guide", -1, on_guide, 0, 1, callback, session);
    STYSWEEP_UI__init_value_field(&set->fields[1], "Point On Section", -1, on_section, 0, 1, callback, session);
    STYSWEEP_UI__create_value_field(&set->fields[0]);
    return STYSWEEP_UI__create_value_field(&set->fields[1]);
}

DLG_cb_data_s* STYSWEEP_UI__create_rotation_handles(STYSWEEP_UI_rotation_handles_t* set, double* angle,
                                                    double* position, STYSWEEP_UI_value_cb_t callback,
                                                    STYSWEEP_UI_data_t* session) {
    set->handles[0] = create_handle(kBase);
    set->handles[1] = create_handle(kSphere);
    // The second line of this pair and position_field below are bound to the same position
    // variable. Typing in one renews only its own text, so the other must be refreshed with the
    // set text functions.
    STYSWEEP_UI__init_value_pair_field(&set->angle_field, "Angle   ", -1, angle, -180, 180, "Position", -1, position, 0,
                                       1, callback, session);
    STYSWEEP_UI__create_value_pair_field(&set->angle_field);
    set->handles[2] = create_handle(kPosition);
    STYSWEEP_UI__init_value_field(&set->position_field, "Position", -1, position, 0, 1, callback, session);
    return STYSWEEP_UI__create_value_field(&set->position_field);
}

DLG_cb_data_s* STYSWEEP_UI__create_scale_handles(STYSWEEP_UI_scale_handles_t* set, double* value, double* control,
                                                 double* position, STYSWEEP_UI_value_cb_t callback,
                                                 STYSWEEP_UI_data_t* session) {
    set->handles[0] = create_handle(kBase);
    set->handles[1] = create_handle(kSphere);
    // The limits 0.1 to 100 keep the scale value above zero.
    STYSWEEP_UI__init_value_field(&set->value_field, "Value   ", -1, value, 0.1, 100, callback, session);
    STYSWEEP_UI__create_value_field(&set->value_field);
    set->handles[2] = create_handle(kDepth);
    // As in the rotation set, the position is bound twice, here and in position_field, and the two
    // texts are renewed separately.
    STYSWEEP_UI__init_value_pair_field(&set->control_field, "Control ", -1, control, -100, 100, "Position", -1,
                                       position, 0, 1, callback, session);
    STYSWEEP_UI__create_value_pair_field(&set->control_field);
    set->handles[3] = create_handle(kDepthPosition);
    STYSWEEP_UI__init_value_field(&set->position_field, "Position", -1, position, 0, 1, callback, session);
    return STYSWEEP_UI__create_value_field(&set->position_field);
}

DLG_cb_data_s* STYSWEEP_UI__create_limit_handles(STYSWEEP_UI_limit_handles_t* set, double* u_start, double* u_end,
                                                 double* v_start, double* v_end, STYSWEEP_UI_value_cb_t callback,
                                                 STYSWEEP_UI_data_t* session) {
    static constexpr const char* kLabels[4] = {"U Start", "U End", "V Start", "V End"};
    // The order U start, U end, V start, V end is also the order of kAt and kSign in
    // STYSWEEP_UI__place_limit_handles.
    double* values[4] = {u_start, u_end, v_start, v_end};
    DLG_cb_data_s* last = nullptr;
    for (int i = 0; i < 4; ++i) {
        set->handles[i] = create_handle(kLimit);
        STYSWEEP_UI__init_value_field(&set->fields[i], kLabels[i], -1, values[i], 0, 1, callback, session);
        last = STYSWEEP_UI__create_value_field(&set->fields[i]);
    }
    // Only the last box is returned; the other three are reached through the set's fields.
    return last;
}

// ---------------------------------------------------------------------------
// Placement.

void STYSWEEP_UI__place_pivot_handles(const double* point1, double parameter1, const QF_CURVE_struct_s* curve1,
                                      const double* point2, double parameter2, const QF_CURVE_struct_s* curve2,
                                      STYSWEEP_UI_pivot_handles_t* set) {
    // Each handle needs a point or a curve. Both are checked before anything moves, so the set is
    // placed as a whole or left alone.
    if ((point1 == nullptr && curve1 == nullptr) || (point2 == nullptr && curve2 == nullptr)) return;
    const double* points[2] = {point1, point2};
    const QF_CURVE_struct_s* curves[2] = {curve1, curve2};
    const double parameters[2] = {parameter1, parameter2};
    for (int h = 0; h < 2; ++h) {
        double at[6] = {};
        // A given point wins over the curve; the parameter is used only when the point is null.
        if (points[h]) std::copy(points[h], points[h] + 3, at);
        else evcrve(curves[h], parameters[h], 0, at);
        update(set->handles[h], DYNCS_UPDATE_ORIGIN, at, nullptr, 0.0);
        STYSWEEP_UI__move_value_field(&set->fields[h], at);
    }
}

void STYSWEEP_UI__place_rotation_handles(STYSWEEP_UI_rotation_handles_t* set, double t, const QF_CURVE_struct_s* curve,
                                         const double pivot[3], const double axes[9], bool two_lines) {
    if (set == nullptr || curve == nullptr) return;
    double qt[6] = {};
    // Evaluates position and first derivative: entries 0 to 2 are the point, 3 to 5 the tangent.
    evcrve(curve, t, 1, qt);
    double q[3] = {qt[0], qt[1], qt[2]}, tangent[3] = {qt[3], qt[4], qt[5]};
    double u[3] = {q[0] - pivot[0], q[1] - pivot[1], q[2] - pivot[2]}, length = 0.0;
    if (!unitize(u, &length)) length = 0.0;
    // The sphere handle sits on the curve and its first axis points back to the pivot. With the
    // pivot at (0,0,0) and the point at (3,4,0), the length is 5 and the axis (-0.6,-0.8,0).
    const double minus_u[3] = {-u[0], -u[1], -u[2]};
    place_with_axis(set->handles[1], q, 0, minus_u);
    // The length needs an update of its own, because the placing record always carries the value
    // 0.
    update(set->handles[1], kSetFirstLength, nullptr, nullptr, length);
    STYSWEEP_UI__move_value_pair_field(&set->angle_field, q, two_lines);
    if (CONTEXT_ask_in_context()) {
        CONTEXT_adjust_point(3, q, 4, q);
        CONTEXT_adjust_direction(3, tangent, 4, tangent);
    }
    // Without a usable tangent the position handle, its field and the base handle stay where they
    // were; the sphere handle has already moved.
    if (unitize(tangent)) {
        // The length 0.1 repeats the shortened first axis of the kPosition preset.
        const double axis[3] = {0.1 * tangent[0], 0.1 * tangent[1], 0.1 * tangent[2]};
        place_with_axis(set->handles[2], q, 0, axis);
        STYSWEEP_UI__move_value_field(&set->position_field, q);
        place_base(set->handles[0], pivot, u, axes);
    }
}

void STYSWEEP_UI__place_scale_handles(STYSWEEP_UI_scale_handles_t* set, double t, const QF_CURVE_struct_s* curve,
                                      const double axes[9], bool two_lines) {
    if (set == nullptr || curve == nullptr) return;
    double s0[6] = {}, s1[6] = {}, qt[6] = {};
    // The chord runs between parameters 0 and 1. From (0,0,0) to (10,0,0) it gives u (1,0,0) and
    // length 10, so the value handle stands at the end with its first axis pointing back over the
    // whole chord.
    evcrve(curve, 0.0, 0, s0);
    evcrve(curve, 1.0, 0, s1);
    evcrve(curve, t, 1, qt);
    double u[3] = {s1[0] - s0[0], s1[1] - s0[1], s1[2] - s0[2]}, length = 0.0;
    if (!unitize(u, &length)) length = 0.0;
    const double minus_u[3] = {-u[0], -u[1], -u[2]};
    if (length > 0.0) {
        place_with_axis(set->handles[1], s1, 0, minus_u);
        update(set->handles[1], kSetFirstLength, nullptr, nullptr, length);
    } else {
        // A zero chord: the handle goes to the curve's end and keeps its axes.
        update(set->handles[1], DYNCS_UPDATE_ORIGIN, s1, nullptr, 0.0);
    }
    STYSWEEP_UI__move_value_field(&set->value_field, s1);
    double q[3] = {qt[0], qt[1], qt[2]}, tangent[3] = {qt[3], qt[4], qt[5]};
    // The depth handle gets only a new origin; its axes are not touched here.
    update(set->handles[2], DYNCS_UPDATE_ORIGIN, q, nullptr, 0.0);
    STYSWEEP_UI__move_value_pair_field(&set->control_field, q, two_lines);
    if (CONTEXT_ask_in_context()) {
        CONTEXT_adjust_point(3, q, 4, q);
        CONTEXT_adjust_direction(3, tangent, 4, tangent);
    }
    // The value and depth handles are already placed. The position handle, its field and the base
    // handle keep their earlier place when the tangent vanishes.
    if (!unitize(tangent)) return;
    const double axis[3] = {0.1 * tangent[0], 0.1 * tangent[1], 0.1 * tangent[2]};
    // Uses the third axis, the one the kDepthPosition preset shortens, where the rotation set uses
    // the first.
    place_with_axis(set->handles[3], q, 2, axis);
    STYSWEEP_UI__move_value_field(&set->position_field, q);
    place_base(set->handles[0], s0, u, axes);
}

void STYSWEEP_UI__place_limit_handles(STYSWEEP_UI_limit_handles_t* set, BSURF_DATA* surface, int flag) {
    if (surface == nullptr) return;
    // Each limit handle stands at the middle of one edge of the surface, in parameters from 0 to
    // 1: U start at (0, 0.5), V end at (0.5, 1).
    static constexpr double kAt[4][2] = {{0, 0.5}, {1, 0.5}, {0.5, 0}, {0.5, 1}};
    // Turns the axis inward: along the derivative at a start edge, against it at an end edge.
    static constexpr double kSign[4] = {1, -1, 1, -1};
    for (int i = 0; i < 4; ++i) {
        const bool u_limit = i < 2;
        double out[EV_RESULT_SIZE] = {};
        ev4300(surface, u_limit ? EV_REQUEST_DU : EV_REQUEST_DV, kAt[i][0], kAt[i][1], out);
        double origin[3] = {out[0], out[1], out[2]};
        if (CONTEXT_ask_in_context() && flag == 1) CONTEXT_adjust_point(3, origin, 4, origin);
        // The U derivative is read from entries 3 to 5 and the V derivative from 6 to 8, matching
        // the request above.
        double d[3] = {out[u_limit ? 3 : 6], out[u_limit ? 4 : 7], out[u_limit ? 5 : 8]};
        double length = 0.0;
        unitize(d, &length);
        // Where the derivative vanishes, as on an edge collapsed to a point, there is no direction
        // to show. The handle then only moves its origin and the field stays put.
        if (length > EQ_ask_length_tolerance()) {
            // For U end with derivative (200,0,0), d is (1,0,0) after normalizing and the axis
            // becomes (-0.01,0,0), the length of the kLimit preset.
            const double axis[3] = {kSign[i] * 0.01 * d[0], kSign[i] * 0.01 * d[1], kSign[i] * 0.01 * d[2]};
            place_with_axis(set->handles[i], origin, 1, axis);
            STYSWEEP_UI__move_value_field(&set->fields[i], origin);
        } else {
            update(set->handles[i], DYNCS_UPDATE_ORIGIN, origin, nullptr, 0.0);
        }
    }
}

// ---------------------------------------------------------------------------
// Showing, hiding, deleting, finding.

void STYSWEEP_UI__blank_pivot_handles(STYSWEEP_UI_pivot_handles_t* set, bool hide_guide, bool hide_section) {
    const bool hide[2] = {hide_guide, hide_section};
    for (int h = 0; h < 2; ++h) {
        blank(set->handles[h], hide[h]);
        // Fields are hidden with their handle but not shown again with it; showing them takes a
        // separate call to STYSWEEP_UI__show_value_field.
        if (hide[h]) STYSWEEP_UI__show_value_field(&set->fields[h], false);
    }
}

void STYSWEEP_UI__blank_rotation_handles(STYSWEEP_UI_rotation_handles_t* set, bool hide_fields, bool hide_sphere,
                                         bool hide_position) {
    // The base handle is hidden whatever the flags say; the flags cover only the sphere and
    // position handles.
    blank(set->handles[0], true);
    blank(set->handles[1], hide_sphere);
    blank(set->handles[2], hide_position);
    if (hide_fields) {
        STYSWEEP_UI__show_value_pair_field(&set->angle_field, false, false);
        STYSWEEP_UI__show_value_field(&set->position_field, false);
    }
}

void STYSWEEP_UI__blank_scale_handles(STYSWEEP_UI_scale_handles_t* set, bool hide_fields, bool hide_value,
                                      bool hide_depth, bool hide_depth_position) {
    // Hidden in every case, as in the rotation set.
    blank(set->handles[0], true);
    blank(set->handles[1], hide_value);
    blank(set->handles[2], hide_depth);
    blank(set->handles[3], hide_depth_position);
    // The fields have one common flag, separate from the handles, so a handle can stay visible
    // while its field is hidden.
    if (hide_fields) {
        STYSWEEP_UI__show_value_field(&set->value_field, false);
        STYSWEEP_UI__show_value_pair_field(&set->control_field, false, false);
        STYSWEEP_UI__show_value_field(&set->position_field, false);
    }
}

void STYSWEEP_UI__blank_limit_handles(STYSWEEP_UI_limit_handles_t* set, bool hide) {
    for (int i = 0; i < 4; ++i) {
        blank(set->handles[i], hide);
        if (hide) STYSWEEP_UI__show_value_field(&set->fields[i], false);
    }
}

// Every handle and field of a set goes even when the host fails one; the
// first error then leaves.
void STYSWEEP_UI__delete_pivot_handles(STYSWEEP_UI_pivot_handles_t* set) {
    const int each[] = {0, 1};
    brevel::end_all([set] { delete_handles(set->handles); },
                    [&] { brevel::end_each(each, [set](int h) { STYSWEEP_UI__delete_value_field(&set->fields[h]); }); });
}

void STYSWEEP_UI__delete_rotation_handles(STYSWEEP_UI_rotation_handles_t* set) {
    brevel::end_all([set] { delete_handles(set->handles); },
                    [set] { STYSWEEP_UI__delete_value_pair_field(&set->angle_field); },
                    [set] { STYSWEEP_UI__delete_value_field(&set->position_field); });
}

void STYSWEEP_UI__delete_scale_handles(STYSWEEP_UI_scale_handles_t* set) {
    brevel::end_all([set] { delete_handles(set->handles); },
                    [set] { STYSWEEP_UI__delete_value_field(&set->value_field); },
                    [set] { STYSWEEP_UI__delete_value_pair_field(&set->control_field); },
                    [set] { STYSWEEP_UI__delete_value_field(&set->position_field); });
}

void STYSWEEP_UI__delete_limit_handles(STYSWEEP_UI_limit_handles_t* set) {
    const int each[] = {0, 1, 2, 3};
    brevel::end_all([set] { delete_handles(set->handles); },
                    [&] { brevel::end_each(each, [set](int i) { STYSWEEP_UI__delete_value_field(&set->fields[i]); }); });
}

namespace {
template <int N>
bool find_in(int* out, Norvik::DYNCS* handle, Norvik::DYNCS* const (&handles)[N]) {
    *out = -1;
    // Empty slots hold null, so a null handle must be refused before the search or it would match
    // one of them.
    if (handle == nullptr) return false;
    for (int i = 0; i < N; ++i)
        if (handles[i] == handle) return *out = i, true;
    return false;
}
}  // namespace

bool STYSWEEP_UI__find_pivot_handle(int* out, Norvik::DYNCS* handle, const STYSWEEP_UI_pivot_handles_t* set) {
    return find_in(out, handle, set->handles);
}

bool STYSWEEP_UI__find_rotation_handle(int* out, Norvik::DYNCS* handle, const STYSWEEP_UI_rotation_handles_t* set) {
    return find_in(out, handle, set->handles);
}

// Takes the bare array, not the set. As a parameter the array is only a pointer, so find_in cannot
// deduce its size and the loop is written out with four slots.
bool STYSWEEP_UI__find_scale_handle(int* out, Norvik::DYNCS* handle, Norvik::DYNCS* const handles[4]) {
    *out = -1;
    if (handle == nullptr) return false;
    for (int i = 0; i < 4; ++i)
        if (handles[i] == handle) return *out = i, true;
    return false;
}

// Drops the record of the current handle: both tags become null and both indices -1, the value the
// find functions use for no match.
void STYSWEEP_UI__reset_current_handle(STYSWEEP_UI_data_t* data) { data->current = STYSWEEP_UI_current_handle_t{NULL_TAG, NULL_TAG, -1, -1, {}, {}}; }
