// Local Scale dialog on the host's selection-step engine: the three region
// steps, then the reference point, axis or coordinate system the scale type
// needs, and the factor fields of that type.
#include "hxdialog/mt_components.h"
#include "sheet_editing/lscale_ui.h"

#include <iterator>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/om_class.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_preselection.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxgeom/smart_object.h"
#include "hxmodel/modl_query.h"
#include "hxuihelp/ui_dirr.h"
#include "hxuihelp/ui_point.h"
#include "hxuihelp/xform.h"
#include "sheet_editing/region_steps.h"

namespace {
constexpr const char* kBlank = "           ";  // eleven blanks
// One more than the last index in Item, kResetItem (24). A new item needs both changed together.
constexpr int kItemCount = 25;
// Where the engine's own items start in the dialog's item array. Item names nothing from 2 to 8
// for that reason, and setup passes the same offset to the engine.
constexpr int kEngineItemOffset = 2;
// Links two places: the CSYS button ends the event loop with this code, and the action table in
// setup ties the code to construct_csys.
constexpr int kCsysAction = 9;

// Values are positions in the step, label and filter arrays. 0 to 2 are the region steps of
// kRegion, so the reference steps start at 3.
enum Step { kPointStep = 3, kAxisStep = 4, kCsysStep = 5, kStepCount = 6 };

// Values index the engine's item array. The factor table must stay one unbroken run from
// kUniformItem to kZItem, because item_visible and kTypeRules work with ranges.
enum Item {
    kTypeItem = 0,
    kSeparatorItem = 1,
    kCsysButtonItem = 9,
    kFactorsLabelItem = 10,
    kFrameBeginItem = 11,
    kUniformItem = 12,
    kSpacerItem1 = 13,
    kSpacerItem2 = 14,
    kSpacerItem3 = 15,
    kAlongAxisItem = 16,
    kOtherDirectionsItem = 17,
    kSpacerItem4 = 18,
    kXItem = 19,
    kYItem = 20,
    kZItem = 21,
    kFrameEndItem = 22,
    kPreviewItem = 23,
    kResetItem = 24,
};

// The factor fields, in the order of the component's expression handles.
struct FactorField {
    int item;
    const char* label;
    // Index into the factors of LSCALE_data_t, separate from the row's own position in the table.
    LSCALE_factor_t factor;
};
// Handles are matched by row position but texts by the factor member, so reordering the rows would
// attach handles to the wrong fields.
constexpr FactorField kFactorFields[] = {
    {kUniformItem, "Uniform", LSCALE_FACTOR_UNIFORM},
    {kAlongAxisItem, "Along Axis", LSCALE_FACTOR_ALONG_AXIS},
    {kOtherDirectionsItem, "Other Directions", LSCALE_FACTOR_OTHER_DIRECTIONS},
    {kXItem, "X Direction", LSCALE_FACTOR_X},
    {kYItem, "Y Direction", LSCALE_FACTOR_Y},
    {kZItem, "Z Direction", LSCALE_FACTOR_Z},
};

// Per type: the steps it cannot use and the first and last factor-table
// item it shows (the rest of the table is hidden).
struct TypeRule {
    int type;
    // -1 fills an unused slot; it equals no step.
    int off_steps[2];
    int first_shown, last_shown;
};
// Uniform shows items 12 to 15, Axisymmetric 16 and 17, General 19 to 21. Item 18 lies in no range
// and so stays hidden for these three types.
constexpr TypeRule kTypeRules[] = {
    {LSCALE_UNIFORM, {kAxisStep, kCsysStep}, kUniformItem, kSpacerItem3},
    {LSCALE_AXISYMMETRIC, {kCsysStep, -1}, kAlongAxisItem, kOtherDirectionsItem},
    {LSCALE_GENERAL, {kPointStep, kAxisStep}, kXItem, kZItem},
};

const char* const kFilterLabels[kStepCount] = {"Seed Face", "Boundary Faces", "No Blend Faces", "Point", "Axis", "CSYS"};
// Indexed by Step, like kFilterLabels; setup passes the entries one by one in that order.
const UI_STEPS_sel_filter_s kFilters[kStepCount] = {
    {"Seed Face", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Boundary Faces", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"No Blend Faces", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Point", UI_STEPS_MASK_POINT_DIALOG, nullptr, nullptr},
    {"Axis", UI_STEPS_MASK_DIRECTION_DIALOG, nullptr, nullptr},
    {"CSYS", UI_STEPS_MASK_NONE, nullptr, nullptr},
};
// Copied in this order onto the slots from kPointStep, so the rows must follow the order point,
// axis, CSYS.
const UI_STEPS_sel_step_s kReferenceSteps[] = {
    {"Reference Point", "Define a reference point or use default", "Point", 0x88, nullptr},
    {"Reference axis", "Select a reference axis/vector or use default", "Axis", 0x88, nullptr},
    {"Reference CSYS", "Select a reference CSYS or use default", "CSYS", 0x88, nullptr},
};
const RegionDialog kRegion = {
    3,
    {{"Seed Face", "Select seed face", "Seed Face", 0x81, nullptr},
     {"Boundary Face", "Select boundary faces", "Boundary Faces", 0x41, nullptr},
     {"Non Blend Face", "Select highlighted faces which are not blends", "No Blend Faces", 0x441, nullptr}},
    0x81,
    0x01,
    kPreviewItem,
    "Preview Scale Region",
    kResetItem,
    false,
};

constexpr int kPointMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15};
constexpr int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 19};

