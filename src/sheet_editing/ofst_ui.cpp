// Offset Region dialog on the host's selection-step engine: the three region
// steps with the normal arrow of the first seed face, and the offset field,
// which starts with the offset last used.
#include "hxdialog/mt_components.h"
#include "sheet_editing/ofst_ui.h"

#include <cstring>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_preselection.h"
#include "hxfeature/cmerr.h"
#include "hxsteps/ui_steps_options.h"
#include "sheet_editing/region_steps.h"

namespace {
// One past kResetItem (9). The engine creates this many items and build_items refuses fewer, so a
// new item must raise it.
constexpr int kItemCount = 10;
constexpr int kStepCount = 3;

enum Item { kOffsetItem = 7, kPreviewItem = 8, kResetItem = 9 };

const RegionDialog kRegion = region_dialog(kPreviewItem, "Preview Offset Region", kResetItem, true);

// The run's record and what the command keeps while the library is loaded:
// the confirm choice and the offset text of the last run.
struct OfstModule {
    // The engine gets a pointer to this record, so it lives in the module and not on run's stack.
    OFST_data_t data{};
    RegionSteps region;
    char confirm_upon_apply = 0;
    // Empty until a run has ended; run tests the first character to tell whether there is an
    // offset to start with.
    char last_offset[OFST_TEXT_SIZE] = "";
};

OfstModule& module() {
    static OfstModule m;
    return m;
}

// RegionCallbacks and the release guard take this function as a template argument, so they reach
// the state without a client pointer.
RegionSteps& region_state() { return module().region; }
using Region = RegionCallbacks<region_state>;

OFST_data_t& data() { return module().data; }
bool editing() { return data().mode != UI_STEPS_CREATE; }

int apply(UI_STEPS_data_p) {
    // The host's code goes back to the engine, which rolls back and shows it.
    return editing() ? OFST_edit(&data()) : OFST_create(&data());
}

// A result of 1 tells the engine that the dialog could not be built, because its items are missing
// or too few.
int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    OFST_data_t& d = data();
    UI_STEPS_set_dialog_id(engine, editing() ? 5536 : 5535);
    // The engine's own items come first and are left alone; only the command's items are
    // initialised, before anything is added to them.
    for (int i = UI_STEPS_ENGINE_ITEMS; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    // The field edits d.offset in place, so the typed text is already in the record when apply
    // passes it to the host. The trailing 0 ends the list.
    mtVaAddItems(MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT), &items[kOffsetItem], d.offset, OFST_TEXT_SIZE, "Offset",
                 MT_BUTTON_ITEM, &items[kPreviewItem], kRegion.preview_label, nullptr, MT_BUTTON_ITEM,
                 &items[kResetItem], "Reset", nullptr, 0);
    void* handle = nullptr;
    // Without a component the handle stays null and the field is built with no expression behind
    // it.
    if (d.component) d.component->AskExpressionHandles(1, &handle);
    items[kOffsetItem].application_data = handle;
    void* client = engine;
    mtVaAddExtendedAttributes(-2, 1, &items[kOffsetItem], 6, 133, 17, 12, 9, 2, 9, 3, 0,
                              1, &items[kPreviewItem], 2, 1, 5, MT_REASON_ACTIVATE, Region::preview, client, 0, 0,
                              1, &items[kResetItem], 5, MT_REASON_ACTIVATE, Region::reset, client, 0, 0, 0);
    return 0;
}

// Called by the engine as its free callback and by the guards in run. The offset text is left in
// place, since run still copies it when it ends.
void release(void*) {
    region_release(module().region);
    data().feature = data().second_feature = nullptr;
}

// Creating needs at least one seed face; without one, step 0 is reported as the step to complete.
// Editing can be confirmed at once.
logical ok_allowed(UI_STEPS_data_p, int* step, int*, const char**, int*) {
    if (editing() || data().region.seeds.count > 0) return true;
    if (step) *step = 0;
    return false;
}

