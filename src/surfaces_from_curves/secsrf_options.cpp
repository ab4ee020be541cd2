// The "Specify creation options" dialog of the section surface command: the
// method palette, the section and fitting types, the rebuild of the fitting
// direction with its limits and tolerances, and the apex-curve switch.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "hxdialog/mt.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "surfaces_from_curves/secsrf_methods.h"
#include "surfaces_from_curves/secsrf_ui_create.h"

namespace brevel::secsrf {
namespace {

// Builds and runs one modal dialog whose items are bound straight to the caller's settings and to
// the remembered rebuild choices. prepare fills those choices first, then the items are laid out
// and callbacks attached, and the callbacks clamp or restore what is typed while the dialog is up.
// They share one Dialog record, passed as client data. The enumerators are positions in the item
// array, so they must change together with the order of the mtVaAddItems call.
enum Item {
    PALETTE = 0,
    SECTION_TYPE = 3,
    NAV = 6,
    REBUILD_TYPE = 7,
    DEGREE = 8,
    FITTING_TYPE = 9,
    ADVANCED_BEGIN = 10,
    MAX_DEGREE = 11,
    MAX_SEGMENTS = 12,
    ADVANCED_END = 13,
    // The separator below the rebuild items; its top attachment moves with the rebuild type.
    BELOW_REBUILD = 14,
    G0 = 16,
    G1 = 17,
    G2 = 18,
    APEX = 21,
    OPEN_CB = 22,
    ITEM_COUNT = 23,
};

constexpr int rebuild_none = 0;
constexpr int rebuild_manual = 1;
constexpr int rebuild_advanced = 2;
// Index into the two-element rebuild arrays. The dialog edits this element only, while prepare
// fills both.
constexpr int second = 1;         // the fitting (V) direction
constexpr int attach_top = 1;     // an item's top side, attached below another
constexpr double smallest_tolerance = 1e-10;
constexpr double default_g2 = 0.5;

// Client data of the callbacks. It lives on the stack of ask_creation_options, which is enough
// because the dialog has ended before that function returns.
struct Dialog {
    RebuildChoices& rebuild;
    // Sensitivity of the navigation buttons; element 0 is OK and follows the palette choice.
    int nav[4];
    char accepted[3][40];  // the tolerance texts last accepted: the items write into the bound ones
};

void format_into(double value, char (&text)[40]) {
    char formatted[40] = {};
    EXP_format_value(value, formatted);
    std::snprintf(text, sizeof text, "%s", formatted);
}

// What every opening starts from: the modelling tolerances and the rebuild
// limits of the preferences.
void prepare(RebuildChoices& r) {
    // The rebuild types, degrees and G2 tolerance are read from the host once, so later openings
    // keep what the user chose. The G0 and G1 tolerances and the limits below are set anew at each
    // opening.
    if (!r.made) {
        REBUILD_data_s* record = nullptr;
        if (REBUILD_init_api_data(REBUILD_CREATE, &record) == 0 && record != nullptr) {
            for (int d = 0; d < 2; ++d) r.rebuild_type[d] = record->rebuild_type[d], r.degree[d] = record->degree[d];
            r.tolerance[2] = record->tolerance[2];
            // Both the text array and its G2 entry can be null; the stored text then stays as it
            // was.
            if (record->tolerance_text && record->tolerance_text[2])
                std::snprintf(r.text[2], sizeof r.text[2], "%s", record->tolerance_text[2]);
            REBUILD_init_api_data(REBUILD_FREE, &record);
        }
        r.made = true;
    }
    r.tolerance[0] = srfc1.distance_tolerance;
    r.tolerance[1] = srfc1.angle_tolerance;
    format_into(r.tolerance[0], r.text[0]);
    format_into(r.tolerance[1], r.text[1]);
    // The preferences are forced into the ranges the spin items and the typing callbacks use, 2 to
    // 24 and 1 to 1000, so the dialog never opens on a limit it would refuse.
    const int max_degree = std::clamp(modl_prefs_rb_ask_max_degree(), 2, 24);
    const int max_segments = std::clamp(modl_prefs_rb_ask_max_segments(), 1, 1000);
    for (int d = 0; d < 2; ++d) r.max_degree[d] = max_degree, r.max_segments[d] = max_segments;
}

// Exactly one set of controls shows for each rebuild type: None the fitting type, Manual the
// degree, Advanced the group with the two limits.
void secsrf_rb_item_sens_vis(DLG_cb_data_s* dialog, const RebuildChoices& r) {
    const int type = r.rebuild_type[second];
    mtChangeItemVisibility(dialog, DEGREE, type == rebuild_manual);
    mtChangeItemVisibility(dialog, FITTING_TYPE, type == rebuild_none);
    for (int item : {ADVANCED_BEGIN, MAX_DEGREE, MAX_SEGMENTS, ADVANCED_END})
        mtChangeItemVisibility(dialog, item, type == rebuild_advanced);
    // The separator hangs below the advanced group when that is visible and directly below the
    // rebuild menu otherwise, so the layout follows the items shown.
    MT_set_attachments(dialog, BELOW_REBUILD, attach_top, type == rebuild_advanced ? ADVANCED_END : REBUILD_TYPE);
    mtChangeItemSensitivity(dialog, G0, true);
    mtChangeItemSensitivity(dialog, G1, true);
    // A G2 tolerance can be entered only when a rebuild is chosen; G0 and G1 stay open for all
    // types.
    mtChangeItemSensitivity(dialog, G2, type != rebuild_none);
}

// The rebuild type may be a remembered one, so the opening applies the same visibility rules as a
// change of the menu.
int secsrf_options_dialog_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    secsrf_rb_item_sens_vis(dialog, static_cast<Dialog*>(client)->rebuild);
    return 1;
}

int secsrf_rb_type_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    RebuildChoices& r = static_cast<Dialog*>(client)->rebuild;
    r.rebuild_type[second] = value->integer;
    secsrf_rb_item_sens_vis(dialog, r);
    return 1;
}