// The run's record and what the command keeps while the library is loaded.
struct LscaleModule {
    // Outlives each run. The constructor options keep a pointer to it as filter data, so it must
    // not move.
    LSCALE_data_t data{};
    RegionSteps region;
    // The user's choice carried from one run to the next: run copies it into the data before the
    // dialog and back afterwards.
    char confirm_upon_apply = 0;
    // Chosen by run before the engine exists and read by setup.
    int first_step = REGION_SEED_STEP;
    UI_POINT_options_s point{};
    UI_DIRR_options_s direction{};
};

LscaleModule& module() {
    // Built on the first call; callbacks without client data reach the same record through here.
    static LscaleModule m;
    return m;
}

// A plain function because it serves as a template argument: RegionCallbacks and the release guard
// find the region state through it.
RegionSteps& region_state() { return module().region; }
using Region = RegionCallbacks<region_state>;

LSCALE_data_t& data() { return module().data; }
bool editing() { return data().mode == UI_STEPS_EDIT; }

const TypeRule* rule_of(int type) {
    for (const TypeRule& r : kTypeRules)
        if (r.type == type) return &r;
    // Null means a type without a rule; callers then leave every step enabled and every item
    // visible.
    return nullptr;
}

// The object filter of the point, direction and coordinate-system
// constructors: when editing, nothing newer than the feature.
int reference_filter(tag_t object, void* client) {
    // The client must be the LSCALE_data_t: init_constructor_options registers it as filter data
    // and construct_csys passes it directly.
    const auto* d = static_cast<const LSCALE_data_t*>(client);
    if (d->mode != UI_STEPS_EDIT) return 1;
    return MODL_check_eid_time_stamp(d->feature, object, 1) ? 1 : 0;
}

int apply(UI_STEPS_data_p) {
    // The host's code goes back to the engine, which rolls the apply back and
    // shows it: a refused factor must not look like a made feature.
    return editing() ? LSCALE_edit(&data()) : LSCALE_create(&data());
}

int end_loop_with_csys_action(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // Only ends the loop. The constructor is not called from inside the button's callback but is
    // tied to this code as an engine action.
    mtEndEventLoop(dialog, kCsysAction);
    return 0;
}

