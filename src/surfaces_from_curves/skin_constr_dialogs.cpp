// The tolerance and rebuild dialogs of the through-curves and
// through-curve-mesh "Edit Parameters" menu. Both edit the menu's three
// tolerances as expressions; the tolerance dialog keeps the feature's
// rebuild data in step with them, the rebuild dialog edits the rebuild
// options of both surface directions and hands them to the feature builder.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "frame/scope_guards.h"
#include "frame/item_builders.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "surfaces_from_curves/skin_constr.h"

namespace {

using Norvik::SKIN_CONSTR_feature_parms;

// Both dialogs edit the caller's tolerances and texts, and a refused entry opens the dialog again.
// The tolerance dialog checks the texts by skin type and then copies the accepted distance and
// angle into any rebuild data the feature has. The rebuild dialog loads a temporary record from
// the feature, builds its items from a table and lets callbacks keep record and display in step.
// That record is then validated, handed to the builder and, on OK, stored in the feature. The
// record must be filled before the items are built, because the items point into it and show its
// values.
constexpr double kSmallestTolerance = 1e-6;
// A much lower bound than the one above. It serves only the G0, G1 and G2 rows, where anything
// smaller is replaced by a default instead of being refused.
constexpr double kZero = 1e-10;
constexpr double kDefaultG2 = 0.5;
constexpr int kDialogOffset = 5;
constexpr int kOk = 3, kBack = 1;
constexpr int kAttachTop = 1;
const char* const kExactFitting = "Exact Fitting";

void status(const char* text) { mtStatusArea(nat110(text)); }

// The three texts as values; false (with its message) when one is no expression.
bool evaluate(const char* const texts[], int count, double values[]) {
    // Stops at the first text that fails, with the earlier values already written. The accept
    // functions therefore evaluate into a scratch array, and a refusal leaves the menu's
    // tolerances alone.
    for (int i = 0; i < count; ++i)
        if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), texts[i], &values[i]) != 0) {
            status("Invalid Expression in Tolerance");
            return false;
        }
    return true;
}

// The rule of a through curve mesh: all three tolerances above 1e-6.
bool accept_mesh(double tolerances[3], SKIN_tolerance_texts texts) {
    const char* const t[3] = {texts[0], texts[1], texts[2]};
    double values[3] = {};
    if (!evaluate(t, 3, values)) return false;
    // The bound itself is refused: 1e-6 fails and 2e-6 passes. One bad value rejects all three.
    if (std::any_of(values, values + 3, [](double v) { return v <= kSmallestTolerance; })) {
        status("Invalid Tolerance");
        return false;
    }
    std::copy(values, values + 3, tolerances);
    return true;
}

// The target must hold SKIN_TEXT_SIZE characters, as the menu's texts and the dialog buffers do;
// the copy is bounded by that size.
void format_into(double value, char* text) {
    char formatted[SKIN_TEXT_SIZE] = {};
    EXP_format_value(value, formatted);
    std::snprintf(text, SKIN_TEXT_SIZE, "%s", formatted);
}

// Through curves: the host decides whether the distance asks for exact
// fitting, which keeps the previous distance. *exact when it did.
bool accept_through_curves(int parameters[10], const double backup[3], double tolerances[3],
                           SKIN_tolerance_texts texts, bool* exact) {
    const char* const t[2] = {texts[0], texts[1]};
    double values[2] = {};
    if (!evaluate(t, 2, values)) return false;
    // The angle is checked first because it must be valid in either case, with exact fitting or
    // without.
    if (values[1] <= kSmallestTolerance) {
        status("Invalid Tolerance");
        return false;
    }
    // Asked before the distance is checked for size, so a distance that stands for exact fitting
    // is not turned away as too small.
    const int fit = SKIN_ask_fit_method(values[0], parameters[0]);
    if (fit == 1) {
        // The typed distance only signalled exact fitting. The value and text from before the
        // dialog are put back, while the new angle is kept.
        tolerances[0] = backup[0];
        tolerances[1] = values[1];
        format_into(backup[0], texts[0]);
        status(kExactFitting);
        // Remembers exact fitting, so the next tolerance dialog opens with a distance of 0.0.
        parameters[2] = 1;
        *exact = true;
        return true;
    }
    if (values[0] <= kSmallestTolerance) {
        status("Invalid Tolerance");
        return false;
    }
    // Alignment 7 works only with exact fitting, so once the host has chosen another fit a usable
    // distance is refused too.
    if (parameters[0] == 7) {
        status("Spline Point Alignment Requires 0 Tolerance");
        return false;
    }
    tolerances[0] = values[0];
    tolerances[1] = values[1];
    // The fit method is stored only after every check has passed, together with the tolerances it
    // belongs to.
    parameters[2] = fit;
    return true;
}

