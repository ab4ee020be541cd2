// Styled Sweep value rows: a label, a scale and an expression text editing
// one double of the settings, the window an adaptive scale shows around its
// value, and how a changed row reaches the current section, its on-screen
// field and the preview.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hxdialog/mt_components.h"
#include "hxpartdoc/part.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

constexpr const char* kTitle = "Styled Sweep";

// What a row edits: its settings field, its section field and on-screen
// field, and the value it falls back to when no section can take it.
struct RowBinding {
    // First of three consecutive item ids: label, then scale, then text.
    int first;
    // Compared with the settings' shape control, and also used as an index into the three flags of
    // STYSWEEP_UI__show_handle_values, so pivot, rotation and scaling must stay within 0 to 2.
    int method;
    double fallback;
    double* (*bound)(STYSWEEP_UI_settings_t&);
    // Copies the value into the section and its on-screen field (null for the limits).
    void (*to_section)(STYSWEEP_UI_section_t&, double);
    // Null for the limits, which live in the settings and not in a section. Callers must rule
    // those rows out before calling it.
    double (*of_section)(const STYSWEEP_UI_section_t&);
};

// A row's position here is also its position in RowsModule. The four limits must stay together in
// the order U start, U end, V start, V end, because a limit's index is computed as its distance
// from the U start row.
const RowBinding kRows[] = {
    {STYSWEEP_UI_ON_SECTION_ROW, STYSWEEP_PIVOT, 0.0, [](STYSWEEP_UI_settings_t& s) { return &s.on_section; },
     [](STYSWEEP_UI_section_t& c, double v) {
         c.on_section = v;
         // The pivot fields run opposite to the rows: the on-section value uses field 1 and the
         // on-guide value field 0.
         STYSWEEP_UI__set_value_field_text(&c.pivot_handles.fields[1], v);
     },
     [](const STYSWEEP_UI_section_t& c) { return c.on_section; }},
    {STYSWEEP_UI_ON_GUIDE_ROW, STYSWEEP_PIVOT, 0.0, [](STYSWEEP_UI_settings_t& s) { return &s.on_guide; },
     [](STYSWEEP_UI_section_t& c, double v) {
         c.on_guide = v;
         STYSWEEP_UI__set_value_field_text(&c.pivot_handles.fields[0], v);
     },
     [](const STYSWEEP_UI_section_t& c) { return c.on_guide; }},
    {STYSWEEP_UI_ANGLE_ROW, STYSWEEP_ROTATION, 0.0, [](STYSWEEP_UI_settings_t& s) { return &s.angle; },
     [](STYSWEEP_UI_section_t& c, double v) {
         c.angle = v;
         // Set on every write through this row, even when the value is the same as before.
         c.angle_changed = true;
         STYSWEEP_UI__set_value_pair_field_text(&c.rotation_handles.angle_field, 0, v);
     },
     [](const STYSWEEP_UI_section_t& c) { return c.angle; }},
    {STYSWEEP_UI_ROTATION_POSITION_ROW, STYSWEEP_ROTATION, 1.0,
     [](STYSWEEP_UI_settings_t& s) { return &s.rotation_position; },
     [](STYSWEEP_UI_section_t& c, double v) {
         c.rotation_position = v;
         // The position is shown twice, as the second half of the angle pair and in a field of its
         // own, so both texts are updated together.
         STYSWEEP_UI__set_value_pair_field_text(&c.rotation_handles.angle_field, 1, v);
         STYSWEEP_UI__set_value_field_text(&c.rotation_handles.position_field, v);
     },
     [](const STYSWEEP_UI_section_t& c) { return c.rotation_position; }},
    {STYSWEEP_UI_VALUE_ROW, STYSWEEP_SCALING, 1.0, [](STYSWEEP_UI_settings_t& s) { return &s.scale_value; },
     [](STYSWEEP_UI_section_t& c, double v) {
         c.scale_value = v;
         STYSWEEP_UI__set_value_field_text(&c.scale_handles.value_field, v);
     },
     [](const STYSWEEP_UI_section_t& c) { return c.scale_value; }},
    {STYSWEEP_UI_CONTROL_ROW, STYSWEEP_SCALING, 1.0, [](STYSWEEP_UI_settings_t& s) { return &s.scale_control; },
     [](STYSWEEP_UI_section_t& c, double v) {
         c.scale_control = v;
         STYSWEEP_UI__set_value_pair_field_text(&c.scale_handles.control_field, 0, v);
     },
     [](const STYSWEEP_UI_section_t& c) { return c.scale_control; }},
    {STYSWEEP_UI_SCALE_POSITION_ROW, STYSWEEP_SCALING, 0.5,
     [](STYSWEEP_UI_settings_t& s) { return &s.scale_position; },
     [](STYSWEEP_UI_section_t& c, double v) {
         c.scale_position = v;
         // As with the rotation position, two on-screen fields carry this value and must change
         // together.
         STYSWEEP_UI__set_value_pair_field_text(&c.scale_handles.control_field, 1, v);
         STYSWEEP_UI__set_value_field_text(&c.scale_handles.position_field, v);
     },
     [](const STYSWEEP_UI_section_t& c) { return c.scale_position; }},
    {STYSWEEP_UI_U_START_ROW, STYSWEEP_PARTIAL, 0.0, [](STYSWEEP_UI_settings_t& s) { return &s.limits[0]; }, nullptr, nullptr},
    {STYSWEEP_UI_U_END_ROW, STYSWEEP_PARTIAL, 1.0, [](STYSWEEP_UI_settings_t& s) { return &s.limits[1]; }, nullptr, nullptr},
    {STYSWEEP_UI_V_START_ROW, STYSWEEP_PARTIAL, 0.0, [](STYSWEEP_UI_settings_t& s) { return &s.limits[2]; }, nullptr, nullptr},
    {STYSWEEP_UI_V_END_ROW, STYSWEEP_PARTIAL, 1.0, [](STYSWEEP_UI_settings_t& s) { return &s.limits[3]; }, nullptr, nullptr},
};
constexpr int kRowCount = sizeof kRows / sizeof kRows[0];

