// The value dialogs of sweeps: limits, offsets and taper of an extruded
// body, angles and offsets of a revolved body, the offsets of a sweep
// along a guide, a tube's diameters and the chaining and distance
// tolerances. Each reads the sweep record, lets the user type numbers or
// expressions, writes what was accepted back and says whether it changed.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "form_features/sweep_edit.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/dim_dialog.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/feat_dialogs.h"

namespace {

constexpr double kAngleTolerance = 1e-10;
constexpr int kFieldSize = 133;    // a text item of the extrusion dialog
constexpr int kMessageSize = 266;  // its message buffer
// The limit is tested before a text is added, not after. A message of 99 characters still takes
// one more: 266 - 99 leaves 167 bytes, enough for the separator and a full field of 132
// characters.
constexpr int kMessageLimit = 100; // further invalid texts join while the message is shorter
constexpr int kAngleCheckVersion = 50;
constexpr int kAngleOutOfRange = 1070071;
constexpr double kFullTurn = 360;

// These values index kFieldLabels and the texts, values and shown arrays alike, so a new field
// must take the same place in each. kTaperStart has no text or number; it only uses the extra last
// slot of shown.
enum Field { kStart, kEnd, kFirstOffset, kSecondOffset, kTaper, kTaperStart };
constexpr const char* kFieldLabels[SWEEP_EXTRUDE_FIELDS] = {"Start Distance", "End Distance", "First Offset",
                                                           "Second Offset", "Taper Angle"};
// The index is the stored choice: 0 leaves SWEEP_OPT_TAPER_AT_START clear and 1 sets it, so the
// order of these texts must not change.
constexpr const char* kTaperStartChoices[] = {"At Defining String", "At Start Distance"};

bool accepted(int response) { return response == SWEEP_OK || response == SWEEP_FIRST_ENTRY; }
bool differs(double a, double b, double tolerance) { return std::fabs(a - b) > tolerance; }

// The values remembered between runs of the tolerance dialog.
struct ToleranceTexts {
    char chaining[UI_FEAT_TEXT_SIZE];
    char distance[UI_FEAT_TEXT_SIZE];
};
ToleranceTexts& tolerance_texts() {
    static ToleranceTexts texts{};
    return texts;
}

// The first-offset direction marker, erased by whoever showed it.
struct OffsetMarker {
    // There is no destructor: the marker stays on the screen until erase() runs, so the paths that
    // reject the input call it before they return.
    bool shown = false;
    // show() fills both arrays and erase() passes the same numbers on, so the marker can be
    // removed even after the record's offsets have changed.
    double point[3]{};
    double vector[3]{};
    void show(const SWEEP__ap_s* record) {
        SWEEP_display_offset1_dir(record, point, vector);
        shown = true;
    }
    void erase() {
        if (shown) b609(point, vector);
        shown = false;
    }
};

// The caller owns the new block and frees it with SM_free. A null text gives null, which
// SWEEP__restore_values reads as a slot that had no text.
char* copy_text(const char* text) {
    if (text == nullptr) return nullptr;
    auto* copy = static_cast<char*>(SM_calloc(SWEEP_TEXT_SIZE, 1));
    if (copy) std::snprintf(copy, SWEEP_TEXT_SIZE, "%s", text);
    return copy;
}

// Puts `text` into the record's text slot, making the block when it has none.
void put_text(char** slot, const char* text) {
    // An existing block is reused, so pointers to it stay valid. It must hold SWEEP_TEXT_SIZE
    // bytes, because that is the only bound on the write below.
    if (*slot == nullptr) *slot = static_cast<char*>(SM_calloc(SWEEP_TEXT_SIZE, 1));
    if (*slot) std::snprintf(*slot, SWEEP_TEXT_SIZE, "%s", text);
}

// The expression's own text into the record's slot.
void take_expression_text(tag_t exp, char** slot) {
    // The dimension dialogs edit expressions and not the record's texts, so their callers fetch
    // the text through here afterwards. Without an expression, or when it gives no text, the slot
    // keeps what it had.
    if (exp == NULL_TAG) return;
    char* text = EXP_ask_exp_str_of_exp(exp);
    brevel::ScopeExit free_text{[&] { SM_free(text); }};
    if (text) put_text(slot, text);
}

int length_unit() { return UNIT_ask_sys_default_unit_type_for_measure(UNIT_MEASURE_LENGTH); }

MT_item_s text_item(const char* label, char* field) {
    MT_item_s item = SWEEP_dialog_item(MT_TEXT_ITEM, label, field);
    item.text_size = kFieldSize;
    return item;
}

MT_item_s choice_item(const char* label, int* value, int count, const char* const* choices) {
    MT_item_s item = SWEEP_dialog_item(MT_OPTION_MENU_ITEM, label, value);
    item.choice_count = count;
    item.choices = choices;
    return item;
}

// The extrusion dialog's fields as the record holds them.
struct ExtrudeFields {
    // These are the record's own blocks, so an accepted text is written straight into the record.
    // The numbers below are copies that store_extrude_values puts back.
    char* texts[SWEEP_EXTRUDE_FIELDS];
    double values[SWEEP_EXTRUDE_FIELDS];
    bool shown[SWEEP_EXTRUDE_FIELDS + 1];
};

// Decides by type which fields can be edited. The extrude types show limits and taper, the listed
// trims show the taper without limits, and a type not named here shows at most its offsets.
ExtrudeFields extrude_fields(SWEEP__ap_s* r) {
    ExtrudeFields f{{r->limit_texts[0], r->limit_texts[1], r->offset_texts[0], r->offset_texts[1], r->taper_text},
                    {r->limits[0], r->limits[1], r->offsets[0], r->offsets[1], r->taper_angle},
                    {}};
    const int type = r->type;
    const bool offsets = r->offset_texts[0] != nullptr;
    bool limits = false, taper = false;
    if (type >= SWEEP_TYPE_EXTRUDE_UNSET && type <= SWEEP_TYPE_EXTRUDE_OTHER) {
        limits = taper = true;
    } else if (type == SWEEP_TYPE_TRIM_TO_FACE || type == SWEEP_TYPE_TRIM_TO_BODY ||
               type == SWEEP_TYPE_REV_TRIM_TO_FACE || type == SWEEP_TYPE_REV_TRIM_OTHER ||
               type == SWEEP_TYPE_REV_TRIM_LAST) {
        taper = true;
    } else if (type == SWEEP_TYPE_TRIM_BETWEEN || type == SWEEP_TYPE_REV_TRIM_BETWEEN) {
        taper = (r->limit_flags & SWEEP_LIM_BOTH_PLANAR) != 0;
    }
    f.shown[kStart] = f.shown[kEnd] = limits;
    f.shown[kFirstOffset] = offsets;
    f.shown[kSecondOffset] = offsets && r->offset_texts[1] != nullptr;
    f.shown[kTaper] = f.shown[kTaperStart] = taper;
    // A field without a text block cannot be edited, because the dialog writes the accepted text
    // into that block.
    for (int i = 0; i < SWEEP_EXTRUDE_FIELDS; ++i)
        if (f.texts[i] == nullptr) f.shown[i] = false;
    return f;
}

bool is_through_type(int type) { return type == SWEEP_TYPE_THROUGH_BODIES || type == SWEEP_TYPE_THROUGH_ALL; }

// Compares what the user accepted with the record, as the extrusion types
// decide, then stores all values.
void store_extrude_values(SWEEP__ap_s* r, const double values[SWEEP_EXTRUDE_FIELDS], bool offsets_shown,
                          std::uint8_t* changed) {
    const double offsets[2] = {values[kFirstOffset], values[kSecondOffset]};
    const double limits[2] = {values[kStart], values[kEnd]};
    // A length that moves by no more than this is not reported as a change, yet the new number is
    // stored. With a tolerance of 0.01, an end distance going from 10 to 10.005 leaves *changed
    // alone while the record takes 10.005.
    const double chaining = r->tolerances[0];
    bool differ = offsets_shown && !SWEEP__values_equal_within_tol(offsets, r->offsets, chaining);
    const bool limited = !(SWEEP_is_trim_type(r->type) || is_through_type(r->type));
    if (limited && !SWEEP__values_equal_within_tol(limits, r->limits, chaining)) differ = true;
    if (!is_through_type(r->type) && differs(values[kTaper], r->taper_angle, kAngleTolerance)) differ = true;
    if (differ) *changed = 1;
    // A field that was not shown still has the number it started with, so storing the whole array
    // keeps it.
    r->limits[0] = values[kStart];
    r->limits[1] = values[kEnd];
    r->offsets[0] = values[kFirstOffset];
    r->offsets[1] = values[kSecondOffset];
    r->taper_angle = values[kTaper];
}

// With offsets but no limits the direction shows as a cone head at the axis point.
void show_offset_only_direction(SWEEP__ap_s* r, OffsetMarker& marker) {
    if (r->offset_texts[0] == nullptr) return;
    const bool offset_set = std::fabs(r->offsets[0]) > 1e-10 || std::fabs(r->offsets[1]) > 1e-10;
    // Both conditions are needed: limits of 0 and 0 with an offset of 2 draw the cone head, while
    // limits of 0 and 10 return and leave the offset marker as it is.
    const bool limits_zero = std::fabs(r->limits[0]) <= 1e-10 && std::fabs(r->limits[1]) <= 1e-10;
    if (!offset_set || !limits_zero) return;
    b609(r->axis_point, r->direction);
    marker.erase();
    SWEEP__display_cone_head(0, 2, r->axis_point, r->direction);
}

// A dimension-dialog row bound to an expression of the feature.
struct DimRow {
    char label[64];
    double value;
};

// The entry points into the row, so the row must stay in place until the dialog has returned and
// its value has been read.
UI_FEAT_dim_entry_s dim_entry(DimRow& row, const char* label, double value, tag_t exp) {
    std::snprintf(row.label, sizeof row.label, "%s", label);
    row.value = value;
    return {1, row.label, &row.value, exp};
}

}  // namespace