void restore_backup(const double backup[3], double tolerances[3], SKIN_tolerance_texts texts) {
    // Value and text are restored together, since the menu keeps both and they must describe the
    // same tolerance.
    for (int i = 0; i < 3; ++i) {
        tolerances[i] = backup[i];
        format_into(backup[i], texts[i]);
    }
}

// Owns one host rebuild record for the length of a dialog, so every return path frees it. The
// pointer stays null when creation brings nothing, and the users test it before going on.
struct RebuildRecord {
    REBUILD_data_s* data = nullptr;
    brevel::GuardEnd end;
    RebuildRecord() { REBUILD_init_api_data(REBUILD_CREATE, &data); }
    // Declared noexcept(false) because a destructor is noexcept by default, and an exception
    // leaving the release would then end the program.
    ~RebuildRecord() noexcept(false) {
        end.run([this] {
            if (data) REBUILD_init_api_data(REBUILD_FREE, &data);
        });
    }
    // A copy would free the same record a second time.
    RebuildRecord(const RebuildRecord&) = delete;
    RebuildRecord& operator=(const RebuildRecord&) = delete;
};

void set_record_text(REBUILD_data_s* r, int index, const char* text) {
    if (r->tolerance_text == nullptr) return;
    // The record owns its texts, so the old one is freed before a new copy takes its place. The
    // text passed in must not be the record's own string at this index, since that is already gone
    // when the copy is made.
    SM_free(r->tolerance_text[index]);
    r->tolerance_text[index] = SM_string_copy(text);
}

const char* record_text(const REBUILD_data_s* r, int index) {
    // Gives callers a string in every case, so they need no null test for a record without texts.
    return r->tolerance_text && r->tolerance_text[index] ? r->tolerance_text[index] : "";
}

// The feature's rebuild data from the record: new data when it had none.
void store_refit(SKIN_CONSTR_feature_parms* parms, REBUILD_data_s* r) {
    // Existing rebuild data is handed in to be updated; without any, the call supplies new data
    // through the same pointer. The pointer is then set as an attribute, and on failure the
    // feature keeps what it had.
    Norvik::MODL_refit_data_s* refit = parms->GetRefitData();
    if (MODL_refit_set_parm(r, refit != nullptr, &refit) != 0) return;
    OM_set_pointer(parms, SKIN_CONSTR_feature_parms::do_refitAttId, refit);
}

// ---- rebuild dialog items ----------------------------------------------------

// Item positions the callbacks address.
enum RebuildItem : int {
    // Each value is an index into kRebuildRows, counted from 0 and including the container, group
    // and separator rows. Inserting a row shifts all later positions, and the callbacks would then
    // show or hide the wrong items.
    kPrimaryType = 1, kPrimaryDegree = 2, kPrimaryGroup = 3, kPrimaryGroupEnd = 6, kSeparator = 7, kCrossType = 8,
    kCrossDegree = 9, kCrossGroup = 10, kG0 = 16, kG1 = 17, kG2 = 18,
};

// Names the field a row edits, so the table can stay constant while bind connects it to the record
// of the current dialog.
enum class Bound { none, type1, degree1, max_degree1, max_segments1, type2, degree2, max_degree2, max_segments2, g0,
                   g1, g2, record };

struct RebuildRow {
    int kind;
    const char* label;
    Bound bound;
    MT_callback_t callback;
    int setting;  // the group's setting
};