// The rows of the dialog that runs now, by position in kRows.
struct RowsModule {
    // Borrowed pointers, null until STYSWEEP_UI__init_value_row registers a row. They must be
    // dropped before the rows themselves go away.
    STYSWEEP_UI_value_row_t* rows[kRowCount] = {};
};
RowsModule& module() {
    static RowsModule m;
    return m;
}

// Any of a row's three ids finds it: first, first + 1 and first + 2 give the same index. An id
// outside the table gives -1.
int row_index(int item) {
    for (int i = 0; i < kRowCount; ++i)
        if (item >= kRows[i].first && item < kRows[i].first + 3) return i;
    return -1;
}

STYSWEEP_UI_value_row_t* row_of(void* client) { return static_cast<STYSWEEP_UI_value_row_t*>(client); }

// Shows `value` in a row's scale and text.
void show_in_row(STYSWEEP_UI_value_row_t* row, double value) {
    // A row that was never registered or has no session is skipped, so callers need not check.
    if (row == nullptr || row->client == nullptr) return;
    DLG_cb_data_s* dialog = row->client->dialog;
    QJUI_value_cb_s scale{};
    scale.item_index = row->scale_id;
    scale.real = value;
    mtSetItemValue(dialog, row->scale_id, &scale);
    // The text is formatted into the row's own buffer, which is also the one the dialog's text
    // item was given.
    EXP_format_value(value, row->text->text);
    QJUI_value_cb_s text{};
    text.item_index = row->text_id;
    text.text = row->text->text;
    mtSetItemValue(dialog, row->text_id, &text);
}

// Stores the value through the row's pointer as well as showing it. It neither clamps nor runs the
// row's callback, so it cannot set off a preview.
void show_row_value(int first, double value) {
    STYSWEEP_UI_value_row_t* row = STYSWEEP_UI__value_row(first);
    if (row == nullptr) return;
    if (row->value) *row->value = value;
    show_in_row(row, value);
}

