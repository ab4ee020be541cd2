// Emboss Sheet's create and edit dialogs: two selection steps (the sheet,
// the tool solids) and the side the tool shapes are kept on. Creating
// embosses through the checked join; editing swaps the feature's sheet or
// tool for new picks and writes the side into its sign.
#include "earlier_release/solids/sht_deform_ui.h"

#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/featutils.h"
#include "hxfeature/fmi.h"
#include "hxmodel/boolean.h"
#include "hxmodel/meta_edit.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodel/solid_create.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxuihelp/help.h"

namespace {

// Drives one two-step selection dialog on the steps engine, with a mode table and a set of
// callbacks deciding whether it creates or edits. Each entry point puts a record on its stack,
// run() hands its address to the engine as application data, and the callbacks get it back through
// record_of. Step callbacks light and unlight objects and show the sheet normal, while the apply
// callback reads the picks and the side and changes the model. The record notes what has been
// drawn, so that each drawing is taken back once, at the latest by the clean-up in run().
constexpr int kItemCount = 8;
constexpr int kSideItem = 7;  // the engine owns items 0 to 6
// The values index kSides, so their order must match the menu texts.
enum Side { SAME_SIDE = 0, OPPOSITE_SIDE = 1 };
// The values index the steps array of ModeTable, so the sheet must stay first in both tables.
enum Step { SHEET_STEP = 0, TOOL_STEP = 1 };
constexpr int kConeheadLabel = 0;
constexpr int kConeheadSize = 4;

const char* const kFilterNames[] = {"Sheet Body", "Solid Body"};
const char* const kSides[] = {"Same Side as Sheet Normal", "Opposite Side as Sheet Normal"};
const UI_STEPS_sel_filter_s kSheetFilter[] = {{"Sheet Body", UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kSolidFilter[] = {{"Solid Body", UI_STEPS_MASK_SOLID_BODIES, nullptr, nullptr}};

// Each mode's dialog as data.
struct ModeTable {
    int mode;
    const char* title;
    const char* busy;
    int dialog_id;
    UI_STEPS_sel_step_s steps[2];
};
const ModeTable kCreate{UI_STEPS_CREATE, "Emboss Sheet", "Embossing the selected sheet...", 7000,
                        {{"Target Sheet", "Select a sheet to be embossed", "Sheet Body", 136, nullptr},
                         {"Tool Solid(s)", "Select the tool solids", "Solid Body", 129, nullptr}}};
const ModeTable kEdit{UI_STEPS_EDIT, "Edit Embossed Sheet", "Editing the embossed sheet...", 7001,
                      {{"Target Sheet", "Select a different sheet to be embossed, if desired", "Sheet Body", 8, nullptr},
                       {"Tool Solid", "Select a different tool solid, if desired", "Solid Body", 8, nullptr}}};

// The engine's confirm flag, kept for the host process.
char confirm_upon_apply = 0;

// The dialog record (`SHT_DEFORM_UI_data_t`): the feature edited (null when
// creating), the side, and what the edit dialog has lit.
struct SHT_DEFORM_UI_data_t {
    FEATURE_RECORD_s* feature = nullptr;
    int side = SAME_SIDE;
    const ModeTable* table = &kCreate;
    bool parents_lit = false;
    std::vector<tag_t> lit_parents;  // what the lighting drew, to be undrawn exactly
    bool feature_lit = false;
    tag_t sheet_drawn = NULL_TAG;  // the sheet drawn lit in the tool step, once
};

// Valid only while run() is active, because the record is a local variable of the function that
// opened the dialog.
SHT_DEFORM_UI_data_t& record_of(UI_STEPS_data_p data) {
    return *static_cast<SHT_DEFORM_UI_data_t*>(UI_STEPS_ask_appl_data(data));
}

// Copies the engine's array and frees it on return. The guard captures the pointer by value, so it
// has to be created after the call that fills it. A null array gives an empty vector.
std::vector<tag_t> step_objects(UI_STEPS_data_p data, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(data, step, &objects, &count);
    const brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return objects ? std::vector<tag_t>(objects, objects + count) : std::vector<tag_t>{};
}

// An arrow along the normal of the body's middle face.
int show_normal_of(tag_t kernel_body) {
    // Having no body is not an error: nothing is drawn and 0 is returned.
    if (kernel_body == NULL_TAG) return 0;
    double point[3], normal[3];
    if (const int code = FEATUTILS_ask_mid_keld_face_info(kernel_body, point, normal); code != 0) return code;
    // The old arrow goes only once the new point and normal are known, so a failed query leaves
    // the display alone.
    DSS_TEMP_erase_temp_display(0);
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(0, &spec);
    return DSS_TEMP_display_simple_conehead(&spec, kConeheadLabel, point, normal, kConeheadSize);
}

int show_sheet_normal(UI_STEPS_data_p data) {
    const std::vector<tag_t> sheet = step_objects(data, SHEET_STEP);
    return sheet.empty() ? 0 : show_normal_of(ES_solid_ask_keldon_tag(sheet.front()));
}

int build_items(UI_STEPS_data_p data) {
    SHT_DEFORM_UI_data_t& d = record_of(data);
    UI_STEPS_set_dialog_id(data, d.table->dialog_id);
    MT_item_s* items = nullptr;
    int count = 0;
    if (const int code = UI_STEPS_ask_items(data, &items, &count); code != 0) return code;
    // Item 7 is written below, so the engine must supply at least eight items.
    if (items == nullptr || count < kItemCount) return UI_STEPS_ERR_BAD_INPUT;
    // The menu is given the address of the record's side, the value that the apply callbacks read
    // later.
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[kSideItem], &d.side, "Keep Tool Shapes on:", 2, kSides, 0);
    return 0;
}

// Create: a sheet pick moves on to the tools.
void sheet_picked(UI_STEPS_data_p data, tag_t) {
    // Advances only from the sheet step, so picks made in the tool step do not change the step and
    // several tools can be collected.
    if (UI_STEPS_ask_step(data) == SHEET_STEP) UI_STEPS_set_step(data, TOOL_STEP);
}

// Clearing the tag makes a second call do nothing, which keeps each drawing matched by one
// undrawing.
void undraw_sheet(SHT_DEFORM_UI_data_t& d) {
    if (d.sheet_drawn != NULL_TAG) UI_STEPS_draw_object(d.sheet_drawn, 1);
    d.sheet_drawn = NULL_TAG;
}

// The sheet stays lit in the tool step: drawn once per sheet (each drawing
// counts with the host, and the run takes it back at its end).
void create_refreshed(UI_STEPS_data_p data) {
    SHT_DEFORM_UI_data_t& d = record_of(data);
    show_sheet_normal(data);
    if (UI_STEPS_ask_step(data) != TOOL_STEP) return;
    const std::vector<tag_t> sheet = step_objects(data, SHEET_STEP);
    // Entering the tool step again with the same sheet must not draw it a second time. If the user
    // went back and changed sheet A for B, A is undrawn first and then B is drawn.
    if (sheet.empty() || sheet.front() == d.sheet_drawn) return;
    undraw_sheet(d);
    UI_STEPS_draw_object(sheet.front(), 0);
    d.sheet_drawn = sheet.front();
}

// Without a sheet pick NULL_TAG is passed on, and the status is left to the creating call. The
// normal arrow is erased whether or not that call succeeds.
int create_apply(UI_STEPS_data_p data) {
    const SHT_DEFORM_UI_data_t& d = record_of(data);
    const std::vector<tag_t> sheet = step_objects(data, SHEET_STEP);
    std::vector<tag_t> tools = step_objects(data, TOOL_STEP);
    const int result = SHT_DEFORM_create_deformed_sheet(sheet.empty() ? NULL_TAG : sheet.front(),
                                                        static_cast<int>(tools.size()), tools.data(),
                                                        d.side == SAME_SIDE);
    DSS_TEMP_erase_temp_display(0);
    return result;
}

// Edit: the features that made the feature's body before it, lit or not.
void light_parents(SHT_DEFORM_UI_data_t& d, bool on) {
    // Repeated calls with the same state do nothing, which matters because both run() and the step
    // callback light the parents.
    if (d.parents_lit == on) return;
    if (!on) {
        // Exactly what was drawn, whatever the model answers now.
        d.parents_lit = false;
        for (tag_t parent : std::exchange(d.lit_parents, {})) UI_STEPS_draw_object(parent, 1);
        return;
    }
    d.parents_lit = true;
    const tag_t bref = BREF_ask_bref_of_frec(d.feature);
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    BREF_ask_frecs_of_bref(bref, &count, &frecs);
    const brevel::ScopeExit free_frecs([frecs] { SM_free(frecs); });
    // Only features with a smaller time stamp are lit. With stamps 3, 5 and 8 on the body and 5
    // for the edited feature, just the one stamped 3 lights up; the feature itself is excluded by
    // the strict comparison.
    const int stamp = FREC_ask_time_stamp(d.feature);
    for (int i = 0; i < count; ++i)
        if (frecs[i] != nullptr && FREC_ask_time_stamp(frecs[i]) < stamp) {
            // Each tag drawn is recorded at once, since switching off works from this list rather
            // than from a new query.
            UI_STEPS_draw_object(frecs[i]->Tag(), 0);
            d.lit_parents.push_back(frecs[i]->Tag());
        }
    show_normal_of(BREF_ask_keldtag_of_bref(bref));
}

// The flag pairs each highlight with one unhighlight, however often the step callbacks or the
// clean-up ask.
void light_feature(SHT_DEFORM_UI_data_t& d, bool on) {
    if (d.feature_lit == on) return;
    FMI_invoke_highlight(d.feature, on);
    d.feature_lit = on;
}

void edit_step_left(UI_STEPS_data_p data) {
    SHT_DEFORM_UI_data_t& d = record_of(data);
    const int step = UI_STEPS_ask_step(data);
    // Once the step holds a pick its lighting is not touched here; whatever is still lit is taken
    // back by the clean-up in run().
    if (!step_objects(data, step).empty()) return;
    if (step == SHEET_STEP) light_parents(d, false);
    if (step == TOOL_STEP) light_feature(d, false);
}

void edit_step_entered(UI_STEPS_data_p data) {
    SHT_DEFORM_UI_data_t& d = record_of(data);
    const int step = UI_STEPS_ask_step(data);
    // Shows what the feature uses now, but only while no replacement has been picked in this step.
    if (!step_objects(data, step).empty()) return;
    if (step == SHEET_STEP) light_parents(d, true);
    if (step == TOOL_STEP) light_feature(d, true);
    // Follows light_parents on purpose: a picked sheet replaces the arrow drawn for the feature's
    // own body, while without a pick that arrow stays.
    show_sheet_normal(data);
}

// Swaps the feature's reference for the picked body's when they differ.
int swap_reference(FEATURE_RECORD_s* feature, tag_t old_bref, const std::vector<tag_t>& picked) {
    // An empty pick means "keep the current one", so it returns success. The same goes for a body
    // without a reference or one that is already in use.
    if (picked.empty()) return 0;
    const tag_t new_bref = BREF_ask_bref_of_eidbody(picked.front());
    if (new_bref == NULL_TAG || new_bref == old_bref) return 0;
    return META_change_references(feature, old_bref, new_bref, nullptr);
}

// Looks at the first tool only and gives NULL_TAG when there is none. The value is read before the
// guard frees the array.
tag_t first_tool_bref(FEATURE_RECORD_s* feature) {
    int count = 0;
    tag_t* brefs = nullptr;
    BREF_ask_tool_bref_of_meta(feature, &count, &brefs);
    const brevel::ScopeExit free_brefs([brefs] { SM_free(brefs); });
    return count > 0 && brefs ? brefs[0] : NULL_TAG;
}

// Applies the sheet, then the tool, then the side, and returns the first nonzero code without
// trying the rest.
int edit_apply(UI_STEPS_data_p data) {
    SHT_DEFORM_UI_data_t& d = record_of(data);
    if (const int code = swap_reference(d.feature, BREF_ask_bref_of_frec(d.feature), step_objects(data, SHEET_STEP));
        code != 0)
        return code;
    if (const int code = swap_reference(d.feature, first_tool_bref(d.feature), step_objects(data, TOOL_STEP));
        code != 0)
        return code;
    const int sign = FREC_ask_sign(d.feature);
    const bool same = d.side == SAME_SIDE;
    // Writes only on a real change. If the sign says opposite and the user chose the same side,
    // true differs from false and the sign is set. The feature is logged before it is modified,
    // and queued for update only after the sign was accepted.
    if (same != (sign == UI_FEATURE_DEFORM_SAME_SIDE)) {
        OM_log(d.feature);
        if (const int code = FREC_set_sign(d.feature, same ? UI_FEATURE_DEFORM_SAME_SIDE : UI_FEATURE_DEFORM_OPPOSITE_SIDE);
            code != 0)
            return code;
        UPDATE_log_object_to_update(d.feature->Tag());
    }
    return 0;
}

UI_STEPS_functions_s create_callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = create_apply;
    f.create_dialog_cb = build_items;
    f.enter_step_cb = create_refreshed;
    f.select_cb = sheet_picked;
    return f;
}

// No select callback is set, so a pick in the edit dialog does not move to the next step.
UI_STEPS_functions_s edit_callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = edit_apply;
    f.create_dialog_cb = build_items;
    f.exit_step_cb = edit_step_left;
    f.enter_step_cb = edit_step_entered;
    return f;
}