// Clamps a typed integer, shows the clamped value and stores it.
void store_clamped(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, int low, int high, int& field) {
    // A typed degree of 30 becomes 24 and a typed 1 becomes 2; the item is rewritten only when the
    // value had to change.
    const int clamped = std::clamp(value->integer, low, high);
    if (clamped != value->integer) {
        // Working on a copy keeps the item index and the other members while only the integer is
        // replaced.
        QJUI_value_cb_s shown = *value;
        shown.integer = clamped;
        mtSetItemValue(dialog, value->item_index, &shown);
    }
    field = clamped;
}

int secsrf_rb_degree_cb(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) {
    store_clamped(d, v, 2, 24, static_cast<Dialog*>(c)->rebuild.degree[second]);
    return 1;
}

int secsrf_rb_max_degree_cb(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) {
    store_clamped(d, v, 2, 24, static_cast<Dialog*>(c)->rebuild.max_degree[second]);
    return 1;
}

int secsrf_rb_max_segments_cb(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) {
    store_clamped(d, v, 1, 1000, static_cast<Dialog*>(c)->rebuild.max_segments[second]);
    return 1;
}

void show_text(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, const char* text) {
    QJUI_value_cb_s shown = *value;
    shown.text = text;
    mtSetItemValue(dialog, value->item_index, &shown);
}

