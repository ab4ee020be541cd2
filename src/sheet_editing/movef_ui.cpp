// Move Region dialog on the host's selection-step engine: the three region
// steps, the move method and the transformation its dialog defines.
#include "sheet_editing/movef_ui.h"

#include "form_features/trans_ui.h"
#include "frame/modl_steps_ui.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_preselection.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxsteps/ui_steps_options.h"
#include "sheet_editing/region_steps.h"
#include "udf/udf_dialog_callbacks.h"

namespace {

// Runs the Move Region dialog, for create and edit alike, on one static record that outlives each
// run. run loads the record, hands the callbacks to the steps engine and starts it; from there the
// engine calls back to build the items, judge OK, define the transformation and apply. The state
// to watch is the ownership of the transformation: whatever the record holds is deleted on release
// unless it equals feature_transformation.
constexpr int kItemCount = 12;
// The two action numbers equal the item indices of the method menu and the define button, and
// setup ties both to define_transformation.
constexpr int kTransformationAction = 7;  // the method's value change and Define Transformation
constexpr int kTransformationAction2 = 8;
constexpr int kStepCount = 3;

// Indices into the engine's item array. The dialog's own five take 7 to 11, the last of the twelve
// in kItemCount, so an item added here needs a larger count.
enum Item { kMethodItem = 7, kDefineItem = 8, kSeparatorItem = 9, kPreviewItem = 10, kResetItem = 11 };

// The menu is bound to motion_type, which define_transformation compares with the TRANS_ types, so
// the labels have to stay in the order of those types.
const char* const kMethodLabels[] = {"Translate Point to Point", "Translate Direction & Distance",
                                     "Rotate About an Axis", "Rotate Between Two Axes"};
const RegionDialog kRegion = region_dialog(kPreviewItem, "Preview Move Region", kResetItem, false);

// The run's record and what the command keeps while the library is loaded.
struct MovefModule {
    MOVEF_data_t data{};
    RegionSteps region;
    // Carries the user's setting from one run to the next: run copies it into the freshly loaded
    // record and takes it back on the way out.
    char confirm_upon_apply = 0;
    // The transformation a feature owns: the edited feature's, then the one an
    // applied edit handed it. Everything else the dialog made is its own.
    Norvik::TRANS_parm* feature_transformation = nullptr;
};

MovefModule& module() {
    static MovefModule m;
    return m;
}

// Serves as template argument to RegionCallbacks and to the release guard, so the shared region
// code works on this dialog's state.
RegionSteps& region_state() { return module().region; }
using Region = RegionCallbacks<region_state>;

MOVEF_data_t& data() { return module().data; }
bool editing() { return data().mode != UI_STEPS_CREATE; }

// Drops the record's transformation, deleting it unless a feature owns it.
void drop_transformation() {
    MovefModule& m = module();
    if (m.data.transformation && m.data.transformation != m.feature_transformation)
        TRANS_delete(m.data.transformation);
    // Cleared in both cases: define_transformation then sees that a new one is needed, and a
    // second release has nothing to delete.
    m.data.transformation = nullptr;
}

int apply(UI_STEPS_data_p) {
    MOVEF_data_t& d = data();
    // The host's code goes back to the engine, which rolls back and shows it.
    const int code = editing() ? MOVEF_edit(&d) : MOVEF_create(&d);
    // From here on the feature uses the transformation, and deleting it on release would pull it
    // from under the feature. A failed edit leaves the mark alone, so one made in this run is
    // still deleted.
    if (code == 0 && editing()) module().feature_transformation = d.transformation;
    return code;
}

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // The code below writes up to index 11, so a shorter array is refused before any item is
    // touched.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    MOVEF_data_t& d = data();
    UI_STEPS_set_dialog_id(engine, editing() ? 5544 : 5543);
    for (int i = UI_STEPS_ENGINE_ITEMS; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    // Kind 9: the radio box of the item toolkit.
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[kMethodItem], &d.motion_type, "Move Method", 4, kMethodLabels,
                 MT_BUTTON_ITEM, &items[kDefineItem], "Define Transformation", nullptr, MT_SEPARATOR_ITEM,
                 &items[kSeparatorItem], MT_BUTTON_ITEM, &items[kPreviewItem], kRegion.preview_label, nullptr,
                 MT_BUTTON_ITEM, &items[kResetItem], "Reset", nullptr, 0);
    // A variadic call converts nothing, so the engine is passed as the void pointer that the
    // callbacks take.
    void* client = engine;
    // The compiler does not check this list: each group has to keep its order and number of
    // arguments, and the last 0 ends it. The menu and the button share one callback without client
    // data, while preview and reset need the engine.
    mtVaAddExtendedAttributes(-2, 1, &items[kMethodItem], 15, 0, 6, 1, 5, MT_REASON_VALUE_CHANGED,
                              UI_end_event_loop_7_cb, nullptr, 0, 0,
                              1, &items[kDefineItem], 5, MT_REASON_ACTIVATE, UI_end_event_loop_7_cb, nullptr, 0, 0,
                              1, &items[kPreviewItem], 2, 1, 5, MT_REASON_ACTIVATE, Region::preview, client, 0, 0,
                              1, &items[kResetItem], 5, MT_REASON_ACTIVATE, Region::reset, client, 0, 0, 0);
    return 0;
}

