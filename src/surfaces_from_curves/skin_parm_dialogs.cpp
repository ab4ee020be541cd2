// The small dialogs of the skin edit menu that change single parameters:
// the tolerance with Preserve Shape, a swept skin's rebuild options and
// interpolation, the V degree and patch type of a through-curves skin, and
// the swept skin's laws. They edit the menu's working data; only the
// tolerance and rebuild dialogs store refit data on the feature, which the
// menu takes back when the user leaves it with Back or Cancel.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "frame/rebuild_options.h"
#include "frame/fixed_text.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxentity/kernel_interface.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_parms.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/law_ui.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

using Norvik::FF_SWEPT_PARMS;
using Norvik::SKIN_PARMS;

// Typed distance tolerances from zero up to and including this value are refused with a dialog.
// The tolerance dialog's Back branch uses the same limit to recognise a refused entry.
constexpr double kSmallestTolerance = 1e-6;
constexpr double kZero = 1e-10;
constexpr int kDialogOffset = 5;  // item dialogs report their result + 5
// Serves both as the status message and as the text SKIN_edit_tolerance compares against before
// clearing the status area, so the two uses must stay one constant.
const char* const kExactFitting = "Exact fitting";

// Remembered between calls: the interpolation choice, Preserve Shape, and
// the V degree of the patch-type dialog while it is open.
struct SkinDialogState {
    // Index into the Linear/Cubic menu, counted from 0, while the method word handed to callers
    // counts from 1.
    int interpolation_choice = 0;
    int preserve_shape = 0;
    // Points at a local variable of SKIN_ui_edit_n_vdegree, so it is null whenever that dialog is
    // not running.
    int* open_vdegree = nullptr;
};
// Dialog items keep addresses of these fields while a dialog runs, so the state needs one fixed
// home. It is built on first use.
SkinDialogState& state() {
    static SkinDialogState s;
    return s;
}

// Gives null for a feature without parameters or with parameters of another class. The class check
// is what makes the cast below valid, so it has to come first.
FF_SWEPT_PARMS* swept_parms_of(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::FF_SWEPT_PARMS_c)) return nullptr;
    return static_cast<FF_SWEPT_PARMS*>(parms);
}

// A null profile or one without a string list counts as 0 strings.
int string_count(const CMP_profile_s* profile) {
    int count = 0;
    if (profile && profile->strings != NULL_TAG) KI_colist(profile->strings, &count);
    return count;
}

void status(const char* text) { mtStatusArea(nat110(text)); }

// Evaluates a tolerance text; refused with its message when it is no
// expression or negative.
bool evaluate_tolerance(const char* text, double* value) {
    // The value is written before the sign is tested, so callers copy it only after a true result.
    // Zero passes here; for skins other than meshes SKIN_check_tolerance_value refuses it
    // afterwards.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value) != 0) {
        status("Invalid expression in tolerance");
        return false;
    }
    if (*value < 0) {
        status("Invalid tolerance");
        return false;
    }
    return true;
}

// The record owns its texts: the old one is freed and a fresh copy takes its place, so the
// caller's buffer may go away. A record without a text array is left alone.
void set_record_text(REBUILD_data_s* record, int index, const char* text) {
    if (record->tolerance_text == nullptr) return;
    SM_free(record->tolerance_text[index]);
    record->tolerance_text[index] = SM_string_copy(text);
}

