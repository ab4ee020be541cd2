// Replace Face edit dialog on the host's selection-step engine: Target Face,
// Non-Blend and Tool Face steps, a Reverse Direction button that flips the
// tool face's arrow and a Simplify Surface toggle that drops the tool face.
#include "sheet_editing/repf_ui.h"

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_preselection.h"
#include "hxdialog/uifw.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/dfo_feature_queries.h"
#include "hxmodel/modl_query.h"
#include "hxmodelcore/repf.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "sheet_editing/region_steps.h"

namespace {

// One more than the highest item index used, kSimplifyItem at 8. A further item needs a higher
// count here, as build_items checks it before it touches a slot.
constexpr int kItemCount = 9;
constexpr const char* kNewerCommand = "Norvik::ModlDirectUI::ReplaceFace";

enum Step { kTargetStep = 0, kNonBlendStep = 1, kToolStep = 2, kStepCount = 3 };
enum Item { kReverseItem = 7, kSimplifyItem = 8 };

const char* const kFilterLabels[kStepCount] = {"Target Face", "Non-Blend", "Tool Face"};
const UI_STEPS_sel_filter_s kFilters[kStepCount] = {
    {"Target Face", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Non-Blend", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Tool Face", UI_STEPS_MASK_FACES, nullptr, nullptr},
};
// The rows stand in the order of Step, which kRegion, the filter labels and every step comparison
// rely on.
const UI_STEPS_sel_step_s kSteps[kStepCount] = {
    {"Target Face", "Select target faces with same orientation", "Target Face", 0x401, nullptr},
    {"Non-Blend", "Select highlighted faces which are not blends", "Non-Blend", 0x441, nullptr},
    {"Tool Face", "Select tool face", "Tool Face", 0x08, nullptr},
};
// The region code is told of two steps only; the Tool Face step is handled in this file. Non-Blend
// stands at 1 here, not at the standard 2, so the callbacks use the region functions that take a
// step number. The entries of -1 stand for the preview and reset buttons this dialog does not
// have.
const RegionDialog kRegion = {2, {kSteps[0], kSteps[1], {}}, 0x401, 0x401, -1, nullptr, -1, false};

// The run's record and what the command keeps while the library is loaded.
struct RepfModule {
    REPF_data_t data{};
    RegionSteps region;
    // Carried from one edit to the next: run copies it into the record before the dialog and back
    // after it.
    char confirm_upon_apply = 0;
    // The toggle item is given this address. simplify_toggled flips the record's own flag instead
    // of reading this one, so build_items must start both from the same value.
    int simplify_shown = 0;  // the toggle's value
};

// Built on first use and shared by every callback here, since most of them get only the engine and
// have no other way to the run's state.
RepfModule& module() {
    static RepfModule m;
    return m;
}

RegionSteps& region_state() { return module().region; }

REPF_data_t& data() { return module().data; }

void tool_arrow(bool show) {
    const REPF_data_t& d = data();
    // The arrow is erased with the direction held in the record, so the direction and the face
    // must still be those it was drawn with.
    if (d.tool_face != NULL_TAG) DFO_util_draw_arrow_for_qj_face(d.tool_face, d.reverse_direction, show ? 1 : 0);
}

int apply(UI_STEPS_data_p) {
    // A refused edit goes back to the engine, which rolls back and shows it.
    return REPF_edit(&data());
}

int reverse_pressed(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    REPF_data_t& d = data();
    if (d.tool_face == NULL_TAG) return 0;
    d.reverse_direction = d.reverse_direction ? 0 : 1;
    // Drawn after the flip, because the arrow takes its direction from the record.
    tool_arrow(true);
    return 0;
}

int simplify_toggled(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    REPF_data_t& d = data();
    d.simplify_surface = d.simplify_surface ? 0 : 1;
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    if (d.simplify_surface && d.tool_face != NULL_TAG) {
        // Dropped whole: its arrow, its light and the step's pick go too.
        tool_arrow(false);
        UI_STEPS_draw_object(d.tool_face, 1);
        UI_STEPS_clear_selected_array(engine, kToolStep);
        // Cleared last: the arrow, the redraw and the test above all read the face. Once it is
        // null, tool_arrow and release leave it alone.
        d.tool_face = NULL_TAG;
    }
    // The flag changes the answers of step_available and item_sensitive, so the menu is brought up
    // to date in both directions of the toggle.
    UI_STEPS_control_menu(engine);
    return 0;
}

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // A missing or short item array ends the set-up with a nonzero answer before slots 7 and 8 are
    // written.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    RepfModule& m = module();
    UI_STEPS_set_dialog_id(engine, 5538);
    MT_initialize_item(&items[kReverseItem]);
    MT_initialize_item(&items[kSimplifyItem]);
    m.simplify_shown = m.data.simplify_surface ? 1 : 0;
    mtVaAddItems(MT_BUTTON_ITEM, &items[kReverseItem], "Reverse Direction", nullptr, MT_TOGGLE_ITEM,
                 &items[kSimplifyItem], &m.simplify_shown, "Simplify Surface", 0);
    void* client = engine;
    // The engine travels as client data, which simplify_toggled casts back in order to clear the
    // tool step's selection.
    mtVaAddExtendedAttributes(-2, 1, &items[kReverseItem], 5, MT_REASON_ACTIVATE, reverse_pressed, client, 0, 0,
                              1, &items[kSimplifyItem], 5, MT_REASON_VALUE_CHANGED, simplify_toggled, client, 0, 0,
                              0);
    return 0;
}