// Index of the other end of the same direction: U start 0 pairs with U end 1, V start 2 with V end
// 3.
constexpr int kPartner[4] = {1, 0, 3, 2};

}  // namespace

STYSWEEP_UI_value_row_t* STYSWEEP_UI__value_row(int first_item) {
    const int i = row_index(first_item);
    return i < 0 ? nullptr : module().rows[i];
}

// The row keeps the `items`, `text`, `label`, `value` and `session` pointers without copying what
// they point to, so these must outlive it. Earlier contents of the row and its text are wiped.
void STYSWEEP_UI__init_value_row(STYSWEEP_UI_value_row_t* row, int adaptive, const char* label, MT_item_s* items,
                                 STYSWEEP_UI_expression_value_t* text, int label_id, int scale_id, int text_id,
                                 double* value, double min, double max, double step, STYSWEEP_UI_row_cb_t callback,
                                 STYSWEEP_UI_data_t* session) {
    *row = STYSWEEP_UI_value_row_t{};
    row->adaptive = adaptive;
    MT_init_scale_options_extended(&row->scale_options, min, max, 2, 1, 1, 100, 0, 0, nullptr, nullptr);
    row->label = label;
    row->items = items;
    row->label_id = label_id, row->scale_id = scale_id, row->text_id = text_id;
    row->text = text;
    *text = STYSWEEP_UI_expression_value_t{};
    text->format = -1;
    // A null value pointer is accepted here and shown as 0, but the scale and text callbacks write
    // through it and need a real one.
    EXP_format_value(value ? *value : 0.0, text->text);
    row->value = value;
    row->min = min, row->max = max;
    row->step = step;
    row->callback = callback;
    row->client = session;
    const int i = row_index(label_id);
    // Registration makes the row findable by item id and replaces an earlier row in the same
    // place. A row whose label id is not in kRows still gets set up, but cannot be looked up.
    if (i >= 0) module().rows[i] = row;
}

void STYSWEEP_UI__add_value_row_items(STYSWEEP_UI_value_row_t* row) {
    MT_item_s* items = row->items;
    // The ids serve directly as indexes into the item array, so that array must reach at least the
    // row's highest id. The trailing 0 ends the argument list.
    mtVaAddItems(MT_LABEL_ITEM, &items[row->label_id], row->label, MT_SCALE_ITEM, &items[row->scale_id], row->value,
                 "", &row->scale_options, 0);
    MT_item_s& text = items[row->text_id];
    MT_initialize_item(&text);
    // The text item is filled by hand because its kind is decided at run time: the expression
    // component if it is allowed and found, otherwise a plain text item.
    const int component = DLOG_allow_component() ? MT_ask_component_type(MT_EXPRESSION_TEXT_COMPONENT) : 0;
    text.kind = component > 0 ? component : MT_TEXT_ITEM;
    text.label = "";
    text.value = row->text->text;
    text.text_size = STYSWEEP_UI_VALUE_TEXT_SIZE;
}

// Clears just the lookup table; the rows are not freed. Afterwards STYSWEEP_UI__value_row returns
// null until rows are registered again.
void STYSWEEP_UI__forget_value_rows() { module() = RowsModule{}; }

// `client` must be the row itself. The scale value is limited, stored and copied to the text
// before the row's callback runs, so the callback sees a settled value and learns from the scale
// id which item changed.
int STYSWEEP_UI__value_row_scale_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYSWEEP_UI_value_row_t* row = row_of(client);
    double v = value->real;
    // The scale is written back only when the value had to be moved into the range.
    if (v < row->min || v > row->max) {
        v = std::clamp(v, row->min, row->max);
        QJUI_value_cb_s back{};
        back.item_index = row->scale_id;
        back.real = v;
        mtSetItemValue(dialog, row->scale_id, &back);
    }
    *row->value = v;
    EXP_format_value(v, row->text->text);
    QJUI_value_cb_s text{};
    text.item_index = row->text_id;
    text.text = row->text->text;
    mtSetItemValue(dialog, row->text_id, &text);
    if (row->callback) row->callback(row->client, row->scale_id);
    return 1;
}