// Whether the typed text is a valid entry: not an assignment to a name the
// work part already has, and a value that evaluates.
bool SWEEP_evaluate_entry(const char* typed, double* value) {
    char* name = nullptr;
    char* formula = nullptr;
    // The guard covers each return path. It must not free earlier, because value_text may point
    // into formula until the evaluation is done.
    brevel::ScopeExit free_parts{[&] {
        SM_free(name);
        SM_free(formula);
    }};
    const tag_t part = CONTEXT_ask_work_part();
    const char* value_text = typed;
    if (EXP_dissect_assignment(typed, &name, &formula) == 0) {
        // Typing p3=25 is refused when the part already has a p3, so an entry cannot pass for a
        // redefinition. Without a p3 only the formula 25 is evaluated.
        if (name && EXP_ask_exp_of_var(part, name) != NULL_TAG) return false;
        value_text = formula ? formula : "";
    }
    return EXP_ask_value_of_exp_str(part, value_text, value) == 0;
}

// Fills a dialog field with the formula of an assignment, or with the whole text when it is none.
// Thus p3=25 shows as 25, and accepting it unchanged passes SWEEP_evaluate_entry, which would
// refuse the existing name p3. A null text gives an empty field, and a long one is cut to size.
void SWEEP_value_part(const char* text, char* field, int size) {
    field[0] = '\0';
    if (text == nullptr) return;
    char* name = nullptr;
    char* formula = nullptr;
    const bool split = EXP_dissect_assignment(text, &name, &formula) == 0;
    std::snprintf(field, static_cast<std::size_t>(size), "%s", split && formula ? formula : text);
    SM_free(name);
    SM_free(formula);
}