int type_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    LSCALE_data_t& d = data();
    // The type is stored before the engine is called, since the step and item callbacks look up
    // their rule by it. A null value keeps the current type.
    if (value) d.type = value->integer;
    int step = REGION_SEED_STEP;
    // Creating starts over at the seed face. Editing goes to the first reference step the type can
    // use: 5 for General, 3 for the other two, whose rules leave the point step on.
    if (editing()) step = d.type == LSCALE_GENERAL ? kCsysStep : kPointStep;
    UI_STEPS_set_step(engine, step);
    UI_STEPS_control_menu(engine);
    return 0;
}

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // Fewer items than kItemCount would make the indexing below run past the array, so the build
    // fails with 1.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    LSCALE_data_t& d = data();
    UI_STEPS_set_dialog_id(engine, editing() ? 5542 : 5541);
    // The engine's own block, starting at index 2, is skipped so that its items are left as the
    // engine set them.
    for (int i = 0; i < kItemCount; ++i)
        if (i < kEngineItemOffset || i >= kEngineItemOffset + UI_STEPS_ENGINE_ITEMS) MT_initialize_item(&items[i]);
    static const char* const types[] = {"Uniform", "Axisymmetric", "General"};
    static const char* const bitmaps[] = {"scaleuniform", "scaleaxisymmetric", "scalenonuniform"};
    // An untyped argument list: each item kind fixes which arguments follow it, and the closing 0
    // ends the list. A missing or extra argument is not caught by the compiler.
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kTypeItem], &d.type, "Type", 3, types, bitmaps, MT_SEPARATOR_ITEM,
                 &items[kSeparatorItem], MT_BUTTON_ITEM, &items[kCsysButtonItem], "CSYS Method", nullptr,
                 MT_LABEL_ITEM, &items[kFactorsLabelItem], "Scale Factors", MT_FRAME_BEGIN_ITEM,
                 &items[kFrameBeginItem], 0, MT_LABEL_ITEM, &items[kSpacerItem1], kBlank, MT_LABEL_ITEM,
                 &items[kSpacerItem2], kBlank, MT_LABEL_ITEM, &items[kSpacerItem3], kBlank, MT_LABEL_ITEM,
                 &items[kSpacerItem4], kBlank, MT_FRAME_END_ITEM, &items[kFrameEndItem], MT_BUTTON_ITEM,
                 &items[kPreviewItem], kRegion.preview_label, nullptr, MT_BUTTON_ITEM, &items[kResetItem], "Reset",
                 nullptr, 0);
    // Without a component the handles stay null, and the fields are still built.
    void* handles[LSCALE_FACTOR_COUNT] = {};
    if (d.component) d.component->AskExpressionHandles(LSCALE_FACTOR_COUNT, handles);
    const int expression_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    for (int f = 0; f < LSCALE_FACTOR_COUNT; ++f) {
        const FactorField& field = kFactorFields[f];
        // The field gets the text buffer inside the module's data, so the buffer must last as long
        // as the dialog.
        mtVaAddItems(expression_kind, &items[field.item], d.factors[field.factor], LSCALE_TEXT_SIZE, field.label, 0);
        items[field.item].application_data = handles[f];
    }
    // The type, preview and reset callbacks receive the engine as client data. The CSYS button
    // gets the data record instead, which its callback ignores.
    void* client = engine;
    mtVaAddExtendedAttributes(-2, 1, &items[kTypeItem], 5, MT_REASON_VALUE_CHANGED, type_changed, client, 0, 0,
                              1, &items[kCsysButtonItem], 9, 2, 9, 3, 3, 0, 5, MT_REASON_ACTIVATE,
                              end_loop_with_csys_action, static_cast<void*>(&d), 0, 0,
                              1, &items[kPreviewItem], 2, 1, 5, MT_REASON_ACTIVATE, Region::preview, client, 0, 0,
                              1, &items[kResetItem], 5, MT_REASON_ACTIVATE, Region::reset, client, 0, 0, 0);
    // These three are the first shown items of the ranges in kTypeRules, so for each type the top
    // field is the one tied to the frame's begin item. The loop after it covers the remaining
    // fields.
    for (int item : {kUniformItem, kAlongAxisItem, kXItem})
        mtVaAddExtendedAttributes(-2, 1, &items[item], 8, 1, kFrameBeginItem, 9, 2, 9, 3, 2,
                                  item == kUniformItem ? 1 : 0, 0, 0);
    for (int item : {kOtherDirectionsItem, kYItem, kZItem}) mtVaAddExtendedAttributes(-2, 1, &items[item], 2, 0, 0, 0);
    return 0;
}