// The swept skin's refit data takes the distance tolerance as its G0.
void store_refit_tolerance(Norvik::FEATURE_RECORD* frec, double tolerance, const char* text) {
    // Features that are not swept, or that carry no refit data yet, are left untouched. For the
    // others the data makes a round trip: it is unpacked into a temporary record, its G0 number
    // and text are changed together, and the validated record is packed back.
    FF_SWEPT_PARMS* parms = swept_parms_of(frec);
    if (parms == nullptr || parms->GetRefitData() == nullptr) return;
    Norvik::MODL_refit_data_s* refit = parms->GetRefitData();
    REBUILD_data_s* record = nullptr;
    if (REBUILD_init_api_data(REBUILD_CREATE, &record) != 0 || record == nullptr) return;
    brevel::ScopeExit release{[&] { REBUILD_init_api_data(REBUILD_FREE, &record); }};
    MODL_refit_populate_parm(refit, record);
    record->tolerance[0] = tolerance;
    set_record_text(record, 0, text);
    MODL_refit_validate_rb_data(record);
    // The refit pointer goes in by address because it may change, and the next line attaches
    // whatever it then points to.
    MODL_refit_set_parm(record, 1, &refit);
    OM_set_subobject_pointer(parms, FF_SWEPT_PARMS::do_refitAttId, refit);
}

// Where the feature's type keeps its alignment and fit words (-1: none).
struct AlignmentWords {
    int alignment = -1;
    int fit = -1;
};

// Without skin parameters the type is taken as 0. Callers must test each index for -1 before using
// it on the parameter array.
AlignmentWords alignment_words(Norvik::FEATURE_RECORD* frec) {
    const SKIN_PARMS* parms = SKIN_parms_of(frec);
    const int type = parms ? parms->type : 0;
    return {SKIN_ask_alignment_index(type), SKIN_ask_fit_index(type)};
}

// The tolerance dialog's items: a mesh's two tolerances, or Preserve Shape
// and the distance tolerance.
struct ToleranceItems {
    MT_item_s items[2];
    const char* prompt;
};

// The items point into the caller's texts and initial tolerance and at the shared Preserve Shape
// flag, so all of these must outlive the dialog.
void tolerance_items(ToleranceItems& t, bool mesh, int alignment_method, double* initial_tolerance,
                     SKIN_tolerance_texts texts) {
    for (MT_item_s& item : t.items) MT_initialize_item(&item);
    if (mesh) {
        // Texts 0 and 2 are used, matching tolerances[0] and tolerances[2] in SKIN_edit_tolerance;
        // entry 1 plays no part in this dialog.
        mtVaAddItems(MT_TEXT_ITEM, &t.items[0], texts[0], SKIN_TEXT_SIZE, "Distance Tolerance", MT_TEXT_ITEM,
                     &t.items[1], texts[2], SKIN_TEXT_SIZE, "Intersect Tolerance", 0);
        t.prompt = "Enter new value for tolerance";
        return;
    }
    mtVaAddItems(MT_TOGGLE_ITEM, &t.items[0], &state().preserve_shape, "Preserve Shape", MT_TEXT_ITEM, &t.items[1],
                 texts[0], SKIN_TEXT_SIZE, "Tolerance", 0);
    t.items[0].insensitive = alignment_method == 2;
    brevel::add_item_callback(t.items[1], MT_REASON_ACTIVATE, &SKIN_tolerance_item_cb, initial_tolerance);
    t.prompt = "Enter new value for distance tolerance";
}

}  // namespace

// ---- tolerance ---------------------------------------------------------------

bool SKIN_check_tolerance_value(double value) {
    // Three ranges result: below -1e-10 is invalid, from there up to 1e-6 counts as the old zero
    // tolerance and brings up the dialog, and anything larger is accepted. So 0.0000005 is refused
    // and 0.00001 passes.
    if (value < -kZero) {
        status("Invalid tolerance");
        return false;
    }
    if (value > kSmallestTolerance) return true;
    const char* lines[] = {
        nat110("Special usage of zero tolerance is no longer supported.\nUse 'Preserve Shape' toggle instead.")};
    mtInformationDialog(nat110("Swept"), lines, 1, false, nullptr);
    return false;
}