// Gathers several bad entries in one message: the first fills the sentence and later ones follow
// after commas, as in "not valid: abc, 2+". The message must start as an empty string, because its
// length decides which case applies.
void SWEEP_note_invalid(char* message, int size, const char* typed) {
    const std::size_t used = std::strlen(message);
    if (used == 0) {
        SWEEP_fill_text(message, size, nat110("Expression is not valid: %s"), typed);
    } else if (used < static_cast<std::size_t>(kMessageLimit)) {
        std::snprintf(message + used, static_cast<std::size_t>(size) - used, ", %s", typed);
    }
}

MT_item_s SWEEP_dialog_item(int kind, const char* label, void* value) {
    MT_item_s item;
    MT_initialize_item(&item);
    item.kind = kind;
    item.label = label;
    item.value = value;
    return item;
}

// Replaces the first %s without using text as a format string, so other percent signs come out as
// they are. Without a %s, text is copied and value is ignored. With size 10 and a result of 14
// characters, 9 are kept and 9 is returned.
int SWEEP_fill_text(char* out, int size, const char* text, const char* value) {
    const char* slot = std::strstr(text, "%s");
    const int prefix = slot ? static_cast<int>(slot - text) : static_cast<int>(std::strlen(text));
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%.*s%s%s", prefix, text, slot && value ? value : "",
                                slot ? slot + 2 : "");
    // snprintf reports the length it wanted, not the length it wrote, hence the cut to size - 1. A
    // failure counts as 0.
    return n < 0 ? 0 : n > size - 1 ? size - 1 : n;
}

