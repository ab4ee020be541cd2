// Pattern Face dialog on the host's selection-step engine: the seed and
// boundary region steps, then the X and Y references (by the direction
// sub-dialog) or the planar reference the pattern type needs, and the
// count, offset and angle fields. A run keeps its typed texts for the next
// create while the library is loaded.
#include "hxdialog/mt_components.h"
#include "sheet_editing/ptrn_ui.h"

#include <cstring>
#include <iterator>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/str.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_preselection.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/dfo_constrain.h"
#include "hxmodel/modl_query.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/ui_dirr.h"
#include "sheet_editing/ptrn_steps.h"
#include "sheet_editing/ptrn_ui_edit.h"
#include "sheet_editing/region_steps.h"

namespace {
constexpr int kItemCount = 17;
// The engine's own items start at this index, after Type and the separator. build_items steps
// around that block and setup passes the same offset to the engine, so the two must agree.
constexpr int kEngineItemOffset = 2;

// Steps 0 and 1 are the region's seed and boundary steps. A step number is also the index into the
// filter and label tables and the bit number in TypeRule::off_steps, so the order must match in
// all of them.
enum Step { kXAxisStep = 2, kYAxisStep = 3, kPlanarStep = 4, kStepCount = 5 };
enum Item { kTypeItem = 0, kSeparatorItem = 1, kPreviewItem = 15, kResetItem = 16 };

// The expression fields: item, label, text of the record, and which of the
// component's thirteen handles the field carries.
struct TextField {
    int item;
    const char* label;
    PTRN_text_t text;
    // Counted from 1: build_items reads handles[handle - 1], so the circular Number field with
    // handle 7 takes handles[6].
    int handle;
};
constexpr TextField kTextFields[] = {
    {9, "Number along XC", PTRN_TEXT_X_NUMBER, 9},  {10, "Number along YC", PTRN_TEXT_Y_NUMBER, 10},
    {11, "XC Offset", PTRN_TEXT_X_OFFSET, 11},      {12, "YC Offset", PTRN_TEXT_Y_OFFSET, 12},
    {13, "##25Number", PTRN_TEXT_CIRCULAR_NUMBER, 7}, {14, "Angle", PTRN_TEXT_ANGLE, 8},
};

// Per type: the steps it cannot use (bits by step) and the fields it
// leaves insensitive.
struct TypeRule {
    int type;
    unsigned off_steps;
    int first_off_item, last_off_item;
};
// For a circular pattern off_steps is 8 | 16 = 24, which shuts the Y-Axis and Planar Reference
// steps, and items 9 to 12 go insensitive, leaving fields 13 and 14 usable.
constexpr TypeRule kTypeRules[] = {
    {PTRN_RECTANGULAR, 1u << kPlanarStep, 13, 14},
    {PTRN_CIRCULAR, 1u << kYAxisStep | 1u << kPlanarStep, 9, 12},
    {PTRN_REFLECTION, 1u << kXAxisStep | 1u << kYAxisStep, 9, 14},
};

// Texts of a create run without saved texts, in the record's order.
const char* const kDefaultTexts[PTRN_TEXT_COUNT] = {"2", "2", "2", "90.0", "1.0", "1.0"};

const char* const kFilterLabels[kStepCount] = {"Seed", "Boundary", "X-Axis", "Y-Axis", "Planar Reference"};
const UI_STEPS_sel_filter_s kFilters[kStepCount] = {
    {"Seed", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Boundary", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"X-Axis", UI_STEPS_MASK_DIRECTION_DIALOG, nullptr, nullptr},
    {"Y-Axis", UI_STEPS_MASK_DIRECTION_DIALOG, nullptr, nullptr},
    {"Planar Reference", UI_STEPS_MASK_FACES | UI_STEPS_MASK_DATUM_PLANES, nullptr, nullptr},
};
// Used twice, by setup for the engine's axis steps and by init_direction_options for the
// sub-dialog's options, so both offer the same methods.
constexpr int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 19};

// The run's record and what the command keeps while the library is loaded:
// the confirm choice and the texts of the last create. The texts are kept
// whole, as long as the record's own.
struct PtrnModule {
    PTRN_data_t data{};
    RegionSteps region;
    // Kept apart from data.type so that type_changed can compare the newly chosen value with the
    // type still in force.
    int type_shown = PTRN_RECTANGULAR;  // the Type item's value
    char confirm_upon_apply = 0;
    // Set when a create run that got past its setup ends, and cleared by such an edit run, after
    // which the next create starts from kDefaultTexts.
    bool texts_saved = false;
    char saved_texts[PTRN_TEXT_COUNT][PTRN_TEXT_SIZE] = {};
    // Lives here and not in setup because the engine is handed its address for both axis steps.
    UI_DIRR_options_s direction{};
};

// One state serves every run, built on first use. Callbacks reach it through this function and not
// through their arguments, so two runs must not overlap.
PtrnModule& module() {
    static PtrnModule m;
    return m;
}

// A plain function, so that it can be a template argument of RegionCallbacks and of the release
// guard in run.
RegionSteps& region_state() { return module().region; }
using Region = RegionCallbacks<region_state>;

PTRN_data_t& data() { return module().data; }
bool editing() { return data().mode == UI_STEPS_EDIT; }

const RegionDialog& region_row() {
    static const RegionDialog row = {2,
                                     {PTRN_selection_steps[0], PTRN_selection_steps[1], {}},
                                     0x81,
                                     0x01,
                                     kPreviewItem,
                                     "Preview Pattern Region",
                                     kResetItem,
                                     false};
    return row;
}

// Null for a type without a rule; the sensitivity callbacks then leave every step and field
// usable.
const TypeRule* rule_of(int type) {
    for (const TypeRule& r : kTypeRules)
        if (r.type == type) return &r;
    return nullptr;
}

// A pattern that could make only some of its faces says so; one that made
// none is reported by the host.
void report_pattern_count() {
    const Norvik::PATTERNFACE_PARMS* parms = data().parms;
    if (parms == nullptr) return;
    // The class is verified only when the checking level is above zero; otherwise the pointer is
    // used as it stands.
    if (MACH__checking_level > 0 && !OM_check_ptr_class(parms, Norvik::PATTERNFACE_PARMSClassId)) {
        ERROR_internal(__FILE__, __LINE__, "pattern parameters of another class");
        return;
    }
    // With 8 faces requested, 6 created gives the warning, while 0 or 8 created returns here
    // without one.
    if (parms->created_faces == 0 || parms->created_faces >= parms->requested_faces) return;
    char text[133];
    STR_snprintf(text, sizeof text, "This operation has created %d of %d pattern faces.", parms->created_faces,
                 parms->requested_faces);
    const char* line = text;
    mtMessage(MT_MESSAGE_WARNING, &line, 1);
}

int apply(UI_STEPS_data_p) {
    // A refused create goes back to the engine, which rolls back and shows it.
    if (const int code = editing() ? PTRN_edit(&data()) : PTRN_create(&data()); code != 0) return code;
    report_pattern_count();
    return 0;
}

int type_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    // Choosing the current type again must not throw the user back to the seed step.
    if (value == nullptr || value->integer == data().type) return 0;
    // Stored before the engine calls below, because the sensitivity callbacks look up their rule
    // by this value.
    data().type = value->integer;
    // The current step may be shut for the new type, as Planar Reference is after a change from
    // Reflection to Rectangular. The seed step is open for all three types.
    UI_STEPS_set_step(engine, REGION_SEED_STEP);
    UI_STEPS_control_menu(engine);
    return 0;
}

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // The code below writes to fixed indexes up to 16, so a shorter item array is refused before
    // anything is touched.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    PtrnModule& m = module();
    PTRN_data_t& d = m.data;
    UI_STEPS_set_dialog_id(engine, editing() ? 5540 : 5539);
    // The engine's block is left out, so that its items are not reset here.
    for (int i = 0; i < kItemCount; ++i)
        if (i < kEngineItemOffset || i >= kEngineItemOffset + UI_STEPS_ENGINE_ITEMS) MT_initialize_item(&items[i]);
    static const char* const types[] = {"Rectangular", "Circular", "Reflection"};
    static const char* const bitmaps[] = {"pattern_types.zbm", "pattern_types.zbm", "pattern_types.zbm"};
    // Copied on each build, since the record's type may differ from the one the last run showed.
    m.type_shown = d.type;
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kTypeItem], &m.type_shown, "Type", 3, types, bitmaps,
                 MT_SEPARATOR_ITEM, &items[kSeparatorItem], MT_BUTTON_ITEM, &items[kPreviewItem],
                 region_row().preview_label, nullptr, MT_BUTTON_ITEM, &items[kResetItem], "Reset", nullptr, 0);
    // Handles stay null when the component is absent or of another class. PTRN_ui_edit passes a
    // UICOMP_iset pointer, so the real class is tested at run time.
    void* handles[Norvik::UICOMP_ptrn::kHandleCount] = {};
    if (auto* component = dynamic_cast<Norvik::UICOMP_ptrn*>(d.component))
        component->AskExpressionHandles(Norvik::UICOMP_ptrn::kHandleCount, handles);
    const int expression_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    for (const TextField& field : kTextFields) {
        // The field is given the record's own buffer, the one run copies into saved_texts when a
        // create run ends.
        mtVaAddItems(expression_kind, &items[field.item], d.texts[field.text], PTRN_TEXT_SIZE, field.label, 0);
        items[field.item].application_data = handles[field.handle - 1];
        mtVaAddExtendedAttributes(-2, 1, &items[field.item], 6, 133, 9, 2, 9, 3, 0, 0);
    }
    // Arguments of a variadic call are not converted to a parameter type, so the engine pointer is
    // made a void* first. type_changed casts it back.
    void* client = engine;
    mtVaAddExtendedAttributes(-2, 1, &items[kTypeItem], 5, MT_REASON_VALUE_CHANGED, type_changed, client, 0, 0,
                              1, &items[kPreviewItem], 2, 1, 5, MT_REASON_ACTIVATE, Region::preview, client, 0, 0,
                              1, &items[kResetItem], 5, MT_REASON_ACTIVATE, Region::reset, client, 0, 0, 0);
    return 0;
}