// Checks the text as soon as the user activates the item, before the dialog is accepted. An
// expression that cannot be evaluated stays in the field for correction, while an evaluated but
// refused value is replaced by the initial tolerance.
int SKIN_tolerance_item_cb(DLG_cb_data_s* dialog, void* old_value, QJUI_value_cb_s* value) {
    if (value == nullptr || value->text == nullptr) return 1;
    double typed = 0;
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), value->text, &typed) != 0) {
        status("Invalid expression in tolerance");
        return 1;
    }
    if (SKIN_check_tolerance_value(typed) || old_value == nullptr) return 1;
    char text[SKIN_TEXT_SIZE];
    EXP_format_value(*static_cast<double*>(old_value), text);
    // Copying the incoming block keeps its other fields, so only the text differs. The text lives
    // in a local buffer, valid just until this callback returns.
    QJUI_value_cb_s back = *value;
    back.text = text;
    mtSetItemValue(dialog, value->item_index, &back);
    return 1;
}

// Runs the dialog until its values are accepted or the user leaves it. Each refusal reopens it
// with the typed texts still in the caller's buffers. The response is the dialog result plus 5.
void SKIN_edit_tolerance(Norvik::FEATURE_RECORD* frec, int parameters[10], double initial_tolerance,
                         double tolerances[3], SKIN_tolerance_texts texts, int* response, int* error) {
    *error = 0;
    const SKIN_PARMS* parms = SKIN_parms_of(frec);
    const bool mesh = parms && parms->type == 2;
    const AlignmentWords words = alignment_words(frec);
    // Types without an alignment word use method 0, which matches neither the special case 2 nor 7
    // and so leaves the toggle free.
    const int method = words.alignment >= 0 ? parameters[words.alignment] : 0;
    if (words.alignment >= 0)
        state().preserve_shape = (words.fit >= 0 && parameters[words.fit] == 1) || method == 7;
    for (;;) {
        ToleranceItems t;
        tolerance_items(t, mesh, method, &initial_tolerance, texts);
        const int result = mtDialogExtended(nat110(t.prompt), nat110("Edit Parameters"), 2, t.items, nullptr);
        *response = result + kDialogOffset;
        // A refused value has already been written to tolerances[0]. After typing 0 and then
        // leaving with Back, 0 is below 1e-6, so the initial number and its text are restored
        // together.
        if (result != MT_OK_RESPONSE) {
            if (result == MT_BACK_RESPONSE && tolerances[0] < kSmallestTolerance) {
                tolerances[0] = initial_tolerance;
                EXP_format_value(initial_tolerance, texts[0]);
            }
            break;
        }
        double distance = 0;
        if (!evaluate_tolerance(texts[0], &distance)) continue;
        tolerances[0] = distance;
        if (mesh) {
            double intersection = 0;
            if (!evaluate_tolerance(texts[2], &intersection)) continue;
            tolerances[2] = intersection;
        } else if (!SKIN_check_tolerance_value(distance)) {
            continue;
        }
        if (words.alignment >= 0) {
            if (state().preserve_shape) status(kExactFitting);
            // The fit word holds 1 for Preserve Shape and 2 otherwise; the toggle's starting state
            // above is read from the same coding.
            if (words.fit >= 0) parameters[words.fit] = state().preserve_shape ? 1 : 2;
            if (method == 7 && !state().preserve_shape) {
                status("Spline Point alignment requires 'Preserve Shape' option to be true.");
                continue;
            }
        }
        // Reached only after every check has passed, so the feature's refit data never takes a
        // refused tolerance.
        store_refit_tolerance(frec, tolerances[0], texts[0]);
        break;
    }
    // The exact-fitting notice is meant to outlast the dialog; any other text, such as an earlier
    // error, is cleared.
    if (hx::messages::status_text() != nat110(kExactFitting)) mtClearStatusArea();
}

// ---- rebuild -------------------------------------------------------------------