int run(SHT_DEFORM_UI_data_t& d) {
    // Created before the engine is set up, so the early returns below also undo the drawings.
    // Feature lighting is skipped when creating, as there is no feature to unlight.
    brevel::ScopeExit clean_up([&d] {
        if (d.feature != nullptr) {
            light_parents(d, false);
            light_feature(d, false);
        }
        undraw_sheet(d);
        DSS_TEMP_erase_temp_display(0);
    });
    const UI_STEPS_functions_s functions = d.feature ? edit_callbacks() : create_callbacks();
    brevel::StepsSetup setup([] {});
    // A reference to the setup object's own slot, so the engine that the init call creates is the
    // one setup holds.
    UI_STEPS_data_p& data = setup.engine;
    int status = UI_STEPS_init_ui_data(d.table->mode, d.table->title, kItemCount, kFilterNames, 2, &functions,
                                       d.table->busy, confirm_upon_apply, &d, &data);
    if (status != 0) return status;
    status = UI_STEPS_setup_steps(data, 0, d.table->steps, 2, nullptr, "sht_deform.zbm", kSheetFilter, 1,
                                  kSolidFilter, 1);
    if (status != 0) return status;
    // Lights the parents before the dialog opens; when the sheet step is entered, the parents_lit
    // flag prevents a second drawing.
    if (d.feature != nullptr) light_parents(d, true);
    brevel::HelpContext help("DSN_dfm_embossed_sheet");
    setup.run();
    const int result = UI_STEPS_run_application(data);
    help.end();
    clean_up.end();
    return result;
}

}  // namespace

void SHT_DEFORM_create_dialog() {
    SHT_DEFORM_UI_data_t d;
    run(d);
}

void SHT_DEFORM_edit_dialog(FEATURE_RECORD_s* feature, int* response) {
    SHT_DEFORM_UI_data_t d;
    d.feature = feature;
    d.table = &kEdit;
    // Any sign other than the same-side value is shown as the opposite side, so the menu starts
    // from the feature's present state.
    d.side = FREC_ask_sign(feature) != UI_FEATURE_DEFORM_SAME_SIDE ? OPPOSITE_SIDE : SAME_SIDE;
    const int result = run(d);
    // The caller may pass null when it has no use for the dialog's result.
    if (response != nullptr) *response = result;
}