bool SWEEP__values_equal_within_tol(const double a[2], const double b[2], double tolerance) {
    return !differs(a[0], b[0], tolerance) && !differs(a[1], b[1], tolerance);
}

// Repeats the dialog until the shown entries evaluate or the user leaves it. Typing goes into
// local buffers, so an entry that does not evaluate never reaches texts or values. The texts must
// be blocks of SWEEP_TEXT_SIZE bytes.
int SWEEP__extrude_parms_items_dialog(const char* title, char* texts[SWEEP_EXTRUDE_FIELDS],
                                      double values[SWEEP_EXTRUDE_FIELDS], int* taper_start,
                                      const bool shown[SWEEP_EXTRUDE_FIELDS + 1]) {
    char fields[SWEEP_EXTRUDE_FIELDS][kFieldSize]{};
    MT_item_s items[SWEEP_EXTRUDE_FIELDS + 1];
    // Hidden fields are skipped, so items and fields are numbered differently: with only the taper
    // shown, item 0 is field 4.
    int field_of_item[SWEEP_EXTRUDE_FIELDS]{};
    int count = 0;
    for (int i = 0; i < SWEEP_EXTRUDE_FIELDS; ++i) {
        if (!shown[i] || texts[i] == nullptr) continue;
        SWEEP_value_part(texts[i], fields[i], kFieldSize);
        field_of_item[count] = i;
        items[count++] = text_item(kFieldLabels[i], fields[i]);
    }
    const int text_items = count;
    if (shown[kTaperStart] && taper_start)
        items[count++] = choice_item("Taper Start", taper_start, 2, kTaperStartChoices);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    for (;;) {
        const int result = mtDialogExtended("Specify parameters for extruded body", title, count, items, &attributes);
        if (result != MT_OK_RESPONSE) return result;
        char message[kMessageSize] = "";
        // The menu lies beyond text_items and has nothing to evaluate. A bad entry does not end
        // the loop, so one message can name several.
        for (int k = 0; k < text_items; ++k) {
            const int i = field_of_item[k];
            double value = 0;
            if (!SWEEP_evaluate_entry(fields[i], &value)) {
                SWEEP_note_invalid(message, kMessageSize, fields[i]);
                continue;
            }
            std::snprintf(texts[i], SWEEP_TEXT_SIZE, "%s", fields[i]);
            values[i] = value;
        }
        if (message[0] == '\0') {
            mtClearStatusArea();
            return result;
        }
        mtStatusArea(message);
    }
}