// Row order is display order, and begin and end rows must stay paired. The last row is not an
// input: its callback sets the first visibility and sensitivity from the record.
const RebuildRow kRebuildRows[] = {
    {MT_CONTAINER_BEGIN_ITEM, "Rebuild", Bound::none, nullptr, 0},
    {MT_OPTION_MENU_ITEM, "##01Primary", Bound::type1, &SKIN_CONSTR_ui_rb_type_vis_cb, 0},
    {MT_INTEGER_ITEM, "Degree:", Bound::degree1, &SKIN_CONSTR_ui_degree1_cb, 0},
    {MT_GROUP_BEGIN_ITEM, nullptr, Bound::none, nullptr, 1},
    {MT_INTEGER_ITEM, "Max Degree", Bound::max_degree1, &SKIN_CONSTR_ui_max_degree1_cb, 0},
    {MT_INTEGER_ITEM, "Max Segments", Bound::max_segments1, &SKIN_CONSTR_ui_max_segments1_cb, 0},
    {MT_GROUP_END_ITEM, nullptr, Bound::none, nullptr, 0},
    {MT_SEPARATOR_ITEM, nullptr, Bound::none, nullptr, 0},
    {MT_OPTION_MENU_ITEM, "##01Cross", Bound::type2, &SKIN_CONSTR_ui_rb_type2_vis_cb, 0},
    {MT_INTEGER_ITEM, "Degree:", Bound::degree2, &SKIN_CONSTR_ui_degree2_cb, 0},
    {MT_GROUP_BEGIN_ITEM, nullptr, Bound::none, nullptr, 1},
    {MT_INTEGER_ITEM, "Max Degree", Bound::max_degree2, &SKIN_CONSTR_ui_max_degree2_cb, 0},
    {MT_INTEGER_ITEM, "Max Segments", Bound::max_segments2, &SKIN_CONSTR_ui_max_segments2_cb, 0},
    {MT_GROUP_END_ITEM, nullptr, Bound::none, nullptr, 0},
    {MT_CONTAINER_END_ITEM, nullptr, Bound::none, nullptr, 0},
    {MT_GROUP_BEGIN_ITEM, nullptr, Bound::none, nullptr, 3},
    {MT_TEXT_ITEM, "G0", Bound::g0, &SKIN_CONSTR_ui_g0_tol_cb, 0},
    {MT_TEXT_ITEM, "G1", Bound::g1, &SKIN_CONSTR_ui_g1_tol_cb, 0},
    {MT_TEXT_ITEM, "G2", Bound::g2, &SKIN_CONSTR_ui_g2_tol_cb, 0},
    {MT_GROUP_END_ITEM, nullptr, Bound::none, nullptr, 0},
    {MT_OPEN_CB_ITEM, nullptr, Bound::record, &SKIN_CONSTR_ui_rebuild_sens_vis_cb, 0},
};
constexpr int kRebuildItemCount = sizeof kRebuildRows / sizeof kRebuildRows[0];
// Catches an added or removed row, but not two rows exchanged; after either change the positions
// in RebuildItem have to be checked by hand.
static_assert(kRebuildItemCount == 21);

// The index in this list is the stored rebuild type, so the order is fixed, and the bitmaps follow
// the same order.
const char* const kRebuildTypes[] = {"None", "Manual", "Automatic"};
const char* const kRebuildBitmaps[] = {"none_lc.bmp", "rebuild_manual_lc.bmp", "rebuild_automatic_lc.bmp"};

// The items hold addresses of the text buffers and spin options beside them. Once built, the
// object must stay in place until the dialog has closed; a copy would still point into the first
// one.
struct RebuildDialog {
    REBUILD_data_s* r = nullptr;
    char g[3][SKIN_TEXT_SIZE]{};
    MT_spin_options_s degree_spin{};
    MT_spin_options_s segment_spin{};
    MT_item_s items[kRebuildItemCount]{};
};