// Serves as the engine's free-data callback and as the clean-up of both guards in run. The record
// is static, so the feature and parameter pointers are cleared to keep them from outliving the
// run.
void release(void*) {
    region_release(module().region);
    data().feature = nullptr;
    data().parms = nullptr;
}

logical step_sensitive(UI_STEPS_data_p, int step) {
    const TypeRule* rule = rule_of(data().type);
    // A negative step is let through before the shift, which would be undefined for it. For a
    // circular pattern, step 3 gives 24 & 8, not zero, so it is shut; step 2 gives 24 & 4 = 0 and
    // stays open.
    return rule == nullptr || step < 0 || (rule->off_steps & (1u << step)) == 0;
}

logical item_sensitive(UI_STEPS_data_p, int item) {
    // The type can be chosen only while creating; an existing feature keeps its own.
    if (item == kTypeItem) return !editing();
    const TypeRule* rule = rule_of(data().type);
    // Both ends of the range are off: a rectangular pattern shuts items 13 and 14 and keeps 9 to
    // 12.
    return rule == nullptr || item < rule->first_off_item || item > rule->last_off_item;
}

// Shows or erases the marker of the current planar reference, and does nothing while none is
// chosen.
void planar_conehead(bool show) {
    const tag_t planar = data().planar_reference;
    if (planar == NULL_TAG) return;
    if (show)
        DFO_util_display_conehead(planar);
    else
        DFO_util_erase_conehead(planar);
}

