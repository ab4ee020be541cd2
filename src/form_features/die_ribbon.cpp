// Ribbon Builder. New ribbons share one data record per load, reset by each
// start of the create entry; an edit loads a record on the stack from the
// feature's parameters and gives it back to them. A cone at the profile's
// first point shows the side the ribbon is offset to.
#include "form_features/die_ribbon.h"

#include <cstring>
#include <iterator>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_temp.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/optcrv.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/cmp_rt.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/help.h"
#include "hxuihelp/ui_dirr.h"

namespace {

constexpr const char* kCommand = "Norvik::ModlSurfaceUI::Ribbon";
constexpr int kItemCount = 13;
enum Step { kProfileStep = 0, kViewStep = 1 };
enum Item { kOffsetItem = 7, kAngleItem = 8, kRadiusItem = 9, kSwitchSideItem = 10, kDistanceToleranceItem = 11,
            kAngleToleranceItem = 12 };
constexpr int kGetFeatureAction = -999;
constexpr unsigned char kNewRibbonFlags = 0xe0;
constexpr unsigned char kEditRibbonFlags = 0xc0;

const char* const kLabels[] = {"Any", "Curve", "Edge", "Face", "Sketch", "##031String", "Datum Axis", "Vector"};
const UI_STEPS_sel_filter_s kProfileFilters[] = {
    {"Any", 582, nullptr, nullptr},    {"Curve", 64, nullptr, nullptr},    {"Edge", 68, nullptr, nullptr},
    {"Face", 66, nullptr, nullptr},    {"Sketch", 512, nullptr, nullptr}, {"##031String", 64, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kViewFilters[] = {{"Datum Axis", 1024, nullptr, nullptr},
                                              {"Vector", 32768, nullptr, nullptr}};
const UI_STEPS_sel_step_s kSteps[] = {
    {"Profile to Offset", "Select the profile defining the shape of the ribbon sheet", "Any", 129, nullptr},
    {"Offset View", "Select the direction to view offset in", "Vector", 8, nullptr}};
const int kDirectionMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19};
const CMP_RT_step_s kStringSteps[] = {{kProfileStep, 0, 0}};

// What the builder keeps while the library is loaded: the data of new
// ribbons, the confirm choice, the direction options and the side cone.
struct RibbonModule {
    DIE_TRMSTL_s new_ribbon{};
    bool new_ribbon_initialised = false;
    bool confirm_read = false;
    bool confirm = false;
    UI_DIRR_options_s directions{};
    int indicator_label = 0;
};

RibbonModule& module() {
    static RibbonModule m;
    return m;
}

using EngineLink = brevel::StepsEngineLink<CMP_RT_ui_data_s>;

CMP_RT_ui_data_s* ui_of(void* appl) { return &EngineLink::record(appl); }
DIE_TRMSTL_s& data_of(CMP_RT_ui_data_s* ui) { return *static_cast<DIE_TRMSTL_s*>(CMP_RT_ui_ask_appl_data(ui)); }
DIE_TRMSTL_s& data_of(UI_STEPS_data_p engine) { return data_of(ui_of(UI_STEPS_ask_appl_data(engine))); }
bool creating(UI_STEPS_data_p engine) { return UI_STEPS_ask_mode(engine) == UI_STEPS_CREATE; }

// The object the view step holds, NULL_TAG for none.
tag_t view_object(UI_STEPS_data_p engine) {
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, kViewStep, &objects, &count);
    const tag_t object = count > 0 && objects != nullptr ? objects[0] : NULL_TAG;
    SM_free(objects);
    return object;
}

int apply(UI_STEPS_data_p engine) {
    DIE_TRMSTL_s& data = data_of(engine);
    data.view_direction = view_object(engine);
    int status = 0;
    if (!creating(engine)) {
        status = DIEENG_update_frec(data.feature, &data);
        if (status == 0) {
            UPDATE_log_object_to_update(data.feature->Tag());
            return 0;
        }
    } else {
        data.ribbon_tool.distance_tolerance = srfc1.distance_tolerance;
        data.ribbon_tool.angle_tolerance = srfc1.angle_tolerance;
        Norvik::FEATURE_RECORD* feature = nullptr;
        status = DIEENG_create_frec(Norvik::DIE_TRMSTL_PARMSClassId, &data, 0, &feature);
        if (status == 0) return 0;
    }
    CMP_RT_reset_snapshots(&data.ribbon_tool, data.feature);
    return status;
}

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    DIE_TRMSTL_s& data = data_of(engine);
    const bool create = creating(engine);
    UI_STEPS_set_dialog_id(engine, create ? 7508 : 7509);
    for (int i = UI_STEPS_ENGINE_ITEMS; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    const int expression = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    mtVaAddItems(expression, &items[kOffsetItem], data.offset_distance, DIE_TRMSTL_TEXT_SIZE, "Offset Distance",
                 expression, &items[kAngleItem], data.angle, DIE_TRMSTL_TEXT_SIZE, "Angle", expression,
                 &items[kRadiusItem], data.minimum_radius, DIE_TRMSTL_TEXT_SIZE, "Minimum Radius", 0);
    void* blocks[3] = {};
    if (data.component) data.component->AskExpressionHandles(3, blocks);
    for (int i = 0; i < 3; ++i) items[kOffsetItem + i].application_data = blocks[i];
    mtVaAddItems(MT_BUTTON_ITEM, &items[kSwitchSideItem], "Switch Offset Side", nullptr, MT_REAL_ITEM,
                 &items[kDistanceToleranceItem], &data.ribbon_tool.distance_tolerance, "Dist Tolerance",
                 MT_REAL_ITEM, &items[kAngleToleranceItem], &data.ribbon_tool.angle_tolerance, "Ang Tolerance", 0);
    // A new ribbon takes the modelling tolerances when it is made.
    if (create)
        mtVaAddExtendedAttributes(-2, 1, &items[kDistanceToleranceItem], 2, 0, 0, 1, &items[kAngleToleranceItem], 2,
                                  0, 0, 0);
    return 0;
}

void erase_side_indicator(UI_STEPS_data_p) {
    RibbonModule& m = module();
    if (m.indicator_label == 0) return;
    DSS_TEMP_delete_by_label({0, -1}, m.indicator_label, true);
    m.indicator_label = 0;
}

// The offset distance as the user typed it, read back from its field;
// false when the text does not evaluate.
bool typed_offset(UI_STEPS_data_p engine, DIE_TRMSTL_s& data, double* offset) {
    if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine)) {
        QJUI_value_cb_s value{};
        if (mtAskItemValue(dialog, kOffsetItem, &value) == 0 && value.text != nullptr) {
            std::strncpy(data.offset_distance, value.text, DIE_TRMSTL_TEXT_SIZE - 1);
            data.offset_distance[DIE_TRMSTL_TEXT_SIZE - 1] = '\0';
        }
    }
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), data.offset_distance, offset) == 0;
}