void bind(RebuildDialog& d, MT_item_s& item, Bound bound) {
    REBUILD_data_s* r = d.r;
    // Points the item at the record's own integer, so the dialog shows what the record holds
    // without a separate copy.
    const auto spin = [&](int* value, const MT_spin_options_s* options) {
        item.value = value;
        item.spin = options;
    };
    switch (bound) {
        case Bound::none: return;
        // The opening row has no value; it carries the record as client data, which its callback
        // needs to set up the display.
        case Bound::record: item.client_data = r; return;
        case Bound::type1:
        case Bound::type2:
            item.value = &r->rebuild_type[bound == Bound::type1 ? 0 : 1];
            item.choice_count = 3;
            item.choices = kRebuildTypes;
            item.choice_bitmaps = kRebuildBitmaps;
            return;
        case Bound::degree1: return spin(&r->degree[0], &d.degree_spin);
        case Bound::degree2: return spin(&r->degree[1], &d.degree_spin);
        case Bound::max_degree1: return spin(&r->max_degree[0], &d.degree_spin);
        case Bound::max_degree2: return spin(&r->max_degree[1], &d.degree_spin);
        case Bound::max_segments1: return spin(&r->max_segments[0], &d.segment_spin);
        case Bound::max_segments2: return spin(&r->max_segments[1], &d.segment_spin);
        case Bound::g0:
        case Bound::g1:
        case Bound::g2: {
            const int index = bound == Bound::g0 ? 0 : bound == Bound::g1 ? 1 : 2;
            // Tolerances are edited as text so that expressions can be typed; the callbacks carry
            // the text and its value into the record.
            item.value = d.g[index];
            item.text_size = SKIN_TEXT_SIZE;
            return;
        }
    }
}

void build_rebuild_items(RebuildDialog& d) {
    // Degrees run from 2 to 24 and segments from 1 to 1000. The integer callbacks clamp to the
    // same limits, so a range has to be changed in both places.
    MT_init_spin_options_extended(&d.degree_spin, 2, 24, 1, 0);
    MT_init_spin_options_extended(&d.segment_spin, 1, 1000, 1, 0);
    for (int i = 0; i < 3; ++i) {
        format_into(d.r->tolerance[i], d.g[i]);
        // The record gets the same text as the buffer, so a row the user never touches still has a
        // text to read when the dialog ends.
        set_record_text(d.r, i, d.g[i]);
    }
    for (int i = 0; i < kRebuildItemCount; ++i) {
        const RebuildRow& row = kRebuildRows[i];
        MT_item_s& item = d.items[i];
        MT_initialize_item(&item);
        item.kind = row.kind;
        item.label = row.label ? nat110(row.label) : nullptr;
        item.integer_option = row.setting;
        bind(d, item, row.bound);
        // The opening row takes its callback directly, with the client data set by bind. The
        // others register theirs for a reason: a changed value for option menus, activation for
        // the integer and text rows.
        if (row.kind == MT_OPEN_CB_ITEM) {
            item.callback = row.callback;
        } else if (row.callback) {
            const int reason = row.kind == MT_OPTION_MENU_ITEM ? MT_REASON_VALUE_CHANGED : MT_REASON_ACTIVATE;
            brevel::add_item_callback(item, reason, row.callback, d.r);
        }
    }
    // The separator sits below the Primary option, the Cross option below it.
    d.items[kSeparator].attachments[d.items[kSeparator].attachment_count++][0] = kAttachTop;
    // Entry 0 is addressed directly although the line above appends, so both must mean the same
    // entry: the attachment count has to be zero after initialization.
    d.items[kSeparator].attachments[0][1] = kPrimaryType;
    d.items[kCrossType].attachments[d.items[kCrossType].attachment_count++][0] = kAttachTop;
    d.items[kCrossType].attachments[0][1] = kSeparator;
}

// ---- callbacks --------------------------------------------------------------------

REBUILD_data_s* record_of(void* rebuild) { return static_cast<REBUILD_data_s*>(rebuild); }

void show_direction(DLG_cb_data_s* dialog, int type, int degree_item, int group_item) {
    // Both calls are made for every type, so switching from one type to another also hides what
    // the former one showed; with neither type both parts are hidden.
    mtChangeItemVisibility(dialog, degree_item, type == REBUILD_MANUAL);
    mtChangeItemVisibility(dialog, group_item, type == REBUILD_ADVANCED);
}