void SWEEP__extrude_parms_dialog(const char* title, SWEEP__ap_s* r, std::uint8_t* changed, int* response) {
    *changed = 0;
    OffsetMarker marker;
    if (r->offset_texts[0] != nullptr) marker.show(r);
    ExtrudeFields f = extrude_fields(r);
    int taper_start = (r->option_flags & SWEEP_OPT_TAPER_AT_START) ? 1 : 0;
    // The taper start is an option bit that store_extrude_values does not see, so its change is
    // found by comparing with this copy.
    const int old_taper_start = taper_start;
    const int result = SWEEP__extrude_parms_items_dialog(title, f.texts, f.values, &taper_start, f.shown);
    *response = result + 5;
    if (result != MT_OK_RESPONSE) {
        marker.erase();
        return;
    }
    store_extrude_values(r, f.values, f.shown[kFirstOffset], changed);
    if (taper_start)
        r->option_flags |= SWEEP_OPT_TAPER_AT_START;
    else
        r->option_flags &= ~SWEEP_OPT_TAPER_AT_START;
    if (taper_start != old_taper_start) *changed = 1;
    show_offset_only_direction(r, marker);
}

// Differs from SWEEP__extrude_parms_dialog in its rules for which fields show and in having no
// taper start menu, so that option stays as it was. The dialog call sets *response itself.
void SWEEP__old_extrude_parms_dialog(const char* title, SWEEP__ap_s* r, std::uint8_t* changed, int* response) {
    *changed = 0;
    int body_status = 0;
    wi_modeling_for_body_type(2, &body_status);
    const bool offsets = r->offset_texts[0] != nullptr && r->offset_texts[1] != nullptr && body_status != 1;
    const int type = r->type;
    const bool limited = type >= SWEEP_TYPE_EXTRUDE_UNSET && type <= SWEEP_TYPE_EXTRUDE_OTHER;
    // The taper shows by default. Limited types lose it when body_status is 1, and other types
    // with offsets keep it only when trimmed to a face or a body.
    bool taper = true;
    if (limited)
        taper = body_status != 1;
    else if (offsets)
        taper = type == SWEEP_TYPE_TRIM_TO_FACE || type == SWEEP_TYPE_TRIM_TO_BODY;
    // Every value starts as the record's: a value no item shows is kept
    // (the taper of a type-106 extrusion with offsets, or of a sheet-only
    // extrusion, would otherwise be replaced by an unfilled 0).
    double values[SWEEP_EXTRUDE_FIELDS] = {r->limits[0], r->limits[1], r->offsets[0], r->offsets[1], r->taper_angle};
    char* texts[SWEEP_EXTRUDE_FIELDS] = {r->limit_texts[0], r->limit_texts[1], r->offset_texts[0],
                                         r->offset_texts[1], r->taper_text};
    bool shown[SWEEP_EXTRUDE_FIELDS] = {limited, limited, offsets, offsets, taper};
    UI_FEAT_parm_item_s items[SWEEP_EXTRUDE_FIELDS];
    int count = 0;
    for (int i = 0; i < SWEEP_EXTRUDE_FIELDS; ++i) {
        if (!shown[i] || texts[i] == nullptr) continue;
        items[count++] = {kFieldLabels[i], texts[i], &values[i], i == kTaper ? 2 : length_unit()};
    }
    OffsetMarker marker;
    if (offsets) marker.show(r);
    UI_FEAT_parms_dialog("Specify parameters for extruded body", title, nullptr, response, count, items);
    if (!accepted(*response)) {
        marker.erase();
        return;
    }
    store_extrude_values(r, values, offsets, changed);
    show_offset_only_direction(r, marker);
}