// The cone at the profile's first point, across the profile as seen along
// the view direction, on the ribbon's side.
void show_side_indicator(UI_STEPS_data_p engine) {
    DIE_TRMSTL_s& data = data_of(engine);
    double point[3] = {}, tangent[3] = {};
    if (CMP_RT_first_point(&data.ribbon_tool, 0, point, tangent) != 0) return;
    double view[3] = {0, 0, -1};
    if (const tag_t object = view_object(engine); object != NULL_TAG) {
        double origin[3] = {}, direction[3] = {};
        if (DIEDES_UTILS__get_pt_and_dir(object, origin, direction) == 0) std::memcpy(view, direction, sizeof view);
    }
    double direction[3] = {};
    bool placed = false;
    double offset = 0;
    if ((data.flags & DIE_TRMSTL_INDICATOR_AT_OFFSET) != 0 && typed_offset(engine, data, &offset)) {
        const double tolerances[2] = {OPTCRV_convert_mm_to_part_units(0.0254), 0.5};
        double at[3] = {}, along[3] = {};
        if (DIE_RIBBON_ask_side_indicator_vector(tolerances, data.side == 1, view, offset, &data.ribbon_tool, at,
                                                 along) == 0) {
            std::memcpy(point, at, sizeof point);
            std::memcpy(direction, along, sizeof direction);
            placed = true;
        }
    }
    if (!placed) DIEDES_UTILS__get_perpendicular(data.side, 0, view, tangent, direction);
    erase_side_indicator(engine);
    RibbonModule& m = module();
    m.indicator_label = DSS_TEMP_new_label();
    DSS_TEMP_display_coneheads(-1, 0, 1, 2, 0.6, 1.0, 0.075, 4, 1, point, direction);
    DSS_TEMP_end_label(m.indicator_label);
}