void release(void*) {
    // Clears only the region and the feature pointers. The reference tags and the confirm flag
    // survive, and run still reads them after the dialog has ended.
    region_release(module().region);
    data().feature = nullptr;
    data().second_feature = nullptr;
}

logical step_sensitive(UI_STEPS_data_p, int step) {
    const TypeRule* rule = rule_of(data().type);
    // For General, steps 3 and 4 are off and 5 is on. The region steps 0 to 2 appear in no rule
    // and so are always on.
    return rule == nullptr || (step != rule->off_steps[0] && step != rule->off_steps[1]);
}

logical item_sensitive(UI_STEPS_data_p engine, int item) {
    return item != kCsysButtonItem || UI_STEPS_ask_step(engine) == kCsysStep;
}

logical item_visible(UI_STEPS_data_p, int item) {
    const TypeRule* rule = rule_of(data().type);
    // Items outside the factor table, such as the type choice or Reset, do not depend on the type.
    if (rule == nullptr || item < kUniformItem || item > kZItem) return true;
    // For Axisymmetric this keeps 16 and 17 and hides 12 to 15 and 18 to 21.
    return item >= rule->first_shown && item <= rule->last_shown;
}

void object_picked(UI_STEPS_data_p engine, tag_t object) {
    LSCALE_data_t& d = data();
    // Stores the pick under the current step. Picks in the region steps fall to the default and
    // change no reference here.
    switch (UI_STEPS_ask_step(engine)) {
    case kPointStep: d.reference_point = object; break;
    case kAxisStep: d.reference_axis = object; break;
    case kCsysStep: d.reference_csys = object; break;
    default: break;
    }
}

bool has_reference(const LSCALE_data_t& d) {
    switch (d.type) {
    case LSCALE_UNIFORM: return d.reference_point != NULL_TAG;
    case LSCALE_AXISYMMETRIC: return d.reference_point != NULL_TAG && d.reference_axis != NULL_TAG;
    case LSCALE_GENERAL: return d.reference_csys != NULL_TAG;
    // A type without a rule has no reference to wait for.
    default: return true;
    }
}

logical ok_allowed(UI_STEPS_data_p, int* step, int*, const char**, int*) {
    const LSCALE_data_t& d = data();
    // An existing feature already has its region and references, so editing never holds OK back.
    if (editing()) return true;
    if (d.region.seeds.count <= 0) {
        // Names the seed step as the one still to be filled; the pointer may be null.
        if (step) *step = 0;
        return false;
    }
    return has_reference(d);
}

int construct_csys(UI_STEPS_data_p engine) {
    LSCALE_data_t& d = data();
    // The options start from their defaults on each press of the button, while csys_data is passed
    // in as it stands.
    UI_XFORM_init_options(&d.csys_options);
    d.csys_options.csys_option = 1;
    tag_t csys = NULL_TAG;
    int response = 0;
    UI_XFORM_construct(reference_filter, &d, &d.csys_data, &d.csys_options, &csys, &response);
    // With any other response the earlier reference CSYS stays in place.
    if (response == UI_XFORM_CONSTRUCTED) {
        d.reference_csys = csys;
        // Gives the engine the same object, so that the step's selection and the data agree.
        UI_STEPS_set_selected_array(engine, kCsysStep, &csys, 1);
    }
    return response;
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = release;
    f.step_sensitivity_cb = step_sensitive;
    f.item_sensitivity_cb = item_sensitive;
    // Comes before the three assignments below, so those hold even if fill sets the same members.
    Region::fill(f);
    f.select_cb = object_picked;
    f.ok_sensitivity_cb = ok_allowed;
    f.item_visibility_cb = item_visible;
    return f;
}