// A tolerance text: evaluated in the work part; a text that does not
// evaluate keeps the value and text before, a value below 1e-10 becomes the
// default.
void tolerance_typed(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, Dialog& d, int index) {
    RebuildChoices& r = d.rebuild;
    // The copy keeps the typed text intact while r.text[index] is rewritten below, even if
    // value->text points into that bound buffer.
    const std::string typed = value->text ? value->text : "";
    double tolerance = 0;
    // On failure the bound buffer may already hold the bad text, so the accepted one is copied
    // back and shown; r.tolerance[index] has not been touched yet.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), typed.c_str(), &tolerance) != 0) {
        std::snprintf(r.text[index], sizeof r.text[index], "%s", d.accepted[index]);
        show_text(dialog, value, r.text[index]);
        return;
    }
    std::snprintf(r.text[index], sizeof r.text[index], "%s", typed.c_str());
    // Zero and negative results are caught here as well. A typed "0" for G2 evaluates well, falls
    // below 1e-10 and becomes 0.5, in the value, the buffer and the item.
    if (tolerance < smallest_tolerance) {
        const double defaults[] = {srfc1.distance_tolerance, srfc1.angle_tolerance, default_g2};
        tolerance = defaults[index];
        format_into(tolerance, r.text[index]);
        show_text(dialog, value, r.text[index]);
    }
    r.tolerance[index] = tolerance;
    // Recorded last, after a possible default has replaced the text, so a later refusal returns to
    // a text that matches the stored tolerance.
    std::snprintf(d.accepted[index], sizeof d.accepted[index], "%s", r.text[index]);
}

int secsrf_g0_tol_cb(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) {
    tolerance_typed(d, v, *static_cast<Dialog*>(c), 0);
    return 1;
}
int secsrf_g1_tol_cb(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) {
    tolerance_typed(d, v, *static_cast<Dialog*>(c), 1);
    return 1;
}
int secsrf_g2_tol_cb(DLG_cb_data_s* d, void* c, QJUI_value_cb_s* v) {
    tolerance_typed(d, v, *static_cast<Dialog*>(c), 2);
    return 1;
}

// OK waits for a method: the first pick makes it sensitive.
int palette_picked_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* d = static_cast<Dialog*>(client);
    const bool chosen = method_at_palette(value->integer) != nullptr;
    // The array bound to the navigation item and the live button are kept in step.
    d->nav[0] = chosen ? 1 : 0;
    mtChangeNavButtonSensitivity(dialog, 0, chosen);
    return 1;
}

// The callback and client pointer pass through a variadic call, which converts nothing, hence the
// explicit cast to void*.
void on(MT_item_s& item, int reason, MT_callback_t callback, Dialog* d) {
    mtVaAddExtendedAttributes(-2, 1, &item, 5, reason, callback, static_cast<void*>(d), 0, 0, 0);
}

}  // namespace