void show_primary(DLG_cb_data_s* dialog, const REBUILD_data_s* r) {
    show_direction(dialog, r->rebuild_type[0], kPrimaryDegree, kPrimaryGroup);
    // The separator follows the lowest item above it: the end of the group, position 6, while the
    // group is shown, otherwise the type option, position 1. The Cross option hangs from the
    // separator and moves along.
    MT_set_attachments(dialog, kSeparator, kAttachTop,
                       r->rebuild_type[0] == REBUILD_ADVANCED ? kPrimaryGroupEnd : kPrimaryType);
}

int store_type(REBUILD_data_s* r, int direction, const QJUI_value_cb_s* value) {
    // Without a value the stored type is returned unchanged. The clamp keeps the type within the
    // three choices.
    if (value) r->rebuild_type[direction] = std::clamp(value->integer, 0, 2);
    return r->rebuild_type[direction];
}

// Stores the typed integer clamped into its range; a clamped value goes
// back into the item.
int clamp_integer(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, int* field, int low, int high) {
    // A null field means the callback came without a record, so there is nothing to store.
    if (value == nullptr || field == nullptr) return 1;
    *field = std::clamp(value->integer, low, high);
    // A degree of 30 is stored as 24 and sent back to the item, so display and record agree; a
    // value within range causes no extra update.
    if (*field != value->integer) {
        QJUI_value_cb_s back = *value;
        back.integer = *field;
        mtSetItemValue(dialog, value->item_index, &back);
    }
    return 1;
}

// A typed tolerance into the record; a value below 1e-10 (or no value) is
// replaced by the default, which goes back into the item.
int tolerance_callback(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value, int index, double fallback) {
    REBUILD_data_s* r = record_of(rebuild);
    if (r == nullptr || value == nullptr || value->text == nullptr) return 1;
    set_record_text(r, index, value->text);
    double typed = 0;
    // A text that is no expression counts as 0 and so takes the default below, with no message and
    // no refusal.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text, &typed) != 0) typed = 0;
    r->tolerance[index] = typed;
    // The test is for a usable value, so zero, negative and tiny entries all fall through. An
    // entry of 0.01 stops here with its typed text kept in the record.
    if (typed >= kZero) return 1;
    r->tolerance[index] = fallback;
    char text[SKIN_TEXT_SIZE] = {};
    format_into(fallback, text);
    // Replaces the typed text stored above, so the record's text and value both describe the
    // default.
    set_record_text(r, index, text);
    // Copying the received value keeps its other members as the dialog sent them; only the text
    // differs.
    QJUI_value_cb_s back = *value;
    back.text = text;
    mtSetItemValue(dialog, value->item_index, &back);
    return 1;
}

bool has_g2_boundary(const REBUILD_data_s* r) {
    // The four continuities do not lie in one array, so they are gathered here before the search.
    // A 2 at a single place is enough.
    const int continuity[4] = {r->boundary_continuity[0], r->boundary_continuity[1], r->host_reserved,
                               r->boundary_continuity_3};
    return std::find(continuity, continuity + 4, 2) != continuity + 4;
}

}  // namespace

int SKIN_CONSTR_ui_rb_type_vis_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = record_of(rebuild);
    if (r == nullptr) return 1;
    // Stored first, because show_primary reads the type from the record rather than from the
    // value.
    store_type(r, 0, value);
    show_primary(dialog, r);
    return 1;
}

int SKIN_CONSTR_ui_rb_type2_vis_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value) {
    REBUILD_data_s* r = record_of(rebuild);
    if (r == nullptr) return 1;
    // Stores the type and shows the matching items in one step; unlike the primary side, no
    // separator has to move.
    show_direction(dialog, store_type(r, 1, value), kCrossDegree, kCrossGroup);
    return 1;
}