int first_step_of(Norvik::FEATURE_RECORD* feature) {
    if (feature == nullptr) return REGION_SEED_STEP;
    // Reads the feature's parameters rather than the data's type, because run calls this before
    // LSCALE_load_data. Classes derived from the non-uniform one count too; missing parameters
    // lead to the point step.
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (parms && OM_IsSubClass(parms->ClassId(), Norvik::DFO_NON_UNI_LSCALE_PARMSClassId)) return kCsysStep;
    return kPointStep;
}

void init_constructor_options() {
    LscaleModule& m = module();
    UI_POINT_init_options(&m.point);
    m.point.filter = reference_filter;
    m.point.filter_data = &m.data;
    // Both flags are switched on: the assignment runs from right to left.
    m.point.inference = m.point.associative = 1;
    UI_DIRR_init_options(&m.direction);
    m.direction.filter = reference_filter;
    m.direction.filter_data = &m.data;
    m.direction.reverse_allowed = 1;
    // Must come last for the point options: the direction constructor takes them over here, filter
    // included, and would miss anything set on m.point later.
    m.direction.point_options = m.point;
}

void show_smart_object(tag_t object) {
    // The option is changed before the regeneration, which then draws the object with it.
    SO_set_visibility_option(object, 1);
    DSS_REGEN_regen_object(object);
}

void hide_smart_object(tag_t object) {
    // Ordinary geometry the user picked as a reference is not a smart object and keeps its
    // display.
    if (object == NULL_TAG || !SO_is_so(object)) return;
    SO_set_visibility_option(object, 0);
    ds0316(object);
}

// Editing: the feature's region and its reference objects are the steps'
// objects. Answers the point shown, to hide it again after OK.
tag_t load_saved_selections(UI_STEPS_data_p engine) {
    LSCALE_data_t& d = data();
    // Restores the selections of steps 0 to 2; the reference steps follow below.
    region_load_saved(module().region, engine);
    tag_t shown_point = NULL_TAG;
    if (d.reference_point != NULL_TAG && SO_is_so(d.reference_point)) {
        show_smart_object(d.reference_point);
        UI_STEPS_set_selected_array(engine, kPointStep, &d.reference_point, 1);
        // Remembered separately because a new pick in the point step overwrites d.reference_point.
        shown_point = d.reference_point;
    }
    // The axis becomes the step's selection without a change to its visibility, unlike the point
    // and the CSYS.
    if (d.reference_axis != NULL_TAG && SO_is_so(d.reference_axis))
        UI_STEPS_set_selected_array(engine, kAxisStep, &d.reference_axis, 1);
    if (d.reference_csys != NULL_TAG && SO_is_so(d.reference_csys)) {
        show_smart_object(d.reference_csys);
        UI_STEPS_set_selected_array(engine, kCsysStep, &d.reference_csys, 1);
    }
    return shown_point;
}

int setup(UI_STEPS_data_p engine, int mode) {
    LscaleModule& m = module();
    UI_STEPS_sel_step_s steps[kStepCount];
    // Fills the region steps first; the three reference steps then take slots 3 to 5, which
    // completes kStepCount.
    m.region.copy_steps(steps);
    std::copy(std::begin(kReferenceSteps), std::end(kReferenceSteps), steps + kPointStep);
    // Static, so the table stays valid after setup returns, while the engine runs.
    static const UI_STEPS_appl_action_s actions[] = {{kCsysAction, nullptr, construct_csys}};
    int status = UI_STEPS_setup_steps(engine, m.first_step, steps, kStepCount, nullptr, "local_scale_steps.zbm",
                                      &kFilters[0], 1, &kFilters[1], 1, &kFilters[2], 1, &kFilters[3], 1,
                                      &kFilters[4], 1, &kFilters[5], 1);
    // From here each call runs only if the earlier ones returned 0, and the first failing status
    // is the one returned.
    if (status == 0) status = UI_STEPS_setup_appl_actions(engine, actions, 1);
    if (status == 0)
        status = UI_STEPS_opt_set_point_options(engine, kPointStep, std::size(kPointMethods), kPointMethods, &m.point);
    if (status == 0)
        status = UI_STEPS_opt_set_dirr_options(engine, kAxisStep, std::size(kDirectionMethods), kDirectionMethods,
                                               &m.direction);
    // Must be the offset that build_items skips, or the dialog's items and the engine's would
    // overlap.
    if (status == 0) status = UI_STEPS_opt_set_item_offset(engine, kEngineItemOffset);
    (void)mode;
    return status;
}