// Reached as the engine's free callback, through the StepsSetup cleanup and through the region
// guard, so it has to bear being called again.
void release(void*) {
    MovefModule& m = module();
    region_release(m.region);
    drop_transformation();
    // Forgotten only after drop_transformation, which compares against it to spare the feature's
    // transformation.
    m.feature_transformation = nullptr;
    m.data.feature = m.data.second_feature = nullptr;
    m.data.edited_feature = NULL_TAG;
    DSS_REFRSH_refresh_display();
}

logical ok_allowed(UI_STEPS_data_p engine, int* step, int*, const char**, int*) {
    const MOVEF_data_t& d = data();
    logical ok = true;
    // Only create mode is held back. Without seeds the answer is false and *step is 0, the seed
    // step; with seeds but no transformation it is false and *step stays untouched. In edit mode
    // OK is open from the start.
    if (!editing()) {
        if (d.region.seeds.count <= 0) {
            if (step) *step = 0;
            ok = false;
        } else {
            ok = d.transformation != nullptr;
        }
    }
    UI_STEPS_set_default_action_with_ok_bypass(engine, ok);
    return ok;
}

// Runs the create dialog of the method when a new transformation is
// needed, else its edit dialog on the existing one.
template <typename Parm, typename Create, typename Edit>
int run_transformation_dialog(bool needed, Create create, Edit edit) {
    MOVEF_data_t& d = data();
    if (needed) {
        Parm* made = nullptr;
        const int response = create(&made);
        // If the create dialog leaves made null, the record has no transformation, and in create
        // mode OK stays closed.
        d.transformation = made;
        return response;
    }
    int response = UI_STEPS_OK;
    // The cast holds because define_transformation has already dropped a transformation of another
    // type.
    edit(static_cast<Parm*>(d.transformation), &response);
    return response;
}

int define_transformation(UI_STEPS_data_p) {
    MOVEF_data_t& d = data();
    if (d.motion_type < Norvik::TRANS_P_TO_P || d.motion_type > Norvik::TRANS_A_TO_A) return UI_STEPS_OK;
    // A changed method discards the transformation of the old one and opens a create dialog; the
    // same method reopens the existing one for edit. Going from distance to angle and back
    // therefore starts afresh.
    if (d.transformation && TRANS_ask_type(d.transformation) != d.motion_type) drop_transformation();
    const bool needed = d.transformation == nullptr;
    void* handles[2] = {};
    // Without a component both handles stay null and go to the dialogs as such. The first serves
    // the distance, the second the angle.
    if (d.component) d.component->AskExpressionHandles(2, handles);
    auto* distance = static_cast<UIFW_expression_s*>(handles[0]);
    auto* angle = static_cast<UIFW_expression_s*>(handles[1]);
    using namespace Norvik;
    switch (d.motion_type) {
    case TRANS_P_TO_P: return run_transformation_dialog<TRANS_P_TO_P_parm>(needed, TRANS_ui_pp_create, TRANS_ui_pp_edit);
    case TRANS_DIST:
        return run_transformation_dialog<TRANS_DIST_parm>(
            needed, [distance](TRANS_DIST_parm** p) { return TRANS_ui_dist_create(distance, p); },
            [distance](TRANS_DIST_parm* p, int* r) {
                // In create mode a transformation can be reopened before its feature exists, and
                // that case has its own entry.
                return editing() ? TRANS_ui_dist_edit(distance, p, r)
                                 : TRANS_ui_dist_edit_during_parent_create(distance, p, r);
            });
    case TRANS_ANGLE:
        return run_transformation_dialog<TRANS_ANGLE_parm>(
            needed, [angle](TRANS_ANGLE_parm** p) { return TRANS_ui_angle_create(angle, p); },
            [angle](TRANS_ANGLE_parm* p, int* r) {
                return editing() ? TRANS_ui_angle_edit(angle, p, r)
                                 : TRANS_ui_angle_edit_during_parent_create(angle, p, r);
            });
    // After the range check above this branch stands for TRANS_A_TO_A.
    default: return run_transformation_dialog<TRANS_A_TO_A_parm>(needed, TRANS_ui_aa_create, TRANS_ui_aa_edit);
    }
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = release;
    f.step_sensitivity_cb = region_every_step_available;
    Region::fill(f);
    // Set after Region::fill, so that this dialog's own check stands whatever fill has written.
    f.ok_sensitivity_cb = ok_allowed;
    return f;
}