// The rows are bound to the feature's expressions. Without the feature's parameters, or for a trim
// without offsets, no dialog runs and *response keeps the caller's value, so the caller must set
// it beforehand.
void SWEEP__revolve_parms_dialog(const char* title, SWEEP__ap_s* r, std::uint8_t* changed, int* response) {
    *changed = 0;
    Norvik::SWEEP_based_parms* parms = SWEEP_parms_of(r->feature);
    if (parms == nullptr) return;
    const bool check_angles = parms->version >= kAngleCheckVersion;
    int body_status = 0;
    wi_modeling_for_body_type(2, &body_status);
    const bool offsets = r->offset_texts[0] != nullptr && body_status != 1;
    const bool trim = SWEEP_is_trim_type(r->type);
    if (trim && !offsets) return;
    DimRow rows[4];
    UI_FEAT_dim_entry_s entries[4];
    int count = 0;
    if (!trim) {
        entries[count] = dim_entry(rows[count], "Start Angle", r->limits[0], parms->limit_exps[0]);
        ++count;
        entries[count] = dim_entry(rows[count], "End Angle", r->limits[1], parms->limit_exps[1]);
        ++count;
    }
    // The offsets start at row 2 when the angles are shown and at row 0 for a trim.
    const int first_offset_row = count;
    if (offsets) {
        entries[count] = dim_entry(rows[count], "First Offset", r->offsets[0], parms->offset_exps[0]);
        ++count;
        entries[count] = dim_entry(rows[count], "Second Offset", r->offsets[1], parms->offset_exps[1]);
        ++count;
    }
    OffsetMarker marker;
    if (offsets) marker.show(r);
    for (;;) {
        UI_FEAT_dim_dialog("Specify parameters for revolved body", title, response, count, entries);
        if (!accepted(*response)) {
            marker.erase();
            return;
        }
        if (!trim && check_angles) {
            // The span is tested as well as each angle: -200 and 200 both lie within a full turn
            // but are 400 apart, so they are refused. From -180 to 180 is exactly 360 and passes.
            const double start = rows[0].value, end = rows[1].value;
            if (std::fabs(start) > kFullTurn || std::fabs(end) > kFullTurn || std::fabs(end - start) > kFullTurn) {
                CMERR_print_error(kAngleOutOfRange);
                continue;
            }
        }
        break;
    }
    const double chaining = r->tolerances[0];
    if (offsets) {
        const double typed[2] = {rows[first_offset_row].value, rows[first_offset_row + 1].value};
        if (!SWEEP__values_equal_within_tol(typed, r->offsets, chaining)) *changed = 1;
        r->offsets[0] = typed[0];
        r->offsets[1] = typed[1];
        // The dialog changed the expressions, so the record's texts are read back from them to
        // match the new numbers.
        for (int i = 0; i < 2; ++i) take_expression_text(parms->offset_exps[i], &r->offset_texts[i]);
    }
    if (!trim) {
        const double typed[2] = {rows[0].value, rows[1].value};
        if (!SWEEP__values_equal_within_tol(typed, r->limits, chaining)) *changed = 1;
        r->limits[0] = typed[0];
        r->limits[1] = typed[1];
        for (int i = 0; i < 2; ++i) take_expression_text(parms->limit_exps[i], &r->limit_texts[i]);
    }
}

// In edit mode the offsets are edited through the feature's expressions, otherwise through the
// record's own texts, which takes both of them. There is no changed flag: accepted offsets are
// stored without a comparison.
void SWEEP__sweep_offsets_dialog(const char* title, SWEEP__ap_s* r, int* response) {
    if (r->offset_texts[0] == nullptr) return;
    OffsetMarker marker;
    marker.show(r);
    const bool editing = r->mode == SWEEP_MODE_EDIT;
    Norvik::SWEEP_based_parms* parms = editing ? SWEEP_parms_of(r->feature) : nullptr;
    double values[2] = {r->offsets[0], r->offsets[1]};
    if (parms != nullptr) {
        DimRow rows[2];
        UI_FEAT_dim_entry_s entries[2] = {dim_entry(rows[0], "First Offset", values[0], parms->offset_exps[0]),
                                          dim_entry(rows[1], "Second Offset", values[1], parms->offset_exps[1])};
        UI_FEAT_dim_dialog("Enter sweep offsets", title, response, 2, entries);
        values[0] = rows[0].value;
        values[1] = rows[1].value;
    } else if (r->offset_texts[1] != nullptr) {
        UI_FEAT_parm_item_s items[2] = {{"First Offset", r->offset_texts[0], &values[0], length_unit()},
                                        {"Second Offset", r->offset_texts[1], &values[1], length_unit()}};
        UI_FEAT_parms_dialog("Enter sweep offsets", title, nullptr, response, 2, items);
    }
    if (!accepted(*response)) {
        marker.erase();
        return;
    }
    r->offsets[0] = values[0];
    r->offsets[1] = values[1];
    // The text dialog was handed the record's texts, so only the expression dialog needs them
    // fetched afterwards.
    if (parms != nullptr)
        for (int i = 0; i < 2; ++i) take_expression_text(parms->offset_exps[i], &r->offset_texts[i]);
}