void step_left(UI_STEPS_data_p engine) {
    // Pairs with step_entered, so the marker is shown only during the planar step.
    if (UI_STEPS_ask_step(engine) == kPlanarStep) planar_conehead(false);
}

void step_entered(UI_STEPS_data_p engine) {
    const int step = UI_STEPS_ask_step(engine);
    if (step == REGION_SEED_STEP || step == REGION_BOUNDARY_STEP) {
        region_enter_step(module().region, engine);
    } else if (step == kXAxisStep) {
        // One step serves two meanings, a direction for rectangular and a central axis for
        // circular patterns, and its table row has no cue, so the cue is set on each entry from
        // the current type.
        if (data().type == PTRN_RECTANGULAR)
            UI_STEPS_set_step_cue(engine, kXAxisStep, "Select X reference for rectangular pattern");
        else if (data().type == PTRN_CIRCULAR)
            UI_STEPS_set_step_cue(engine, kXAxisStep, "Select central axis for circular pattern");
    } else if (step == kPlanarStep) {
        // Brings back the marker of a reference picked earlier or loaded from the feature.
        planar_conehead(true);
    }
}

logical filter(UI_STEPS_data_p engine, tag_t object) {
    const PTRN_data_t& d = data();
    const int step = UI_STEPS_ask_step(engine);
    if (editing()) {
        // While editing, an object must pass the time stamp check against the feature at every
        // step; seed and boundary faces must pass a second check as well.
        if (!MODL_check_eid_time_stamp(d.feature, object, 0)) return false;
        if ((step == REGION_SEED_STEP || step == REGION_BOUNDARY_STEP) && !DFO_util_eid_allowed_for_frec(object, d.feature))
            return false;
    }
    // The step's mask admits faces of any shape, so a curved face is turned away only here.
    if (step == kPlanarStep) return DFO_util_is_planar_object(object);
    return true;
}