void ask_creation_options(Settings& settings, int& response) {
    static const char* const section_types[] = {"##01Conic", "Cubic", "Quintic"};
    static const char* const rebuild_types[] = {"None", "Manual", "##18Advanced"};
    static const char* const rebuild_bitmaps[] = {"none_lc.bmp", "rebuild_manual_lc.bmp", "rebuild_automatic_lc.bmp"};
    static const char* const fitting_types[] = {"Cubic", "Quintic"};
    const char* palette_names[palette_size];
    // Dereferenced without a test: this relies on the method table filling each position from 0 to
    // 19.
    for (int p = 0; p < palette_size; ++p) palette_names[p] = method_at_palette(p)->bitmap;

    RebuildChoices& r = remembered().rebuild;
    prepare(r);
    // OK starts sensitive only if the settings already hold a valid palette position; the other
    // three buttons start sensitive.
    Dialog d{r, {method_at_palette(settings.palette) ? 1 : 0, 1, 1, 1}, {}};
    // Seeds the fallback texts, so a refused first entry has something to return to. It has to
    // follow prepare, which writes those texts.
    for (int t = 0; t < 3; ++t) std::snprintf(d.accepted[t], sizeof d.accepted[t], "%s", r.text[t]);
    MT_spin_options_s degrees{}, segments{};
    MT_init_spin_options_extended(&degrees, 2, 24, 1, 0);
    MT_init_spin_options_extended(&segments, 1, 1000, 1, 0);

    MT_item_s items[ITEM_COUNT];
    for (auto& item : items) MT_initialize_item(&item);
    // The arguments are consumed by item type, so each item needs its exact argument list and the
    // closing 0 ends them. The navigation item at index 6 sits amid the others; its place here
    // must agree with NAV.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[0], &settings.palette, "", palette_size, palette_names, palette_names,
                 MT_SEPARATOR_ITEM, &items[1],
                 MT_LABEL_ITEM, &items[2], "Section Type - (U-Direction)",
                 MT_OPTION_MENU_ITEM, &items[3], &settings.section_type, "", 3, section_types,
                 MT_SEPARATOR_ITEM, &items[4],
                 MT_LABEL_ITEM, &items[5], "Fitting Type - (V-Direction)",
                 MT_NAV_BUTTONS_ITEM, &items[6], d.nav,
                 MT_OPTION_MENU_ITEM, &items[7], &r.rebuild_type[second], "", 3, rebuild_types,
                 MT_INTEGER_ITEM, &items[8], &r.degree[second], "Degree",
                 MT_OPTION_MENU_ITEM, &items[9], &settings.fitting_type, "", 2, fitting_types,
                 MT_GROUP_BEGIN_ITEM, &items[10], "",
                 MT_INTEGER_ITEM, &items[11], &r.max_degree[second], "Max Degree",
                 MT_INTEGER_ITEM, &items[12], &r.max_segments[second], "Max Segments",
                 MT_GROUP_END_ITEM, &items[13],
                 MT_SEPARATOR_ITEM, &items[14],
                 MT_GROUP_BEGIN_ITEM, &items[15], "",
                 MT_TEXT_ITEM, &items[16], r.text[0], static_cast<int>(sizeof r.text[0]), "G0",
                 MT_TEXT_ITEM, &items[17], r.text[1], static_cast<int>(sizeof r.text[1]), "G1",
                 MT_TEXT_ITEM, &items[18], r.text[2], static_cast<int>(sizeof r.text[2]), "G2",
                 MT_GROUP_END_ITEM, &items[19],
                 MT_SEPARATOR_ITEM, &items[20],
                 MT_TOGGLE_ITEM, &items[21], &settings.apex_curve, "Create Apex Curve",
                 MT_OPEN_CB_ITEM, &items[22], secsrf_options_dialog_cb, static_cast<void*>(&d), 0);
    // These members are set after mtVaAddItems has filled the items. The spin records and d are
    // locals the items point to, and they stay alive until mtDialogExtended returns.
    items[PALETTE].bitmap = "mui_conic_srf.zbm";
    items[REBUILD_TYPE].choice_bitmaps = rebuild_bitmaps;
    items[DEGREE].spin = &degrees;
    items[MAX_DEGREE].spin = &degrees;
    items[MAX_SEGMENTS].spin = &segments;
    // Menus and the palette report each change, while the number and text fields are checked on
    // activation, when an entry is complete.
    on(items[PALETTE], MT_REASON_VALUE_CHANGED, palette_picked_cb, &d);
    on(items[REBUILD_TYPE], MT_REASON_VALUE_CHANGED, secsrf_rb_type_cb, &d);
    on(items[DEGREE], MT_REASON_ACTIVATE, secsrf_rb_degree_cb, &d);
    on(items[MAX_DEGREE], MT_REASON_ACTIVATE, secsrf_rb_max_degree_cb, &d);
    on(items[MAX_SEGMENTS], MT_REASON_ACTIVATE, secsrf_rb_max_segments_cb, &d);
    on(items[G0], MT_REASON_ACTIVATE, secsrf_g0_tol_cb, &d);
    on(items[G1], MT_REASON_ACTIVATE, secsrf_g1_tol_cb, &d);
    on(items[G2], MT_REASON_ACTIVATE, secsrf_g2_tol_cb, &d);

    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int result = mtDialogExtended("Specify creation options", "##01Section", ITEM_COUNT, items, &attributes);
    // A result of 0 is taken as OK; other results go to the caller unchanged.
    response = result == 0 ? MT_OK_RESPONSE : result;
    mtClearStatusArea();
}

}  // namespace brevel::secsrf