namespace {

// The rebuild dialog's items, in the order the refit callbacks address them.
struct RebuildItemRow {
    int kind;
    const char* label;
    // Names the record field or text buffer a row edits. The address is known only once a record
    // exists, so bind() resolves it and the table itself can stay constant.
    enum class Bound { none, section_type, section_degree, section_max_degree, section_max_segments, guide_type,
                       guide_degree, guide_max_degree, guide_max_segments, g0, g1, g2, record } bound;
    MT_callback_t callback;
};
using B = RebuildItemRow::Bound;

// The row order is a contract: SKIN_rebuild_items_cb addresses items by position, for example 1
// for Section, 8 for Guide and 18 for G2. Moving, adding or removing a row means changing those
// numbers too.
const RebuildItemRow kRebuildItems[] = {
    {MT_CONTAINER_BEGIN_ITEM, "Rebuild", B::none, nullptr},
    {MT_OPTION_MENU_ITEM, "Section", B::section_type, &MODL_refit_ui_rb_type1_cb},
    {MT_INTEGER_ITEM, "Degree", B::section_degree, &MODL_refit_ui_degree1_cb},
    {MT_GROUP_BEGIN_ITEM, nullptr, B::none, nullptr},
    {MT_INTEGER_ITEM, "Max Degree", B::section_max_degree, &MODL_refit_ui_max_degree1_cb},
    {MT_INTEGER_ITEM, "Max Segments", B::section_max_segments, &MODL_refit_ui_max_segments1_cb},
    {MT_GROUP_END_ITEM, nullptr, B::none, nullptr},
    {MT_SEPARATOR_ITEM, nullptr, B::none, nullptr},
    {MT_OPTION_MENU_ITEM, "Guide", B::guide_type, &MODL_refit_ui_rb_type2_cb},
    {MT_INTEGER_ITEM, "Degree", B::guide_degree, &MODL_refit_ui_degree2_cb},
    {MT_GROUP_BEGIN_ITEM, nullptr, B::none, nullptr},
    {MT_INTEGER_ITEM, "Max Degree", B::guide_max_degree, &MODL_refit_ui_max_degree2_cb},
    {MT_INTEGER_ITEM, "Max Segments", B::guide_max_segments, &MODL_refit_ui_max_segments2_cb},
    {MT_GROUP_END_ITEM, nullptr, B::none, nullptr},
    {MT_CONTAINER_END_ITEM, nullptr, B::none, nullptr},
    {MT_GROUP_BEGIN_ITEM, nullptr, B::none, nullptr},
    {MT_TEXT_ITEM, "G0", B::g0, &MODL_refit_ui_g0_tol_cb},
    {MT_TEXT_ITEM, "G1", B::g1, &MODL_refit_ui_g1_tol_cb},
    {MT_TEXT_ITEM, "G2", B::g2, &MODL_refit_ui_g2_tol_cb},
    {MT_GROUP_END_ITEM, nullptr, B::none, nullptr},
    {MT_OPEN_CB_ITEM, nullptr, B::record, &SKIN_rebuild_items_cb},
};
constexpr int kRebuildItemCount = sizeof kRebuildItems / sizeof kRebuildItems[0];
// Catches an added or removed row at compile time, but not two rows that were swapped.
static_assert(kRebuildItemCount == 21);

// Names and bitmaps pair up by position, and bind() passes a count of 3 for both arrays.
const char* const kRebuildTypes[] = {"@None", "Manual", "##21Advanced"};
const char* const kRebuildBitmaps[] = {"none_lc.bmp", "rebuild_manual_lc.bmp", "rebuild_automatic_lc.bmp"};
constexpr MT_spin_options_s kDegreeSpin{2, 24, 1};
constexpr MT_spin_options_s kSegmentSpin{1, 1000, 1};
constexpr int kToleranceTextSize = 64;

struct RebuildTexts {
    char g[3][kToleranceTextSize];
};

// In the record's paired arrays index 0 is the section and 1 the guide. Menus and integer items
// point straight into the record, so edits land there while the dialog is open; only the G0 to G2
// items work on separate texts.
void bind(MT_item_s& item, const RebuildItemRow& row, REBUILD_data_s* r, RebuildTexts& texts) {
    switch (row.bound) {
        case B::none: return;
        case B::record: item.client_data = r; return;
        case B::section_type: case B::guide_type: {
            item.value = &r->rebuild_type[row.bound == B::section_type ? 0 : 1];
            item.choice_count = 3;
            item.choices = kRebuildTypes;
            item.choice_bitmaps = kRebuildBitmaps;
            return;
        }
        case B::section_degree: item.value = &r->degree[0]; item.spin = &kDegreeSpin; return;
        case B::guide_degree: item.value = &r->degree[1]; item.spin = &kDegreeSpin; return;
        case B::section_max_degree: item.value = &r->max_degree[0]; item.spin = &kDegreeSpin; return;
        case B::guide_max_degree: item.value = &r->max_degree[1]; item.spin = &kDegreeSpin; return;
        case B::section_max_segments: item.value = &r->max_segments[0]; item.spin = &kSegmentSpin; return;
        case B::guide_max_segments: item.value = &r->max_segments[1]; item.spin = &kSegmentSpin; return;
        case B::g0: case B::g1: case B::g2: {
            const int index = row.bound == B::g0 ? 0 : row.bound == B::g1 ? 1 : 2;
            item.value = texts.g[index];
            item.text_size = kToleranceTextSize;
            return;
        }
    }
}

// Fills the array in table order, so item i is always row i. The record and texts must stay alive
// as long as the items are in use.
void rebuild_items(MT_item_s items[], REBUILD_data_s* r, RebuildTexts& texts) {
    for (int i = 0; i < kRebuildItemCount; ++i) {
        const RebuildItemRow& row = kRebuildItems[i];
        MT_item_s& item = items[i];
        MT_initialize_item(&item);
        item.kind = row.kind;
        item.label = row.label ? nat110(row.label) : nullptr;
        bind(item, row, r, texts);
        // This item takes its callback directly and gets the record through the client data set by
        // bind(); the others receive it on registration.
        if (row.kind == MT_OPEN_CB_ITEM) {
            item.callback = row.callback;
        } else if (row.callback) {
            // Option menus report a changed value, whereas integer and text items report when they
            // are activated.
            const int reason = row.kind == MT_OPTION_MENU_ITEM ? MT_REASON_VALUE_CHANGED : MT_REASON_ACTIVATE;
            brevel::add_item_callback(item, reason, row.callback, r);
        }
    }
}

}  // namespace