// Edit mode: the feature's seed, boundary and non-blend faces, through the
// frame's preload of step arrays.
void load_saved_selections(UI_STEPS_data_p engine) {
    // First, second and third follow the order of the region steps. The arrays still belong to the
    // record; only their addresses are passed on.
    const DFO_region_s& region = data().region;
    MODL_steps_selected_arrays_s arrays{};
    arrays.first = region.seeds.faces;
    arrays.first_count = region.seeds.count;
    arrays.second = region.boundary.faces;
    arrays.second_count = region.boundary.count;
    arrays.third = region.non_blends.faces;
    arrays.third_count = region.non_blends.count;
    MODL_ui_set_steps_selected_arrays(engine, &arrays);
}

int setup(UI_STEPS_data_p engine) {
    MovefModule& m = module();
    // Static, so the table is still there when the engine looks up an action after setup has
    // returned.
    static const UI_STEPS_appl_action_s actions[] = {{kTransformationAction, nullptr, define_transformation},
                                                     {kTransformationAction2, nullptr, define_transformation}};
    // Each call runs only if those before it gave 0, and the first failure is what run gets.
    int status = region_setup_standard_steps(m.region, engine, "move_region.zbm");
    if (status == 0) status = UI_STEPS_set_ok_bypass(engine, true);
    if (status == 0) status = UI_STEPS_setup_appl_actions(engine, actions, 2);
    if (status == 0) status = UI_STEPS_opt_set_item_offset(engine, 0);
    return status;
}

int run(Norvik::UICOMP_movef* component, int mode, Norvik::FEATURE_RECORD* feature, int* response) {
    MovefModule& m = module();
    *response = 0;
    brevel::HelpContext help("DSN_move_face", brevel::HelpContext::primary);
    try {
        MOVEF_data_init_data(feature, mode, &m.data);
    } catch (const Norvik::Error::Exception& e) {
        // Nothing has been set up yet, so the error is shown and the run ends with *response still
        // 0.
        CMERR_print_error(e.askCode());
        return 0;
    }
    // What was loaded counts as the feature's own, so a cancelled edit does not delete it.
    m.feature_transformation = m.data.transformation;
    // These fields are filled after MOVEF_data_init_data, which sets up the whole record.
    m.data.confirm_upon_apply = m.confirm_upon_apply;
    m.data.component = component;
    m.region.start(kRegion, &m.data.region, mode, feature);
    auto unreleased = region_unreleased_guard<region_state, release>();
    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup steps([] { release(nullptr); });
    int status = UI_STEPS_init_ui_data(mode, "Move Region", kItemCount, REGION_filter_labels, kStepCount, &functions,
                                       "Move region ...", m.data.confirm_upon_apply, &m.data, &steps.engine);
    if (status == 0) status = setup(steps.engine);
    if (status != 0) return 0;
    // The steps have to exist before selections can be put into them, hence after setup.
    if (mode == UI_STEPS_EDIT) load_saved_selections(steps.engine);
    UI_STEPS_set_rollback_if_cancel(steps.engine, true);
    const logical preselection = SEL_ask_preselection_mode();
    // Runs on a normal return and on a host error alike, and puts back the preselection mode found
    // before the dialog ran.
    brevel::ScopeExit restore([&m, preselection] {
        m.confirm_upon_apply = m.data.confirm_upon_apply;
        SEL_set_preselection_mode(preselection);
    });
    UI_STEPS_set_dialog_resize_policy(steps.engine, true);
    *response = UI_STEPS_run_application(steps.run());
    return 0;
}

}  // namespace

int MOVEF_ui_create(Norvik::UICOMP_movef* component) {
    int response = 0;
    return run(component, UI_STEPS_CREATE, nullptr, &response);
}

int MOVEF_ui_edit(Norvik::UICOMP_movef* component, Norvik::FEATURE_RECORD* feature, int* response) {
    // run writes the response without a null check, so a caller that wants none gets a local to
    // write to.
    int ignored = 0;
    return run(component, UI_STEPS_EDIT, feature, response ? response : &ignored);
}