// The cone is drawn again on the new side at once: the engine shows the
// dialog again after the action without telling the step it changed.
int switch_side(UI_STEPS_data_p engine) {
    DIE_TRMSTL_s& data = data_of(engine);
    data.side = 1 - data.side;
    show_side_indicator(engine);
    return UI_STEPS_OK;
}

// The data cleared for the next ribbon. Safe to run again: strings freed
// already are not freed twice.
void release_data(DIE_TRMSTL_s& data) {
    data.feature = nullptr;
    if (data.ribbon_tool.strings != nullptr && data.ribbon_tool.strings[0].string != NULL_TAG)
        CMP_RT_free(&data.ribbon_tool);
    data.n_profile = data.n_results = 0;
    SM_free(data.profile);
    SM_free(data.results);
    data.profile = data.results = nullptr;
    data.side = 0;
}

// The engine's clean-up after the dialog. It runs inside the engine's own
// clean-up, so it asks the host nothing and only takes back what it holds.
void reset_data(void* appl) {
    CMP_RT_ui_data_s* ui = EngineLink::freeing(appl);  // null: the command is gone and released it
    if (ui != nullptr && ui->appl_data != nullptr) release_data(*static_cast<DIE_TRMSTL_s*>(ui->appl_data));
}

logical profile_filter(UI_STEPS_data_p engine, tag_t object) { return CMP_RT_ui_filter(engine, object, 0); }

void profile_changed(UI_STEPS_data_p engine, SEL_list_p added, SEL_list_p removed) {
    CMP_RT_ui_process_multiple_select(engine, added, removed);
}

UI_STEPS_functions_s dialog_functions() {
    UI_STEPS_functions_s f{};
    f.apply_cb = &apply;
    f.create_dialog_cb = &build_items;
    f.free_data_cb = &reset_data;
    f.exit_step_cb = &erase_side_indicator;
    f.enter_step_cb = &show_side_indicator;
    f.sel_filter_cb = &profile_filter;
    f.multi_select_cb = &profile_changed;
    return f;
}
const UI_STEPS_functions_s kFunctions = dialog_functions();

const UI_STEPS_appl_action_s kActions[] = {{kGetFeatureAction, nullptr, CMP_RT_ui_get_feature},
                                           {kSwitchSideItem, nullptr, switch_side}};

// The direction options start afresh each run; the method last used stays.
void init_direction_options(RibbonModule& m) {
    const std::int32_t method = m.directions.method;
    UI_DIRR_init_options(&m.directions);
    m.directions.method = method;
    m.directions.reverse_allowed = 1;
}