// The arrow belongs to the seed step, so a refresh on the other steps draws nothing.
void dialog_refreshed(DLG_cb_data_s*, UI_STEPS_data_p engine) {
    if (UI_STEPS_ask_step(engine) == REGION_SEED_STEP) region_draw_arrow(module().region, true);
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = release;
    f.step_sensitivity_cb = region_every_step_available;
    Region::fill(f);
    // Assigned after Region::fill, so these two callbacks hold whatever fill sets.
    f.ok_sensitivity_cb = ok_allowed;
    f.dialog_refresh_cb = dialog_refreshed;
    return f;
}

// Each call runs only while the status is still 0, so the first failing code is the one returned.
int setup(UI_STEPS_data_p engine) {
    int status = region_setup_standard_steps(module().region, engine, "offset_region.zbm");
    if (status == 0) status = UI_STEPS_set_item_focus(engine, kOffsetItem);
    if (status == 0) status = UI_STEPS_setup_appl_actions(engine, nullptr, 0);
    if (status == 0) status = UI_STEPS_opt_set_item_offset(engine, 0);
    return status;
}

void run(Norvik::UICOMP_offset_region* component, int mode, Norvik::FEATURE_RECORD* feature) {
    OfstModule& m = module();
    brevel::HelpContext help("DSN_offset_region", brevel::HelpContext::primary);
    // The offset is typed into the host's expression field.
    if (!brevel::expression_field_available("ofst_ui", __LINE__)) return;
    try {
        // Only the host's own exception is turned into a printed error here; any other passes on
        // to the caller.
        OFST_data_init_data(feature, mode, &m.data);
    } catch (const Norvik::Error::Exception& e) {
        CMERR_print_error(e.askCode());
        return;
    }
    m.data.component = component;
    // Only creating starts from the remembered text; an edit keeps the offset that was read from
    // the feature.
    if (mode == UI_STEPS_CREATE && m.last_offset[0] != '\0') std::memcpy(m.data.offset, m.last_offset, OFST_TEXT_SIZE);
    m.data.confirm_upon_apply = m.confirm_upon_apply;
    m.region.start(kRegion, &m.data.region, mode, feature);
    auto unreleased = region_unreleased_guard<region_state, release>();
    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup steps([] { release(nullptr); });
    int status = UI_STEPS_init_ui_data(mode, "Offset Region", kItemCount, REGION_filter_labels, kStepCount, &functions,
                                       "Offset region ...", m.data.confirm_upon_apply, &m.data, &steps.engine);
    if (status == 0) status = setup(steps.engine);
    // Leaving here skips the guard below, so a run that failed to set up does not replace the
    // remembered offset or confirm choice.
    if (status != 0) return;
    if (mode == UI_STEPS_EDIT) region_load_saved(m.region, steps.engine);
    const logical preselection = SEL_ask_preselection_mode();
    // Declared last, so it runs first on the way out and copies the record before the guards above
    // can release it.
    brevel::ScopeExit remember([&m, preselection] {
        // Whatever way the run ends: a cancelled run's offset is kept too.
        std::memcpy(m.last_offset, m.data.offset, OFST_TEXT_SIZE);
        // Ends the text even when the copied buffer is full to its last byte.
        m.last_offset[OFST_TEXT_SIZE - 1] = '\0';
        m.confirm_upon_apply = m.data.confirm_upon_apply;
        SEL_set_preselection_mode(preselection);
    });
    UI_STEPS_run_application(steps.run());
}

}  // namespace

// A null component counts as one without a feature and starts a create.
int OFST_ui_create(Norvik::UICOMP_offset_region* component) {
    Norvik::FEATURE_RECORD* feature = component ? component->AskFeature() : nullptr;
    run(component, feature ? UI_STEPS_EDIT : UI_STEPS_CREATE, feature);
    return 0;
}

bool OFFSET_SHEET_warning_message(const char* text) {
    return OFFSURF_sheet_log_diagnostics(0, text, 0, nullptr, 1) != 0;
}