int STYSWEEP_UI__value_row_text_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    STYSWEEP_UI_value_row_t* row = row_of(client);
    // An empty text is ignored, and the row keeps its value.
    if (row->text->text[0] == '\0') return 0;
    double v = 0.0;
    if (const int error = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), row->text->text, &v); error != 0) {
        // Nothing changes: the text shows the value the row holds.
        EXP_format_value(*row->value, row->text->text);
        return error;
    }
    // With a range of 0 to 1, typing 1.5 stores 1 and typing -0.2 stores 0.
    const double clamped = std::clamp(v, row->min, row->max);
    // The buffer now holds the plain number in place of the typed expression, whether or not it
    // was clamped.
    EXP_format_value(clamped, row->text->text);
    if (clamped != v) {
        QJUI_value_cb_s back{};
        back.item_index = row->text_id;
        back.text = row->text->text;
        mtSetItemValue(dialog, row->text_id, &back);
    }
    *row->value = clamped;
    QJUI_value_cb_s scale{};
    scale.item_index = row->scale_id;
    scale.real = clamped;
    mtSetItemValue(dialog, row->scale_id, &scale);
    // The window moves only after typed input, not while the scale is dragged, so the limits do
    // not shift under the pointer.
    if (row->adaptive) STYSWEEP_UI__adapt_scale_window(dialog, row->scale_id, row->min, row->max, clamped);
    if (row->callback) row->callback(row->client, row->text_id);
    return 1;
}

// Takes any item id of a row. A value reaches a section or limit field only if the row belongs to
// the current shape control, but the preview is updated in every case.
void STYSWEEP_UI__value_row_cb(STYSWEEP_UI_data_t* data, int item) {
    const int i = row_index(item);
    STYSWEEP_UI_settings_t& s = *data->settings;
    if (i >= 0 && kRows[i].method == s.shape_control && kRows[i].to_section) {
        const RowBinding& binding = kRows[i];
        const int n = STYSWEEP_UI__list_size(data->sections);
        const int at = data->current.section;
        // The current section counts from 0 and is -1 or out of range when none is chosen, while
        // STYSWEEP_UI__section counts from 1; hence the range test and the + 1.
        STYSWEEP_UI_section_t* section = at >= 0 && at < n ? STYSWEEP_UI__section(data, at + 1) : nullptr;
        const char* message = nullptr;
        if (section == nullptr)
            message = "Select a section in the section list window, or select any onscreen dynamic handle first";
        else if (section->section_curve == nullptr)
            message = "Cannot change the parameters of any section for now";
        if (message) {
            const char* lines[1] = {nat110(message)};
            mtErrorDialog(kTitle, lines, 1, false, nullptr);
            // The rejected input is dropped: the fallback overwrites both the settings field and
            // the row, for example 1 for a scale value or 0.5 for a scale position.
            show_row_value(binding.first, binding.fallback);
        } else {
            // The callback's row has already stored its value in the settings, so this copies from
            // there to the section and its on-screen field.
            binding.to_section(*section, *binding.bound(s));
        }
    } else if (i >= 0 && kRows[i].method == STYSWEEP_PARTIAL && s.shape_control == STYSWEEP_PARTIAL) {
        // Distance from the U start row in kRows, giving 0 to 3 in the order of `limits`, the
        // on-screen fields and kPartner.
        const int limit = i - row_index(STYSWEEP_UI_U_START_ROW);
        STYSWEEP_UI__set_value_field_text(&data->limit_handles.fields[limit], s.limits[limit]);
        // The other end of the same direction is passed on: a changed V start (2) updates V end
        // (3).
        STYSWEEP_UI__update_partial_limit(data, kPartner[limit]);
    }
    STYSWEEP_UI_update_preview(data, true);
}