// Sets which items are shown and usable from the record's current state, which must therefore be
// filled in before the dialog starts.
int SKIN_rebuild_items_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* /*value*/) {
    const auto* r = static_cast<const REBUILD_data_s*>(rebuild);
    if (r == nullptr) return 1;
    const REBUILD_item_indexes_s indexes{9, 10, 11, 12, 2, 3, 4, 5, 1, 8, 6, 7};
    // The first four positions are the guide's degree, group, maximum degree and maximum segments,
    // and the next four are the section's. Then come the two type menus (1, 8), the section's
    // group end and the separator. The guide's shown flag likewise precedes the section's.
    MODL_refit_ui_item_sens_vis_cb(dialog, r, r->block_shown[1], r->block_shown[0], false, indexes);
    // Position 18 is the G2 text: it is filled like the others but not shown.
    mtChangeItemVisibility(dialog, 18, false);
    return 1;
}

// Loads a temporary record from the feature's refit data, or from the menu's tolerances when there
// is none, and lets the dialog edit it. Only OK writes back, to the feature and to the menu. For a
// feature that is not swept, just the menu's tolerances and texts change.
void SKIN_edit_rebuild_options(Norvik::FEATURE_RECORD* frec, int* /*parameters*/, double tolerances[3],
                               SKIN_tolerance_texts texts, int* response, int* error) {
    *error = 0;
    FF_SWEPT_PARMS* parms = swept_parms_of(frec);
    Norvik::MODL_refit_data_s* refit = parms ? parms->GetRefitData() : nullptr;
    REBUILD_data_s* r = nullptr;
    // Without a record there is nothing to edit: the call ends with response 2 and the error still
    // 0.
    if (REBUILD_init_api_data(REBUILD_CREATE, &r) != 0 || r == nullptr) {
        *response = 2;
        return;
    }
    brevel::ScopeExit release{[&] { REBUILD_init_api_data(REBUILD_FREE, &r); }};
    if (refit) {
        MODL_refit_populate_parm(refit, r);
    } else {
        // Only G0 and G1 are taken over, and a value within 1e-10 of zero leaves the record's own
        // default. With 0.01 and 0, G0 becomes 0.01 and G1 keeps its default.
        for (int i = 0; i < 2; ++i)
            if (std::fabs(tolerances[i]) > kZero) r->tolerance[i] = tolerances[i];
    }
    // The section direction is never rebuilt here: its items stay hidden.
    r->rebuild_type[0] = REBUILD_NONE;
    // Index 0 is the section block and 1 the guide block; SKIN_rebuild_items_cb passes both flags
    // on when it sets visibility.
    r->block_shown[0] = 0;
    r->block_shown[1] = 1;
    r->base_index = 0;
    r->extra_item_count[0] = r->extra_item_count[1] = 0;
    RebuildTexts gtexts{};
    for (int i = 0; i < 3; ++i) EXP_format_value(r->tolerance[i], gtexts.g[i]);
    MT_item_s items[kRebuildItemCount];
    rebuild_items(items, r, gtexts);
    const int result = mtDialogExtended(nat110("Edit tolerance values"), nat110("Edit Parameters"), kRebuildItemCount,
                                        items, nullptr);
    *response = result + kDialogOffset;
    // Leaving any other way drops the record with its edits, and neither the feature nor the
    // caller's tolerances change.
    if (result != MT_OK_RESPONSE) return;
    MODL_refit_validate_rb_data(r);
    if (parms) {
        // The second argument tells whether the feature already had refit data. If not, refit is
        // still null here and is filled in through its address before being attached.
        MODL_refit_set_parm(r, refit != nullptr, &refit);
        OM_set_subobject_pointer(parms, FF_SWEPT_PARMS::do_refitAttId, refit);
    }
    // Number and text are updated as a pair: a text that cannot be evaluated skips both, so the
    // old pair stays consistent. G2 is not handed back.
    for (int i = 0; i < 2; ++i) {
        double value = 0;
        if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), gtexts.g[i], &value) != 0) continue;
        tolerances[i] = value;
        brevel::copy_cut(texts[i], SKIN_TEXT_SIZE, gtexts.g[i]);
    }
}