int SKIN_CONSTR_ui_degree1_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    // A missing record is passed on as a null field, which clamp_integer answers by doing nothing.
    // The other integer callbacks follow the same pattern.
    return clamp_integer(d, v, r ? &record_of(r)->degree[0] : nullptr, 2, 24);
}
int SKIN_CONSTR_ui_degree2_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    return clamp_integer(d, v, r ? &record_of(r)->degree[1] : nullptr, 2, 24);
}
int SKIN_CONSTR_ui_max_degree1_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    return clamp_integer(d, v, r ? &record_of(r)->max_degree[0] : nullptr, 2, 24);
}
int SKIN_CONSTR_ui_max_degree2_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    return clamp_integer(d, v, r ? &record_of(r)->max_degree[1] : nullptr, 2, 24);
}
int SKIN_CONSTR_ui_max_segments1_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    return clamp_integer(d, v, r ? &record_of(r)->max_segments[0] : nullptr, 1, 1000);
}
int SKIN_CONSTR_ui_max_segments2_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    return clamp_integer(d, v, r ? &record_of(r)->max_segments[1] : nullptr, 1, 1000);
}

int SKIN_CONSTR_ui_g0_tol_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    // The defaults differ by row: the session's distance tolerance for G0, its angular tolerance
    // for G1 and the fixed 0.5 for G2.
    return tolerance_callback(d, r, v, 0, TOLER_ask_distance_tol());
}
int SKIN_CONSTR_ui_g1_tol_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    return tolerance_callback(d, r, v, 1, TOLER_ask_angular_tol());
}
int SKIN_CONSTR_ui_g2_tol_cb(DLG_cb_data_s* d, void* r, QJUI_value_cb_s* v) {
    return tolerance_callback(d, r, v, 2, kDefaultG2);
}

int SKIN_CONSTR_ui_rebuild_sens_vis_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* /*value*/) {
    const REBUILD_data_s* r = record_of(rebuild);
    if (r == nullptr) return 1;
    // Sets both directions from the stored types, since the type callbacks run only after the user
    // changes something.
    show_primary(dialog, r);
    show_direction(dialog, r->rebuild_type[1], kCrossDegree, kCrossGroup);
    mtChangeItemSensitivity(dialog, kG0, true);
    mtChangeItemSensitivity(dialog, kG1, true);
    // The G2 tolerance can be edited only when some boundary asks for continuity 2; the row stays
    // in place either way.
    mtChangeItemSensitivity(dialog, kG2, has_g2_boundary(r));
    return 1;
}

void SKIN_CONSTR_tolerance_dialog(Norvik::FEATURE_RECORD* frec, int parameters[10], const double backup[3],
                                  double tolerances[3], SKIN_tolerance_texts texts, int* response, int* error) {
    *error = 0;
    SKIN_CONSTR_feature_parms* parms = SKIN_CONSTR_parms_of(frec);
    const int type = parms ? parms->type : 0;
    // Exact fitting and alignment 7 are both shown as a distance of 0.0. The real distance
    // survives in the backup, from which accept_through_curves or Back brings it back.
    if (type == 3 && (parameters[2] == 1 || parameters[0] == 7)) {
        tolerances[0] = 0;
        std::snprintf(texts[0], SKIN_TEXT_SIZE, "%s", "0.0");
    }
    MT_item_s items[3];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    // Type 2, the curve mesh, has an intersect tolerance as a third row; the others edit distance
    // and angle only.
    const int count = type == 2 ? 3 : 2;
    // The items edit the caller's text buffers directly, so after a refused entry the dialog opens
    // again with what the user typed.
    mtVaAddItems(MT_TEXT_ITEM, &items[0], texts[0], SKIN_TEXT_SIZE, nat110("Distance Tolerance"), MT_TEXT_ITEM,
                 &items[1], texts[1], SKIN_TEXT_SIZE, nat110("Angle Tolerance"), 0);
    if (count == 3) mtVaAddItems(MT_TEXT_ITEM, &items[2], texts[2], SKIN_TEXT_SIZE, nat110("Intersect Tolerance"), 0);
    bool exact = false;
    for (;;) {
        *response = mtDialogExtended(nat110("Edit tolerance values"), nat110("Edit Parameters"), count, items,
                                     nullptr) + kDialogOffset;
        if (*response != kOk) break;
        if (type == 2 && accept_mesh(tolerances, texts)) break;
        if (type == 3 && accept_through_curves(parameters, backup, tolerances, texts, &exact)) break;
        if (type != 2 && type != 3) {
            const char* const t[2] = {texts[0], texts[1]};
            // Other types have no range rule; the two texts only have to be valid expressions.
            if (evaluate(t, 2, tolerances)) break;
        }
    }
    if (*response == kBack) restore_backup(backup, tolerances, texts);
    // After exact fitting the status line still carries that message for the user, so it is not
    // cleared.
    if (!exact) mtClearStatusArea();
    // The feature's rebuild data follows the tolerances only when they were accepted.
    if (*response != kOk || parms == nullptr || parms->GetRefitData() == nullptr) return;
    RebuildRecord record;
    if (record.data == nullptr) return;
    // Loads all stored options first, so that storing the record again changes the two tolerances
    // and leaves the other settings as they were.
    MODL_refit_populate_parm(parms->GetRefitData(), record.data);
    record.data->tolerance[0] = tolerances[0];
    record.data->tolerance[1] = tolerances[1];
    store_refit(parms, record.data);
}