void object_picked(UI_STEPS_data_p engine, tag_t object) {
    PTRN_data_t& d = data();
    // Only the reference steps store the object here. Seed and boundary faces reach the region
    // through selection_changed.
    switch (UI_STEPS_ask_step(engine)) {
    case kXAxisStep: d.x_reference = object; break;
    case kYAxisStep: d.y_reference = object; break;
    case kPlanarStep:
        // The old marker has to go before the reference is overwritten, since planar_conehead
        // knows only the current one.
        if (d.planar_reference != NULL_TAG && d.planar_reference != object) DFO_util_erase_conehead(d.planar_reference);
        d.planar_reference = object;
        break;
    default: break;
    }
}

void selection_changed(UI_STEPS_data_p engine, SEL_list_p, SEL_list_p) {
    const int step = UI_STEPS_ask_step(engine);
    if (step == REGION_SEED_STEP || step == REGION_BOUNDARY_STEP) region_selection_changed(module().region, engine);
}

// An edit may always be confirmed. A create needs a seed face first, then the references of its
// type: a rectangular pattern with X but no Y is still refused.
logical ok_allowed(UI_STEPS_data_p, int* step, int*, const char**, int*) {
    const PTRN_data_t& d = data();
    if (editing()) return true;
    if (d.region.seeds.count <= 0) {
        // Names the seed step as the one lacking input; for a missing reference the outputs are
        // left untouched.
        if (step) *step = 0;
        return false;
    }
    switch (d.type) {
    case PTRN_RECTANGULAR: return d.x_reference != NULL_TAG && d.y_reference != NULL_TAG;
    case PTRN_CIRCULAR: return d.x_reference != NULL_TAG;
    case PTRN_REFLECTION: return d.planar_reference != NULL_TAG;
    default: return true;
    }
}

// run keeps the returned table in a local until the engine has finished, because the engine is
// given its address.
UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = release;
    f.step_sensitivity_cb = step_sensitive;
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
    PtrnModule& m = module();
    // The region code works on this copy, so the shared PTRN_selection_steps table stays unchanged
    // for later runs.
    UI_STEPS_sel_step_s steps[kStepCount];
    std::copy(std::begin(PTRN_selection_steps), std::end(PTRN_selection_steps), steps);
    m.region.copy_steps(steps);
    int status = UI_STEPS_setup_steps(engine, REGION_SEED_STEP, steps, kStepCount, nullptr, "pattern_steps.zbm",
                                      &kFilters[0], 1, &kFilters[1], 1, &kFilters[2], 1, &kFilters[3], 1,
                                      &kFilters[4], 1);
    // Each later call runs only while status is 0, so the first failure is what the caller gets.
    if (status == 0) status = UI_STEPS_setup_appl_actions(engine, nullptr, 0);
    for (int step : {kXAxisStep, kYAxisStep})
        if (status == 0)
            status = UI_STEPS_opt_set_dirr_options(engine, step, std::size(kDirectionMethods), kDirectionMethods,
                                                   &m.direction);
    if (status == 0) status = UI_STEPS_opt_set_item_offset(engine, kEngineItemOffset);
    return status;
}

// Editing: the feature's region and references are the steps' objects.
void load_saved_selections(UI_STEPS_data_p engine) {
    const PTRN_data_t& d = data();
    region_load_saved(module().region, engine);
    const struct {
        int step;
        tag_t object;
    } references[] = {{kPlanarStep, d.planar_reference}, {kXAxisStep, d.x_reference}, {kYAxisStep, d.y_reference}};
    // References the feature does not have are skipped, so their steps start empty.
    for (const auto& r : references)
        if (r.object != NULL_TAG) UI_STEPS_set_selected_array(engine, r.step, &r.object, 1);
}