// For a tube the record's limits hold the diameters, outer first, and the feature's limit
// expressions follow the same order. Without feature parameters nothing is shown or stored.
void SWEEP__tube_parms_dialog(const char* title, SWEEP__ap_s* r, std::uint8_t* changed, int* response) {
    *changed = 0;
    Norvik::SWEEP_based_parms* parms = SWEEP_parms_of(r->feature);
    if (parms == nullptr) return;
    DimRow rows[2];
    UI_FEAT_dim_entry_s entries[2] = {dim_entry(rows[0], "Outer Diameter", r->limits[0], parms->limit_exps[0]),
                                      dim_entry(rows[1], "Inner Diameter", r->limits[1], parms->limit_exps[1])};
    UI_FEAT_dim_dialog("Enter tube diameters", title, response, 2, entries);
    if (!accepted(*response)) return;
    const double typed[2] = {rows[0].value, rows[1].value};
    if (!SWEEP__values_equal_within_tol(typed, r->limits, r->tolerances[0])) *changed = 1;
    r->limits[0] = typed[0];
    r->limits[1] = typed[1];
    for (int i = 0; i < 2; ++i) take_expression_text(parms->limit_exps[i], &r->limit_texts[i]);
}

// The strings tag is a list of lists, both counted from 1, and each section in them gets the two
// tolerances. A null inner list leaves objects at 0, which skips its loop.
void SWEEP__set_profile_tolerances(CMP_profile_s* profile, double chaining, double distance) {
    if (profile == nullptr || profile->strings == NULL_TAG) return;
    int lists = 0;
    KI_colist(profile->strings, &lists);
    for (int l = 1; l <= lists; ++l) {
        tag_t list = NULL_TAG;
        KI_gtinli(profile->strings, l, &list);
        int objects = 0;
        if (list != NULL_TAG) KI_colist(list, &objects);
        for (int o = 1; o <= objects; ++o) {
            tag_t section = NULL_TAG;
            KI_gtinli(list, o, &section);
            SECTION_set_tolerances(section, chaining, distance);
        }
    }
}