// ---- V degree and patch type ------------------------------------------------------

namespace {

// V degree + 1 strings make the surface; fewer only warn.
void report_string_count(const CMP_profile_s* first, int vdegree) {
    // For degree 3, four strings clear the status area and three bring up the request for more.
    if (string_count(first) < vdegree + 1)
        status("Please add more Strings");
    else
        mtClearStatusArea();
}

}  // namespace

void SKIN_ui_edit_vdegree(int parameters[10], const CMP_profile_s* first, int* response) {
    const C_MSG_s title = C_MSG_title(nat110("Enter V Degree"));
    const C_MSG_s labels = C_MSG_entries(nat110("V Degree*"));
    for (;;) {
        // The dialog edits a copy, so a refused entry never reaches the parameters and the next
        // round starts from the stored degree again.
        int values[1] = {parameters[3]};
        int option = 0;
        gt116(&title, &labels, &option, response, values);
        // Responses 3 and 5 accept the value; any other leaves the parameters as they were.
        if (*response != 3 && *response != 5) return;
        if (values[0] <= 0) {
            status("Invalid V Degree");
            continue;
        }
        report_string_count(first, values[0]);
        parameters[3] = values[0];
        return;
    }
}

namespace {
// These are radio button positions, not the stored codes: parameters[1] holds 1, 2 or 4 for the
// three choices, in this order.
enum PatchChoice : int { kSingle = 0, kMultiple = 1, kMatchString = 2 };
// Added to the stored patch type for a skin with a template, so 12 is Multiple with a template.
constexpr int kTemplateFlag = 10;
// Position 1 belongs to the separator, hence the gap in the numbering.
constexpr int kPatchTypeItem = 0, kClosedItem = 2, kVDegreeItem = 3;
const char* const kPatchTypes[] = {"Single", "Multiple", "Match String"};
}  // namespace