void init_direction_options() {
    PtrnModule& m = module();
    // Must come first, as the settings below override the defaults it puts in. It runs for every
    // run, so nothing from the previous one carries over.
    UI_DIRR_init_options(&m.direction);
    m.direction.method_count = static_cast<int>(std::size(kDirectionMethods));
    std::copy(std::begin(kDirectionMethods), std::end(kDirectionMethods), m.direction.methods);
    m.direction.client_data = &m.data;
    m.direction.reverse_allowed = 1;
    m.direction.method = 0;
}

// The response stays 0 if reading the data or setting up the engine fails, and becomes Cancel if
// the expression fields are not available. Otherwise it comes from the engine's run.
void run(Norvik::UIFW_Component* component, int mode, Norvik::FEATURE_RECORD* feature, int* response) {
    PtrnModule& m = module();
    *response = 0;
    brevel::HelpContext help("DSN_pattern_face", brevel::HelpContext::primary);
    // The values are typed into the host's expression fields.
    if (!brevel::expression_field_available("ptrn_ui", __LINE__)) {
        *response = UI_STEPS_CANCEL;
        return;
    }
    init_direction_options();
    // Set before the engine runs, because build_items asks this component for the field handles.
    m.data.component = component;
    if (mode == UI_STEPS_CREATE) {
        for (int t = 0; t < PTRN_TEXT_COUNT; ++t)
            STR_snprintf(m.data.texts[t], PTRN_TEXT_SIZE, "%s", m.texts_saved ? m.saved_texts[t] : kDefaultTexts[t]);
    }
    try {
        PTRN_data_init_data(feature, mode, &m.data);
    } catch (const Norvik::Error::Exception& e) {
        CMERR_print_error(e.askCode());
        return;
    }
    // Follows PTRN_data_init_data, so the remembered choice holds whatever that call writes to the
    // record.
    m.data.confirm_upon_apply = m.confirm_upon_apply;
    m.region.start(region_row(), &m.data.region, mode, feature);
    // Locals are destroyed in reverse order: remember first, then steps, then this guard. The
    // typed texts are therefore saved before any guard releases the run's data.
    auto unreleased = region_unreleased_guard<region_state, release>();
    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup steps([] { release(nullptr); });
    UI_STEPS_data_p& engine = steps.engine;
    int status = UI_STEPS_init_ui_data(mode, "Pattern Face", kItemCount, kFilterLabels, kStepCount, &functions,
                                       "Pattern faces ...", m.data.confirm_upon_apply, &m.data, &engine);
    if (status == 0) status = setup(engine);
    // The guards above clean up. remember does not exist yet, so a failed setup leaves the saved
    // texts and choices as they were.
    if (status != 0) return;
    if (mode == UI_STEPS_EDIT) load_saved_selections(engine);
    const logical preselection = SEL_ask_preselection_mode();
    // Runs on every way out from here, exceptions included, and puts back the preselection mode
    // read just before the dialog started.
    brevel::ScopeExit remember([&m, mode, preselection] {
        if (mode == UI_STEPS_CREATE) {
            // Copies the whole array, which relies on saved_texts and the record's texts having
            // the same dimensions.
            std::memcpy(m.saved_texts, m.data.texts, sizeof m.saved_texts);
            for (auto& text : m.saved_texts) text[PTRN_TEXT_SIZE - 1] = '\0';
        }
        m.texts_saved = mode == UI_STEPS_CREATE;
        m.confirm_upon_apply = m.data.confirm_upon_apply;
        SEL_set_preselection_mode(preselection);
    });
    *response = UI_STEPS_run_application(steps.run());
}

}  // namespace

void PTRN_ui_create1(Norvik::UICOMP_ptrn* component, Norvik::FEATURE_RECORD* feature, int* response) {
    int ignored = 0;
    // A null feature means create. A null response is replaced by a local, so run can write to it
    // unconditionally.
    run(component, feature ? UI_STEPS_EDIT : UI_STEPS_CREATE, feature, response ? response : &ignored);
}

// Always edits, so a feature is needed. The return value is 0 whatever happens; the outcome is in
// response alone.
int PTRN_ui_edit(Norvik::UICOMP_iset* component, Norvik::FEATURE_RECORD* feature, int* response) {
    int ignored = 0;
    run(component, UI_STEPS_EDIT, feature, response ? response : &ignored);
    return 0;
}