// Reached from the engine's free callback and from the guards in run, so it must bear being called
// again. The tool face and the feature pointers are null after the first pass, and region_release
// keeps its own flag.
void release(void*) {
    REPF_data_t& d = data();
    // Redrawn before region_release, whose last part refreshes the display.
    if (d.tool_face != NULL_TAG) UI_STEPS_draw_object(d.tool_face, 1);
    region_release(module().region);
    d.tool_face = NULL_TAG;
    d.feature = d.second_feature = nullptr;
}

logical step_available(UI_STEPS_data_p, int step) {
    // With Simplify Surface on, step 0 is the only one left: steps 1 and 2 answer no. With it off
    // all three are available.
    return !data().simplify_surface || (step != kNonBlendStep && step != kToolStep);
}

logical item_sensitive(UI_STEPS_data_p engine, int item) {
    if (item != kReverseItem) return true;
    // Reversing acts on the tool face's arrow, which is shown only in the Tool Face step.
    return UI_STEPS_ask_step(engine) == kToolStep && !data().simplify_surface;
}

void step_left(UI_STEPS_data_p engine) {
    const int step = UI_STEPS_ask_step(engine);
    if (step == kNonBlendStep) region_exit_non_blend(module().region);
    if (step == kToolStep) tool_arrow(false);
}

void step_entered(UI_STEPS_data_p engine) {
    // For the tool step this lights the saved or picked face; the arrow is then added on top.
    region_enter_target_step(module().region, engine, kNonBlendStep);
    if (UI_STEPS_ask_step(engine) == kToolStep) tool_arrow(true);
}

logical filter(UI_STEPS_data_p engine, tag_t object) {
    const REPF_data_t& d = data();
    // Each step first asks whether the object may serve the edited feature at all. Only then may
    // the Non-Blend case run, since accepting there darkens the face.
    if (!MODL_check_eid_time_stamp(d.feature, object, 0)) return false;
    switch (UI_STEPS_ask_step(engine)) {
    case kTargetStep: return DFO_util_eid_allowed_for_frec(object, d.feature);
    case kNonBlendStep: return region_accept_candidate(module().region, object);
    // A tool face needs no further test: it is neither one of the feature's targets nor a blend
    // candidate.
    default: return true;
    }
}

void object_picked(UI_STEPS_data_p engine, tag_t object) {
    REPF_data_t& d = data();
    if (UI_STEPS_ask_step(engine) != kToolStep) return;
    // The old arrow is erased while the record still names the old face; after the assignment
    // below it could no longer be found. Picking the same face again leaves its arrow standing.
    if (d.tool_face != NULL_TAG && d.tool_face != object) tool_arrow(false);
    d.tool_face = object;
}

void selection_changed(UI_STEPS_data_p engine, SEL_list_p, SEL_list_p) {
    const int step = UI_STEPS_ask_step(engine);
    if (step == kTargetStep) {
        // New targets make a new region: what was found for the old ones goes.
        DFO_region_s& region = data().region;
        region_take_selection(engine, kTargetStep, region.seeds);
        DFO_region_extraction_clear(&region);
        DFO_region_blend_clear(&region);
    }
    // The tool step has no branch here, as object_picked records its single face.
    if (step == kNonBlendStep) region_take_non_blends(module().region, engine, kNonBlendStep);
}