void SKIN_CONSTR_rebuild_dialog(Norvik::FEATURE_RECORD* frec, int* /*parameters*/, const double backup[3],
                                double tolerances[3], SKIN_tolerance_texts texts, int* response, int* error) {
    SKIN_CONSTR_feature_parms* parms = SKIN_CONSTR_parms_of(frec);
    SKIN_cvmesh_data_s mesh{};
    // Both failures return before *response or *error is set, so the caller's values stand.
    if (parms == nullptr || get_cvmesh_data(frec, &mesh) != 0) return;
    RebuildRecord record;
    if (record.data == nullptr) return;
    RebuildDialog d;
    d.r = record.data;
    const bool had_refit = parms->GetRefitData() != nullptr;
    if (had_refit) {
        MODL_refit_populate_parm(parms->GetRefitData(), d.r);
    } else {
        // Without rebuild data the rows start from the tolerances the mesh data reports for the
        // feature.
        d.r->tolerance[0] = mesh.distance_tolerance;
        d.r->tolerance[1] = mesh.angle_tolerance;
    }
    // The menu's values override the stored ones only when they are above 1e-6. A distance of 0,
    // as shown for exact fitting, therefore leaves the record's own G0 in place.
    if (std::abs(tolerances[0]) > kSmallestTolerance) d.r->tolerance[0] = tolerances[0];
    if (std::abs(tolerances[1]) > kSmallestTolerance) d.r->tolerance[1] = tolerances[1];
    if (std::abs(tolerances[2]) > kSmallestTolerance) d.r->extra_tolerance[0] = tolerances[2];
    *error = 0;
    // Must follow the seeding above, because the row texts are formatted from the record's
    // tolerances at this point.
    build_rebuild_items(d);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    for (;;) {
        *response = mtDialogExtended(nat110("Edit tolerance values"), nat110("Edit Parameters"), kRebuildItemCount,
                                     d.items, &attributes) + kDialogOffset;
        if (*response != kOk || accept_mesh(tolerances, texts)) break;
    }
    if (*response == kBack) restore_backup(backup, tolerances, texts);
    mtClearStatusArea();
    // Validated before the record is handed on, so the builder and the feature receive the same
    // checked options.
    MODL_refit_validate_rb_data(d.r);
    SKIN_journal_surface_rebuilder_data(SKIN_get_feature_builder(), d.r);
    // The feature's rebuild data takes the options only when they were accepted.
    if (*response == kOk) store_refit(parms, d.r);
    const char* const g[2] = {record_text(d.r, 0), record_text(d.r, 1)};
    // Evaluated into a scratch array, so a text that is no expression leaves the menu's distance
    // and angle untouched. Otherwise value and text are taken over together, and typed expressions
    // survive as text.
    double values[2] = {tolerances[0], tolerances[1]};
    if (!evaluate(g, 2, values)) return;
    for (int i = 0; i < 2; ++i) {
        tolerances[i] = values[i];
        std::snprintf(texts[i], SKIN_TEXT_SIZE, "%s", g[i]);
    }
}