int run_dialog(DIE_TRMSTL_s& data, Norvik::UICOMP_ribbon_builder* component) {
    RibbonModule& m = module();
    // Whatever way the run ends, the cone goes and the data is released.
    brevel::ScopeExit release([&data] {
        erase_side_indicator(nullptr);
        release_data(data);
    });
    // The offset, angle and radius are typed into the host's expression fields.
    if (!brevel::expression_field_available("die_ribbon", __LINE__)) return UI_STEPS_CANCEL;
    void* current = nullptr;
    CMP_RT_ui_data_s ui{&data.ribbon_tool, kStringSteps, 1, &current, data.feature, &data};
    data.component = component;
    m.indicator_label = 0;
    if (!m.confirm_read) {
        m.confirm_read = true;
        cdUIaskConfirmUponApply(&m.confirm);
    }
    init_direction_options(m);
    const bool edit = data.feature != nullptr;
    UI_STEPS_data_p engine = nullptr;
    EngineLink link(ui);
    int code = UI_STEPS_init_ui_data(edit ? UI_STEPS_EDIT : UI_STEPS_CREATE, "Ribbon Builder", kItemCount, kLabels,
                                     static_cast<int>(std::size(kLabels)), &kFunctions, "Creating ribbon sheet",
                                     m.confirm ? 1 : 0, link.data(), &engine);
    if (engine != nullptr) link.held_by_engine();
    if (code != 0 || engine == nullptr) return code;
    code = UI_STEPS_setup_steps(engine, kProfileStep, kSteps, 2, nullptr, "die_ribbon.zbm", kProfileFilters, 6,
                                kViewFilters, 2);
    if (code == 0) code = UI_STEPS_setup_appl_actions(engine, kActions, 2);
    if (code == 0)
        code = UI_STEPS_opt_set_dirr_options(engine, kViewStep, static_cast<int>(std::size(kDirectionMethods)),
                                             kDirectionMethods, &m.directions);
    if (code == 0 && edit && data.view_direction != NULL_TAG)
        code = UI_STEPS_set_selected_array(engine, kViewStep, &data.view_direction, 1);
    if (code == 0) code = UI_STEPS_set_allow_undo(engine, true);
    const bool bound = CMP_RT_ui_init(&ui, engine) == 0;
    brevel::ScopeExit unbind([&ui, bound] {
        if (bound) CMP_RT_ui_term(&ui);
    });
    brevel::HelpContext help("DSN_dieeng_die_ribbon");
    // A run set up is always run: the engine releases its data only there.
    const int result = UI_STEPS_run_application(engine);
    return code != 0 ? code : result;
}

}  // namespace

void DIE_RIBBON_dialog() { UIFW_create_command(kCommand, nullptr, nullptr); }

int DIE_RIBBON_dialog_uifw(Norvik::UICOMP_ribbon_builder* component) {
    RibbonModule& m = module();
    DIE_TRMSTL_s& data = m.new_ribbon;
    if (!m.new_ribbon_initialised) {
        m.new_ribbon_initialised = true;
        DIE_TRMSTL_init_appl_data_common(&data);
    }
    data.ribbon_tool = CMP_RT_s{1, data.profile_string, srfc1.distance_tolerance, srfc1.angle_tolerance};
    data.feature = nullptr;
    data.flags |= kNewRibbonFlags;
    data.view_direction = NULL_TAG;
    data.side = 0;
    data.n_profile = data.n_results = 0;
    SM_free(data.profile);
    SM_free(data.results);
    data.profile = data.results = nullptr;
    if (int status = CMP_RT_init(&data.ribbon_tool); status != 0) return status;
    return run_dialog(data, component);
}

int DIE_RIBBON_edit_uifw(Norvik::FEATURE_RECORD* feature, Norvik::UICOMP_ribbon_builder* component) {
    Norvik::FEATURE_PARMS* feature_parms = FREC_ask_parms_of_frec(feature);
    if (feature_parms == nullptr || !OM_check_ptr_class(feature_parms, Norvik::DIE_TRMSTL_PARMSClassId)) return 2;
    auto* parms = static_cast<Norvik::DIE_TRMSTL_PARMS*>(feature_parms);
    DIE_TRMSTL_s data{};
    data.feature = feature;
    brevel::ScopeExit release([parms, &data] { parms->Free(&data); });
    if (parms->Load(&data) != 0) return 2;
    data.feature = feature;
    data.flags |= kEditRibbonFlags;
    return run_dialog(data, component) == UI_STEPS_CANCEL ? 2 : 3;
}

int DIE_RIBBON_edit(Norvik::FEATURE_RECORD* feature, int* response) {
    const int answer = UIFW_edit_command(kCommand, feature, nullptr);
    if (response) *response = answer;
    if (answer != 2 && feature != nullptr) UPDATE_log_object_to_update(feature->Tag());
    return 0;
}