int run(Norvik::UICOMP_lscale* component, int mode, const char* title, Norvik::FEATURE_RECORD* feature,
        int* response) {
    // Returns 0 on every path; the outcome is told only by *response, which stays 0 when loading
    // or setup fails.
    LscaleModule& m = module();
    *response = 0;
    brevel::HelpContext help("DSN_local_scale_feature", brevel::HelpContext::primary);
    // The factors are typed into the host's expression fields.
    if (!brevel::expression_field_available("lscale_ui", __LINE__)) {
        *response = UI_STEPS_CANCEL;
        return 0;
    }
    m.first_step = mode == UI_STEPS_EDIT ? first_step_of(feature) : REGION_SEED_STEP;
    init_constructor_options();
    try {
        LSCALE_load_data(feature, mode, &m.data);
    } catch (const Norvik::Error::Exception& e) {
        // The load error is shown to the user and the dialog is not opened.
        CMERR_print_error(e.askCode());
        return 0;
    }
    // Set after the load, which is handed the whole record and could otherwise overwrite these two
    // members.
    m.data.confirm_upon_apply = m.confirm_upon_apply;
    m.data.component = component;
    m.region.start(kRegion, &m.data.region, mode, feature);
    // Declared before steps, so it is destroyed after it and acts last on every later return.
    auto unreleased = region_unreleased_guard<region_state, release>();
    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup steps([] { release(nullptr); });
    int status = UI_STEPS_init_ui_data(mode, title, kItemCount, kFilterLabels, kStepCount, &functions,
                                       "Creating Local Scale ...", m.data.confirm_upon_apply, &m.data, &steps.engine);
    if (status == 0) status = setup(steps.engine, mode);
    if (status != 0) return 0;
    // Needs the steps that setup has just defined, since it hands each of them its selection.
    const tag_t shown_point = mode == UI_STEPS_EDIT ? load_saved_selections(steps.engine) : NULL_TAG;
    // Read before the dialog runs so that the user's mode can be put back afterwards.
    const logical preselection = SEL_ask_preselection_mode();
    {
        // The inner block makes the restore run as soon as the dialog ends, even by an exception,
        // and before the hiding below.
        brevel::ScopeExit restore([&m, preselection] {
            m.confirm_upon_apply = m.data.confirm_upon_apply;
            SEL_set_preselection_mode(preselection);
        });
        *response = UI_STEPS_run_application(steps.run());
    }
    if (*response == UI_STEPS_OK && mode == UI_STEPS_EDIT) {
        hide_smart_object(m.data.reference_point);
        // If the user replaced point P1 by P2, the line above hides P2 and this one P1. With an
        // unchanged point the test avoids hiding it twice.
        if (shown_point != NULL_TAG && shown_point != m.data.reference_point) hide_smart_object(shown_point);
        hide_smart_object(m.data.reference_csys);
    }
    return 0;
}

}  // namespace

int LSCALE_ui_create(Norvik::UICOMP_lscale* component, int* response) {
    int ignored = 0;
    // A caller may pass null for the response; run always needs a place to write, so a local takes
    // it.
    return run(component, UI_STEPS_CREATE, "Local Scale", nullptr, response ? response : &ignored);
}

int LSCALE_ui_edit(Norvik::UICOMP_lscale* component, Norvik::FEATURE_RECORD* feature, int* response) {
    int ignored = 0;
    // As in LSCALE_ui_create, a null response is allowed. The feature decides the opening step and
    // supplies the data to load.
    return run(component, UI_STEPS_EDIT, "Edit Local Scale", feature, response ? response : &ignored);
}