// Edits elements 0 and 3 of the record's tolerances. A change goes to the record first and then to
// the profiles and the feature, because those steps read the new numbers from the record.
void SWEEP__tolerances_dialog(SWEEP__ap_s* r, std::uint8_t* changed, int* response) {
    ToleranceTexts& texts = tolerance_texts();
    const auto format_record = [&] {
        EXP_format_value(r->tolerances[0], texts.chaining);
        EXP_format_value(r->tolerances[3], texts.distance);
    };
    format_record();
    const double old_chaining = r->tolerances[0], old_distance = r->tolerances[3];
    double values[2] = {old_chaining, old_distance};
    UI_FEAT_parm_item_s items[2] = {{"Chaining Tolerance", texts.chaining, &values[0], length_unit()},
                                    {"Distance Tolerance", texts.distance, &values[1], length_unit()}};
    for (;;) {
        UI_FEAT_parms_dialog_1("Enter sweep tolerances", "Edit Parameters", response, 2, items);
        // The texts are static and outlive this call, so cancelled typing is replaced by the
        // record's values before returning.
        if (*response == SWEEP_BACK || *response == SWEEP_CANCEL) {
            format_record();
            *changed = 0;
            return;
        }
        // Negative numbers and anything up to 1e-10 are refused. Typing 0.01 and 0 fails on the
        // second number, and both items then go back to the old values before the dialog opens
        // again.
        const bool usable = values[0] >= 0 && values[1] >= 0 && std::fabs(values[0]) > 1e-10 &&
                            std::fabs(values[1]) > 1e-10;
        if (usable) break;
        format_record();
        values[0] = old_chaining;
        values[1] = old_distance;
    }
    if (accepted(*response)) {
        r->tolerances[0] = values[0];
        r->tolerances[3] = values[1];
        const tag_t part = CONTEXT_ask_work_part();
        // The texts are evaluated in the work part after the dialog's numbers are stored, so their
        // result has the last word.
        EXP_ask_value_of_exp_str(part, texts.chaining, &r->tolerances[0]);
        EXP_ask_value_of_exp_str(part, texts.distance, &r->tolerances[3]);
    }
    const bool moved = differs(r->tolerances[0], old_chaining, 1e-10) || differs(r->tolerances[3], old_distance, 1e-10);
    if (!moved) {
        *changed = 0;
        return;
    }
    *changed = 1;
    SWEEP__set_profile_tolerances(r->section_profile, r->tolerances[0], r->tolerances[3]);
    SWEEP__set_profile_tolerances(r->guide_profile, r->tolerances[0], r->tolerances[3]);
    Norvik::SWEEP_based_parms* parms = SWEEP_parms_of(r->feature);
    if (parms == nullptr) return;
    double stored[4];
    // The record keeps part units and the feature kernel units. The attribute is written whole, so
    // the two tolerances not edited here are scaled and stored as well.
    for (int i = 0; i < 4; ++i) stored[i] = r->tolerances[i] * qxsfac.part_to_kernel;
    OM_set_reals(parms, Norvik::SWEEP_based_parms::tolAttId, 4, stored);
}

// Takes its own copies of the texts, so later edits in the record's blocks do not reach them. The
// saved structure must not still own texts, because its pointers are overwritten without being
// freed.
void SWEEP__save_values(const SWEEP__ap_s* r, SWEEP_saved_values_s* saved) {
    for (int i = 0; i < 2; ++i) {
        saved->limits[i] = r->limits[i];
        saved->limit_texts[i] = copy_text(r->limit_texts[i]);
        saved->offsets[i] = r->offsets[i];
        saved->offset_texts[i] = copy_text(r->offset_texts[i]);
    }
    saved->taper_angle = r->taper_angle;
    saved->taper_text = copy_text(r->taper_text);
}

void SWEEP__restore_values(SWEEP__ap_s* r, SWEEP_saved_values_s* saved) {
    const auto restore = [](char** slot, const char* copy) {
        if (copy != nullptr) {
            put_text(slot, copy);
        } else {
            // A slot that had no text when saved must become null again, because the dialogs take
            // a null text as a field that is not offered.
            SM_free(*slot);
            *slot = nullptr;
        }
    };
    for (int i = 0; i < 2; ++i) {
        r->limits[i] = saved->limits[i];
        r->offsets[i] = saved->offsets[i];
        restore(&r->limit_texts[i], saved->limit_texts[i]);
        restore(&r->offset_texts[i], saved->offset_texts[i]);
    }
    r->taper_angle = saved->taper_angle;
    restore(&r->taper_text, saved->taper_text);
    SWEEP__free_saved_values(saved);
}

// Clearing the pointers keeps a later call from freeing the same blocks again, for instance after
// SWEEP__restore_values has already released them.
void SWEEP__free_saved_values(SWEEP_saved_values_s* saved) {
    for (int i = 0; i < 2; ++i) {
        SM_free(saved->limit_texts[i]);
        SM_free(saved->offset_texts[i]);
        saved->limit_texts[i] = saved->offset_texts[i] = nullptr;
    }
    SM_free(saved->taper_text);
    saved->taper_text = nullptr;
}