// Keeps Closed in V and V Degree usable for Multiple only. A call without a value is treated as
// any other choice and disables both.
int SKIN_patch_type_cb(DLG_cb_data_s* dialog, void* /*ignored*/, QJUI_value_cb_s* value) {
    const bool multiple = value && value->integer == kMultiple;
    int* vdegree = state().open_vdegree;
    // Degree 0 is what Single stores, so switching to Multiple needs a usable start. The dialog's
    // variable and the displayed item are both set to 3 to keep them in step.
    if (multiple && vdegree && *vdegree == 0) {
        *vdegree = 3;
        QJUI_value_cb_s shown{};
        shown.item_index = kVDegreeItem;
        shown.integer = 3;
        mtSetItemValue(dialog, kVDegreeItem, &shown);
    }
    mtChangeItemSensitivity(dialog, kClosedItem, multiple);
    mtChangeItemSensitivity(dialog, kVDegreeItem, multiple);
    return 1;
}

void SKIN_ui_edit_n_vdegree(int parameters[10], const CMP_profile_s* first, int* response) {
    // A stored 14 splits into the template flag and patch type 4, Match String. Codes other than 2
    // and 4 are shown as Single.
    const bool template_mode = parameters[1] >= kTemplateFlag;
    const int patch = parameters[1] - (template_mode ? kTemplateFlag : 0);
    int choice = patch == 2 ? kMultiple : patch == 4 ? kMatchString : kSingle;
    int vdegree = parameters[3];
    if (choice == kMultiple && vdegree == 0) vdegree = 3;
    int closed = parameters[4];
    state().open_vdegree = &vdegree;
    // Clears the shared pointer on every way out. Being declared after vdegree, it runs while that
    // variable still exists, so the callback never sees a dangling address.
    brevel::ScopeExit closed_dialog{[] { state().open_vdegree = nullptr; }};
    const char* choices[3] = {nat110(kPatchTypes[0]), nat110(kPatchTypes[1]), nat110(kPatchTypes[2])};
    for (;;) {
        MT_item_s items[4];
        for (MT_item_s& item : items) MT_initialize_item(&item);
        mtVaAddItems(MT_RADIO_BOX_ITEM, &items[kPatchTypeItem], &choice, nat110("Patch Type"), 3, choices,
                     MT_SEPARATOR_ITEM, &items[1], MT_TOGGLE_ITEM, &items[kClosedItem], &closed, nat110("Closed in V"),
                     MT_INTEGER_ITEM, &items[kVDegreeItem], &vdegree, nat110("V Degree"), 0);
        brevel::add_item_callback(items[kPatchTypeItem], MT_REASON_ACTIVATE, &SKIN_patch_type_cb, nullptr);
        // The callback responds to the user's picks, so the starting state has to apply the same
        // rule here.
        items[kClosedItem].insensitive = items[kVDegreeItem].insensitive = choice != kMultiple;
        const int result =
            mtDialogExtended(nat110("Specify parameters"), nat110("Through Curves"), 4, items, nullptr);
        *response = result + kDialogOffset;
        if (result != MT_OK_RESPONSE) break;
        // The patch type is written only once accepted, so a refused value
        // and a later Cancel leave the template flag in place.
        if (choice == kSingle) {
            parameters[1] = 1;
            parameters[3] = 0;
            parameters[4] = closed;
        } else if (choice == kMultiple) {
            // The typed degree is reset to 3 before the dialog reopens, and the parameters have
            // not been touched yet.
            if (vdegree < 1) {
                status("Invalid V Degree");
                vdegree = 3;
                continue;
            }
            parameters[1] = 2;
            parameters[3] = vdegree;
            parameters[4] = closed;
            report_string_count(first, vdegree);
        } else {
            // Match String always stores degree 3 and an open surface, whatever the two disabled
            // items show.
            parameters[1] = 4;
            parameters[3] = 3;
            parameters[4] = 0;
        }
        // Puts back the flag split off at the start, so Multiple is stored as 12 for a template
        // skin.
        if (template_mode) parameters[1] += kTemplateFlag;
        break;
    }
    mtClearStatusArea();
}