logical ok_allowed(UI_STEPS_data_p, int*, int*, const char**, int*) { return true; }

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = release;
    f.step_sensitivity_cb = step_available;
    f.item_sensitivity_cb = item_sensitive;
    f.exit_step_cb = step_left;
    f.enter_step_cb = step_entered;
    f.sel_filter_cb = filter;
    f.select_cb = object_picked;
    f.ok_sensitivity_cb = ok_allowed;
    f.multi_select_cb = selection_changed;
    return f;
}

int setup(UI_STEPS_data_p engine) {
    // The three calls form a chain: the first nonzero status skips the rest and is what run sees.
    // Each step gets exactly one filter.
    int status = UI_STEPS_setup_steps(engine, kTargetStep, kSteps, kStepCount, nullptr, "replace_face.zbm",
                                      &kFilters[0], 1, &kFilters[1], 1, &kFilters[2], 1);
    if (status == 0) status = UI_STEPS_setup_appl_actions(engine, nullptr, 0);
    if (status == 0) status = UI_STEPS_opt_set_item_offset(engine, 0);
    return status;
}

void load_saved_selections(UI_STEPS_data_p engine) {
    const REPF_data_t& d = data();
    region_load_targets(module().region, engine, kTargetStep, kNonBlendStep);
    // The record's own field serves as an array of one.
    if (d.tool_face != NULL_TAG) UI_STEPS_set_selected_array(engine, kToolStep, &d.tool_face, 1);
}

int run(Norvik::FEATURE_RECORD* feature) {
    RepfModule& m = module();
    brevel::HelpContext help("DSN_replace_face", brevel::HelpContext::primary);
    try {
        // Filling the record can throw. The error is reported and the run ends before any guard
        // exists, so release is not called for a run that never started.
        REPF_data_init_data(feature, UI_STEPS_EDIT, &m.data);
    } catch (const Norvik::Error::Exception& e) {
        CMERR_print_error(e.askCode());
        return 0;
    }
    // Set after the record has been filled, so the remembered choice is the one the dialog opens
    // with.
    m.data.confirm_upon_apply = m.confirm_upon_apply;
    // Clears the released flag that the guard on the next line tests, so the two must stay in this
    // order.
    m.region.start(kRegion, &m.data.region, UI_STEPS_EDIT, feature);
    auto unreleased = region_unreleased_guard<region_state, release>();
    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup steps([] { release(nullptr); });
    int status = UI_STEPS_init_ui_data(UI_STEPS_EDIT, "Replace Face", kItemCount, kFilterLabels, kStepCount,
                                       &functions, "Replace Face ...", m.data.confirm_upon_apply, &m.data, &steps.engine);
    if (status == 0) status = setup(steps.engine);
    if (status != 0) return 0;
    // Needs the steps that setup has just given the engine, and has to be done before the dialog
    // runs.
    load_saved_selections(steps.engine);
    const logical preselection = SEL_ask_preselection_mode();
    // Made only once set-up has succeeded, so a failed start leaves the remembered choice alone.
    // Being the last guard made, it runs first. The preselection mode is put back because leaving
    // the Non-Blend step turns it on whatever the user had before.
    brevel::ScopeExit remember([&m, preselection] {
        m.confirm_upon_apply = m.data.confirm_upon_apply;
        SEL_set_preselection_mode(preselection);
    });
    return UI_STEPS_run_application(steps.run());
}

}  // namespace

void REPF_ui_init_methods() { FMI_set_do_edit_dialog(Norvik::REPLACEFACE_PARMSClassId, REPF_ui_edit); }

int REPF_ui_edit(Norvik::FEATURE_RECORD* feature, int* response) {
    int ignored = 0;
    // A caller without a response pointer gets a local to write to, so both branches below can
    // assign without a test.
    int& answer = response ? *response : ignored;
    answer = 0;
    if (REPF_is_new_repf_feature(feature))
        answer = UIFW_edit_command(kNewerCommand, feature, nullptr);
    else
        answer = run(feature);
    return 0;
}