// Picks a window one tenth of the full range wide, centred on the value but pushed inward at the
// ends. For -180 to 180 the width is 36: a value of 10 gives -8 to 28, and 170, being above 144,
// gives 144 to 180.
void STYSWEEP_UI__scale_window(double min, double max, double value, double* lo, double* hi, int* precision) {
    // A reversed range, a value outside it or a NaN fails this test and gets the window 0 to 1.
    if (min <= max && min <= value && value <= max) {
        const double d = (max - min) * 0.1;
        if (value < min + d)
            *lo = min, *hi = min + d;
        else if (value > max - d)
            *lo = max - d, *hi = max;
        else
            *lo = value - d / 2, *hi = value + d / 2;
    } else {
        *lo = 0.0, *hi = 1.0;
    }
    const double span = *hi - *lo;
    // Narrower windows get more decimals. A span of 36 has a logarithm of about 1.56, cut to 1,
    // which leaves one decimal; a span of 2000 would give -1, raised to 0 below. An empty span
    // skips the logarithm and uses 2.
    const int digits = span > 0 ? 2 - static_cast<int>(std::log10(span)) : 2;
    *precision = std::max(0, digits);
}

void STYSWEEP_UI__adapt_scale_window(DLG_cb_data_s* dialog, int scale_id, double min, double max, double value) {
    double lo = 0, hi = 1;
    int precision = 0;
    STYSWEEP_UI__scale_window(min, max, value, &lo, &hi, &precision);
    // The scale is parked at 1 within 0 to 1 while its precision changes, so the new precision
    // never meets the old limits; the real value and window follow.
    mtChangeScaleValueAndLimits(dialog, scale_id, 1.0, 0.0, 1.0);
    mtChangeScalePrecision(dialog, scale_id, precision);
    mtChangeScaleValueAndLimits(dialog, scale_id, value, lo, hi);
}

// Works in the opposite direction to STYSWEEP_UI__value_row_cb: the current section's values are
// brought into the settings, rows and on-screen fields of the requested groups. It does not update
// the preview.
void STYSWEEP_UI__show_handle_values(STYSWEEP_UI_data_t* data, bool pivot, bool rotation, bool scaling, bool partial) {
    STYSWEEP_UI_settings_t& s = *data->settings;
    // Indexed by a row's method, so the order must match the pivot, rotation and scaling
    // constants.
    const bool flags[3] = {pivot, rotation, scaling};
    STYSWEEP_UI_section_t* section = STYSWEEP_UI__section(data, data->current.section + 1);
    if (section != nullptr && data->current.section >= 0) {
        for (const RowBinding& binding : kRows) {
            // Skips the limit rows, whose section functions are null and whose method would index
            // past the flags.
            if (binding.method > STYSWEEP_SCALING || !flags[binding.method]) continue;
            // The section's value goes to the row, its settings field and its on-screen field.
            const double value = binding.of_section(*section);
            *binding.bound(s) = value;
            show_row_value(binding.first, value);
            // The section gets back its own value; the call is made for the on-screen field that
            // goes with it.
            binding.to_section(*section, value);
        }
        // Runs after the loop, when the settings hold the section's values. Either flag refits all
        // three windows, and a group that was not requested uses the value already in the
        // settings.
        if (rotation || scaling) {
            const struct {
                int row;
                double min, max;
                double value;
            } windows[] = {{STYSWEEP_UI_ANGLE_ROW, -180, 180, s.angle},
                           {STYSWEEP_UI_VALUE_ROW, 0.1, 100, s.scale_value},
                           {STYSWEEP_UI_CONTROL_ROW, -100, 100, s.scale_control}};
            for (const auto& w : windows)
                STYSWEEP_UI__adapt_scale_window(data->dialog, w.row + 1, w.min, w.max, w.value);
        }
    }
    // Limits come from the settings, so they are shown even when no section is current.
    if (partial)
        for (int k = 0; k < 4; ++k) {
            // Each row takes three item ids, so limit k starts 3 * k after the U start row: V
            // start (k 2) is 6 further on.
            show_row_value(STYSWEEP_UI_U_START_ROW + 3 * k, s.limits[k]);
            STYSWEEP_UI__set_value_field_text(&data->limit_handles.fields[k], s.limits[k]);
        }
}