// ---- interpolation and laws -----------------------------------------------------------

void SKIN_select_blending_method(int* method, int* response) {
    // The toolkit reads four button words from this item.
    static int navigation[4] = {1, 1, 1, 1};
    SkinDialogState& s = state();
    // A negative response on entry asks to start from the caller's method; otherwise the choice
    // remembered from the previous call is offered. Method 2 becomes index 1, Cubic, and is turned
    // back into 2 at the end.
    if (*response < 0) {
        s.interpolation_choice = *method - 1;
        *response = -*response;
    }
    // A method of 0 would give index -1; anything outside the two menu entries falls back to
    // Linear.
    if (s.interpolation_choice < 0 || s.interpolation_choice > 1) s.interpolation_choice = 0;
    const char* choices[2] = {nat110("Linear"), nat110("Cubic")};
    MT_item_s items[2];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[0], &s.interpolation_choice, "", 2, choices, MT_NAV_BUTTONS_ITEM,
                 &items[1], navigation, 0);
    const int result = mtDialogExtended(nat110("Choose interpolation method"), nat110("Swept"), 2, items, nullptr);
    *response = result + kDialogOffset;
    *method = s.interpolation_choice != 0 ? 2 : 1;
}

namespace {
struct LawMessage {
    const char* text;
    int length;
};
// The position decides which prompt a text becomes, since the texts are handed to the law dialog
// in this order.
constexpr LawMessage kLawMessages[MODL_LAW_UI_TEXTS] = {
    {"Select Law option", 17},          {"Define the function values", 26}, {"Law curve", 9},
    {"Spine curve", 11},                {"Enter parameter expression", 26}, {"Enter function expression", 25},
    {"Enter point on spine curve", 26}, {"Define function value at this point", 35},
    {"Select Law edit option", 22},
};

// Gives null when the feature has no skin parameters or stores no profiles, so the first element
// is read only when it exists.
const CM_profile* first_stored_profile(Norvik::FEATURE_RECORD* frec) {
    const SKIN_PARMS* parms = SKIN_parms_of(frec);
    if (parms == nullptr || parms->profiles.elements == nullptr || parms->profiles.length < 1) return nullptr;
    return static_cast<CM_profile* const*>(parms->profiles.elements)[0];
}
}  // namespace

// Edits the working copy of one of the two laws. With another index or no copy it returns at once,
// leaving the response and the changed flags alone.
void SKIN_edit_swept_law(int index, Norvik::FEATURE_RECORD* frec, SKIN_law_set_s* laws, const double* /*tolerances*/,
                         int changed[2], int* response) {
    if (index < 0 || index > 1 || laws->copies[index] == nullptr) return;
    C_MSG_s messages[MODL_LAW_UI_TEXTS];
    // These pointers refer to the array above, so both must live until the dialog returns.
    const C_MSG_s* texts[MODL_LAW_UI_TEXTS];
    for (int i = 0; i < MODL_LAW_UI_TEXTS; ++i) {
        messages[i] = C_MSG_title(nat110(kLawMessages[i].text));
        texts[i] = &messages[i];
    }
    double values[2] = {1.0, 1.0};
    const char* names[2] = {"t", "xt"};
    // A nonzero result marks the law as changed. The flag is never cleared here, so the caller has
    // to initialise it.
    if (MODL_law_ui_e_sp_pm(false, texts, 0, first_stored_profile(frec), values, names, laws->copies[index],
                            response) != 0)
        changed[index] = 1;
}
