// Thicken Sheet dialog: the faces step with its selection intent, the
// target step, the offset, tolerance and boolean items, the direction arrow
// on the face the user picked, the tolerance check before the host builds
// the feature, and the failure data of a construction that failed.
#include "hxdialog/mt_components.h"
#include "sheet_editing/thicken_sheet_ui.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "form_features/thd_dialogs.h"
#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "frame/step_objects.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxsteps/sc_rule.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"

namespace brevel::sheet_editing::thicken {
namespace {

using Dialog = THICKEN_SHEET_dialog_t;

enum Item { kFirstOffsetItem = 7, kFlipItem, kSecondOffsetItem, kToleranceItem, kActionItem, kFailureItem, kItemCount };
enum Step { kFaceStep, kTargetStep };
enum Action { kCreate, kUnite, kSubtract, kIntersect };

constexpr int kFailureResponse = 12;
constexpr int kNoActionResponse = 7;
constexpr int kToleranceError = 672028;
constexpr int kInvalidUnits = 641022;
constexpr int kFaceMask = 0x1000000;  // bit 24: every face the command's filters let through
constexpr const char* kTitle = "##03Thicken";
constexpr const char* const kActionLabels[] = {"Create", "Unite", "Subtract", "Intersect"};

THICKEN_SHEET_s fresh_record() {
    THICKEN_SHEET_s r{};
    std::snprintf(r.first_offset, sizeof r.first_offset, "1.0");
    std::snprintf(r.second_offset, sizeof r.second_offset, "0.0");
    r.tolerance = 0.1;
    return r;
}

// What the process keeps between runs.
struct Remembered {
    THICKEN_SHEET_s create = fresh_record();
    double tolerance = 0.1;
    bool first_create = true;
    int rule = 16;
    bool confirm_read = false;
    bool confirm = false;
    bool failure = false;  // failure data of the last construction can be shown
};

Remembered& remembered() {
    static Remembered kept;
    return kept;
}

// The dialog lives on the command's stack: the engine holds it through a link.
using EngineLink = brevel::StepsEngineLink<Dialog>;

Dialog& dialog_of(UI_STEPS_data_p engine) { return EngineLink::record(UI_STEPS_ask_appl_data(engine)); }
bool editing(const Dialog& d) { return d.feature != nullptr; }
tag_t feature_tag(const Dialog& d) { return d.feature ? d.feature->Tag() : NULL_TAG; }

int top_targets() {
    int solids = 0, targets = 0;
    BREF_ask_num_of_top_targets(CONTEXT_ask_work_part(), &solids, &targets);
    return targets;
}

using brevel::StepObjects;

// The selection-intent rules of a step's selection list, owned.
struct StepRules {
    SC_rule_s* rules = nullptr;
    int count = 0;
    StepRules(UI_STEPS_data_p engine, int step) {
        SEL_list_p list = nullptr;
        if (UI_STEPS_ask_selection_list(engine, step, &list) != 0 || list == nullptr) return;
        brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        if (UI_SC_ask_rules_from_selection_list(list, &count, &rules) != 0) count = 0;
    }
    ~StepRules() { SM_free(rules); }
    StepRules(const StepRules&) = delete;
    StepRules& operator=(const StepRules&) = delete;
};

void free_failed_faces(THICKEN_SHEET_s& r) {
    SM_free(r.failed_faces);
    r.failed_faces = nullptr;
    r.n_failed_faces = 0;
}

// The direction arrow.

void delete_arrow(Dialog& d) {
    if (d.arrow_label == 0) return;
    const int label = d.arrow_label;
    d.arrow_label = 0;
    DSS_TEMP_delete_by_label({0, -1}, label, true);
}

// The point and direction of the arrow face: on the face itself when it
// has a kernel face, else (editing) on the first face of the body the
// edited feature keeps for that face's reference. False for no arrow.
bool arrow_geometry(const Dialog& d, double point[3], double direction[3]) {
    const THICKEN_SHEET_s& r = *d.record;
    if (ES_solid_ask_keldon_tag(r.arrow_face) != NULL_TAG) {
        double mid[3] = {}, normal[3] = {};
        if (em700p(r.arrow_face, r.arrow_point, point) != 1) return false;
        // The stand-in's evaluation gives the foot; its faces are planes, so
        // the face's normal is the surface normal there.
        if (QX_face_ask_normal_at_midpoint(r.arrow_face, mid, normal) != 0) return false;
        const double sense = QX_face_ask_normdir(r.arrow_face) ? 1.0 : -1.0;
        for (int i = 0; i < 3; ++i) direction[i] = sense * normal[i];
        return true;
    }
    if (!editing(d)) return false;
    const tag_t fref = MOD_UI_ask_fref_of_disp_entity(r.arrow_face);
    const tag_t bref = fref != NULL_TAG ? CM_reference_ask_top_bref(fref, d.feature) : NULL_TAG;
    const tag_t body = bref != NULL_TAG ? BREF_ask_keldtag_of_bref(bref) : NULL_TAG;
    if (body == NULL_TAG) return false;
    int n = 0;
    tag_t* faces = nullptr;
    if (JQ_BODY_ask_faces(body, &n, &faces) != 0) n = 0;
    brevel::ScopeExit free_faces([faces] { SM_free(faces); });
    const tag_t face = n > 0 ? qxlook(faces[0]) : NULL_TAG;
    free_faces.end();
    if (face == NULL_TAG) return false;
    direction[0] = 1, direction[1] = 0, direction[2] = 0;
    return MOD_UI_get_face_dir_at_mid_point(face, point, direction) == 0;
}

void show_arrow(Dialog& d, UI_STEPS_data_p engine) {
    delete_arrow(d);
    if (UI_STEPS_ask_step(engine) != kFaceStep || d.record->arrow_face == NULL_TAG) return;
    double point[3] = {}, direction[3] = {};
    if (!arrow_geometry(d, point, direction)) return;
    if (d.record->flip)
        for (double& c : direction) c = -c;
    d.arrow_label = DSS_TEMP_new_label();
    brevel::ScopeExit end_label([&d] { DSS_TEMP_end_label(d.arrow_label); });
    DSS_TEMP_display_coneheads(-3, 0, 1, 2, 0.6, 1.0, 0.075, 4, 1, point, direction);
}

// Engine callbacks.

logical step_allowed(UI_STEPS_data_p engine, int step) {
    if (step != kTargetStep) return true;
    return top_targets() >= 2 && dialog_of(engine).record->action != kCreate;
}

logical item_sensitive(UI_STEPS_data_p, int item) {
    if (item == kActionItem) return top_targets() >= 1;
    if (item == kFailureItem) return remembered().failure;
    return true;
}

// An edit never turns a plain thicken into a boolean one, nor back.
void refresh_actions(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    const bool plain = dialog_of(engine).feature_action == kCreate;
    for (int a = kCreate; a <= kIntersect; ++a) mtChangeOptionMenuSens(dialog, kActionItem, a, (a == kCreate) == plain);
}

int action_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    Dialog& d = dialog_of(engine);
    QJUI_value_cb_s value{};
    if (mtAskItemValue(dialog, kActionItem, &value) == 0) d.record->action = value.integer;
    if (d.record->action != kCreate) {
        if (UI_STEPS_ask_step(engine) == kFaceStep && StepObjects(engine, kFaceStep).count > 0 &&
            step_allowed(engine, kTargetStep))
            UI_STEPS_set_step(engine, kTargetStep);
    } else {
        UI_STEPS_set_step(engine, kFaceStep);
    }
    UI_STEPS_control_menu(engine);
    return 0;
}

int flip_pressed(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* engine = static_cast<UI_STEPS_data_p>(client);
    Dialog& d = dialog_of(engine);
    d.record->flip = d.record->flip == 1 ? 0 : 1;
    show_arrow(d, engine);
    return 0;
}

int failure_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    mtEndEventLoop(dialog, kFailureResponse);
    UI_STEPS_control_menu(static_cast<UI_STEPS_data_p>(client));
    return 0;
}

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    Dialog& d = dialog_of(engine);
    THICKEN_SHEET_s& r = *d.record;
    for (int i = kFirstOffsetItem; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    const bool tolerance_item = !editing(d) || d.has_tolerance;
    UI_STEPS_set_dialog_id(engine, !editing(d) ? 5470 : tolerance_item ? 5527 : 5471);
    void* handles[2] = {};
    if (d.component) d.component->AskExpressionHandles(2, handles);
    // Without the host's expression field the items are not built at all
    // (run() does not start the dialog then).
    const int expression_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    if (expression_kind == 0) return 1;
    mtVaAddItems(expression_kind, &items[kFirstOffsetItem], r.first_offset, static_cast<int>(sizeof r.first_offset),
                 "First Offset", MT_BUTTON_ITEM, &items[kFlipItem], "Flip Direction", nullptr, expression_kind,
                 &items[kSecondOffsetItem], r.second_offset, static_cast<int>(sizeof r.second_offset), "Second Offset",
                 MT_RADIO_BOX_ITEM, &items[kActionItem], &r.action, "Action", 4, kActionLabels, MT_BUTTON_ITEM,
                 &items[kFailureItem], "Show Failure Data", nullptr, 0);
    items[kFirstOffsetItem].application_data = handles[0];
    items[kSecondOffsetItem].application_data = handles[1];
    if (tolerance_item)
        mtVaAddItems(MT_REAL_ITEM, &items[kToleranceItem], &r.tolerance, "Tolerance", 0);
    else
        mtVaAddItems(MT_LABEL_ITEM, &items[kToleranceItem], " ", 0);
    void* client = static_cast<void*>(engine);
    mtVaAddExtendedAttributes(-2, 1, &items[kFlipItem], 5, MT_REASON_ACTIVATE, &flip_pressed, client, 0, 0, 1,
                              &items[kActionItem], 5, MT_REASON_ACTIVATE, &action_changed, client, 0, 0, 1,
                              &items[kFailureItem], 5, MT_REASON_ACTIVATE, &failure_pressed, client, 0, 0, 0);
    return 0;
}

logical object_filter(UI_STEPS_data_p engine, tag_t object) {
    const Dialog& d = dialog_of(engine);
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (type != 70 && type != 71) return false;
    return MODL_check_eid_time_stamp(d.feature, object, 0);
}

// A face the arrow may stand on: it is among step 0's objects.
logical same_tag(tag_t a, tag_t b) { return a == b; }

void set_arrow_from_seed(Dialog& d, UI_STEPS_data_p engine, bool need_selected_seed) {
    tag_t seed = NULL_TAG;
    double point[3] = {};
    const double help[3] = {};
    const bool has_seed = UI_SC_ask_seed_entity(&seed, help, point) == 0 && seed != NULL_TAG;
    if (has_seed && UI_STEPS_check_selected_list(engine, kFaceStep, seed, &same_tag)) {
        d.record->arrow_face = seed;
        for (int i = 0; i < 3; ++i) d.record->arrow_point[i] = point[i];
        return;
    }
    if (has_seed || !need_selected_seed) return;
    // No seed: the mid point of the first face the first rule gives.
    const StepRules rules(engine, kFaceStep);
    if (rules.count == 0) return;
    int n = 0;
    tag_t* objects = nullptr;
    if (SC_rule_ask_objects(&rules.rules[0], &n, &objects) != 0) n = 0;
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    if (n == 0) return;
    const tag_t face = MOD_UI_disp_entity_of_ref(objects[0]);
    double direction[3] = {};
    if (face != NULL_TAG && MOD_UI_get_face_dir_at_mid_point(face, d.record->arrow_point, direction) == 0)
        d.record->arrow_face = face;
}

void selection_changed(UI_STEPS_data_p engine, SEL_list_p, SEL_list_p) {
    Dialog& d = dialog_of(engine);
    // The rule the user chose on the selection toolbar starts the next run.
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) == 0 && method.flags != 0) remembered().rule = method.flags;
    if (UI_STEPS_ask_step(engine) != kFaceStep) return;
    THICKEN_SHEET_s& r = *d.record;
    if (r.arrow_face != NULL_TAG) {
        if (StepObjects(engine, kFaceStep).count == 0) {
            r.arrow_face = NULL_TAG;
            return;
        }
        if (UI_STEPS_check_selected_list(engine, kFaceStep, r.arrow_face, &same_tag)) return;
        r.arrow_face = NULL_TAG;
        set_arrow_from_seed(d, engine, true);
        return;
    }
    set_arrow_from_seed(d, engine, false);
}

void step_entered(UI_STEPS_data_p engine) { show_arrow(dialog_of(engine), engine); }

void free_data(void* appl) {
    if (Dialog* d = EngineLink::freeing(appl)) delete_arrow(*d);  // else the command is gone and deleted it
}

int show_failure_data(UI_STEPS_data_p) {
    UI_FAILURE_menu_action();
    return 0;
}

// The tolerance check: the kernel's precision must not exceed the tolerance.

// The message with the precision in place of its number; a translated text
// is never used as a format.
std::string tolerance_message(double precision_in_part_units) {
    std::string text = nat110("Cannot apply Thicken.\nIncrease tolerance to a value larger than %3.2e");
    char number[32];
    std::snprintf(number, sizeof number, "%3.2e", precision_in_part_units);
    const std::size_t at = text.find("%3.2e");
    if (at != std::string::npos)
        text.replace(at, 5, number);
    else
        text += std::string(" ") + number;
    return text;
}

// The factor from part units to kernel units of a part by its units.
bool factors_of_units(tag_t part, tag_t reported, double* to_kernel, double* to_part) {
    const int units = PART_ask_units(part);
    if (units != 0 && units != 1) {
        ERROR_internal(__FILE__, __LINE__, "Part of %u has invalid units", static_cast<unsigned>(reported));
        return false;
    }
    // Part lengths to the kernel's metres, and back.
    const double scale = units == 0 ? 0.001 : 0.0254;
    *to_kernel = scale;
    *to_part = 1.0 / scale;
    return true;
}

int check_tolerance(Dialog& d) {
    THICKEN_SHEET_s& r = *d.record;
    const double precision = JQ_SESSION_ask_precision();
    double to_part = 1.0, to_kernel = 1.0;
    if (r.arrow_face == NULL_TAG) {
        int n = 0;
        tag_t* members = nullptr;
        if (r.collector == NULL_TAG || SC_collector_ask_members(r.collector, &n, &members) != 0) n = 0;
        const tag_t first = n > 0 ? members[0] : NULL_TAG;
        SM_free(members);
        if (first == NULL_TAG) {
            // A first create Apply has no collector yet: the work part's units.
            tag_t part = r.collector != NULL_TAG ? PART_ask_part_of_object(r.collector) : NULL_TAG;
            if (part == NULL_TAG) part = CONTEXT_ask_work_part();
            if (!factors_of_units(part, r.collector, &to_kernel, &to_part)) return kInvalidUnits;
        } else {
            // The stand-in's collectors give host faces, not face references.
            r.arrow_face = first;
        }
    }
    if (r.arrow_face != NULL_TAG) PART_ask_keld_scale_factors(r.arrow_face, &to_part, &to_kernel);
    if (precision <= r.tolerance * to_kernel) return 0;
    const std::string message = tolerance_message(precision * to_part);
    const char* lines[] = {message.c_str()};
    mtMessage(MT_MESSAGE_INFORMATION, lines, 1);
    return kToleranceError;
}

// Apply.

struct ConstructCode {
    int result;
    int apply;
};
constexpr ConstructCode kConstructCodes[] = {
    {0, 0}, {1, 671350}, {2, 672028}, {3, 672028}, {4, 671351}, {5, 670030}, {6, 670032}, {7, 670033}, {8, 670440},
};

bool any_failed_face_exists(const THICKEN_SHEET_s& r) {
    for (int i = 0; i < r.n_failed_faces; ++i)
        if (JQ_ENTITY_is(r.failed_faces[i])) return true;
    return false;
}

// The error dialog of a kernel failure; true when it named the failed faces.
bool report_kernel_failure(THICKEN_SHEET_s& r) {
    const MT_BUTTONS_t buttons{{{true, nullptr}, {false, nullptr}, {false, nullptr}}};
    if (r.n_failed_faces > 0 && any_failed_face_exists(r)) {
        const char* lines[] = {"Could not thicken sheet body", "Highlighted data caused failure", "Try a smaller offset"};
        mtErrorDialog(kTitle, lines, 3, true, &buttons);
        return true;
    }
    free_failed_faces(r);
    const char* lines[] = {"Could not thicken sheet body", "Data causing unknown failure",
                           "Try a larger modeling distance tolerance"};
    mtErrorDialog(kTitle, lines, 3, true, &buttons);
    return false;
}

// Keeps the failed faces that still exist as the failure data.
void record_failure(const Dialog& d, bool faces_named, int apply_code) {
    Remembered& kept = remembered();
    if (CMERR_is_keld_failure(feature_tag(d))) {
        kept.failure = true;
        return;
    }
    if (!faces_named) return;
    const THICKEN_SHEET_s& r = *d.record;
    std::vector<tag_t> alive;
    for (int i = 0; i < r.n_failed_faces; ++i)
        if (JQ_ENTITY_is(r.failed_faces[i])) alive.push_back(r.failed_faces[i]);
    if (alive.empty()) return;
    int code = 0, detail = 0, count = 0;
    tag_t* entities = nullptr;
    CMERR_ask_keld_failure_reason(&code, &detail, &count, &entities);
    SM_free(entities);
    if (code == 0) code = apply_code;
    CMERR_set_keld_failure_reason(code, 0, detail, static_cast<int>(alive.size()), alive.data());
    kept.failure = true;
}

// When a boolean has no target picked, the last solid among the part's
// top-level targets.
tag_t last_solid_target() {
    int n = 0;
    tag_t* bodies = nullptr;
    if (BREF_ask_top_targets(CONTEXT_ask_work_part(), &n, &bodies) != 0) n = 0;
    brevel::ScopeExit free_bodies([bodies] { SM_free(bodies); });
    tag_t target = NULL_TAG;
    for (int i = 0; i < n; ++i) {
        int type = 0;
        if (JQ_BODY_ask_type(ES_solid_ask_keldon_tag(bodies[i]), &type) == 0 && type == JQ_BODY_TYPE_SOLID)
            target = bodies[i];
    }
    return target;
}

int build(Dialog& d, UI_STEPS_data_p engine) {
    THICKEN_SHEET_s& r = *d.record;
    if (editing(d)) {
        if (d.has_tolerance) THICKEN_SHEET_set_tolerance(d.feature, r.tolerance);
        const StepRules rules(engine, kFaceStep);
        logical changed = false;
        if (rules.count > 0) SC_collector_set_rules(r.collector, rules.count, rules.rules, &changed);
        return THICKEN_SHEET_reconstruct(d.feature, &r);
    }
    if (r.target == NULL_TAG && r.action != kCreate) r.target = last_solid_target();
    {
        const StepRules rules(engine, kFaceStep);
        SC_collector* collector = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), rules.count, rules.rules);
        r.collector = collector ? OM_ask_object_tag(collector) : NULL_TAG;
    }
    tag_t feature = NULL_TAG;
    return THICKEN_SHEET_construct(&r, &feature);
}

int apply(UI_STEPS_data_p engine) {
    Dialog& d = dialog_of(engine);
    THICKEN_SHEET_s& r = *d.record;
    remembered().tolerance = r.tolerance;
    free_failed_faces(r);
    r.target = UI_STEPS_ask_selected_object(engine, kTargetStep);
    if (const int code = check_tolerance(d); code != 0) return code;
    const int result = build(d, engine);
    if (editing(d) || result == 0) return result;
    const int code = apply_code_of(result);
    const bool faces_named = (result == 2 || result == 3) && report_kernel_failure(r);
    record_failure(d, faces_named, code);
    UI_STEPS_control_menu(engine);
    return code;
}

const UI_STEPS_functions_s kCreateFunctions = [] {
    UI_STEPS_functions_s f{};
    f.apply_cb = &apply;
    // Creating frees nothing of the dialog; the engine still lets go of its link.
    f.free_data_cb = [](void* appl) { EngineLink::freeing(appl); };
    f.create_dialog_cb = &build_items;
    f.step_sensitivity_cb = &step_allowed;
    f.item_sensitivity_cb = &item_sensitive;
    f.enter_step_cb = &step_entered;
    f.multi_select_cb = &selection_changed;
    return f;
}();

const UI_STEPS_functions_s kEditFunctions = [] {
    UI_STEPS_functions_s f = kCreateFunctions;
    f.free_data_cb = &free_data;
    f.sel_filter_cb = &object_filter;
    f.dialog_refresh_cb = &refresh_actions;
    return f;
}();

const char* const kFilterNames[] = {"Faces", "Solid Body"};
const UI_STEPS_sel_filter_s kFaceFilter[] = {{"Faces", kFaceMask, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kBodyFilter[] = {{"Solid Body", UI_STEPS_MASK_SOLID_BODIES, nullptr, nullptr}};
const UI_STEPS_sel_step_s kCreateSteps[] = {
    {"Input faces", "Select faces to thicken", "Faces", 0x81, nullptr},
    {"Target Solid Body", "Select a target solid body", "Solid Body", 0xC8, nullptr},
};
const UI_STEPS_sel_step_s kEditSteps[] = {
    {"Input faces", "Select faces to thicken or enter new offset values", "Faces", 0x81, nullptr},
    {"Target Solid Body", "Select a target solid body", "Solid Body", 0xC8, nullptr},
};
const UI_STEPS_appl_action_s kActions[] = {
    {kNoActionResponse, nullptr, nullptr},
    {kFailureResponse, nullptr, &show_failure_data},
};

// Only objects older than the edited feature may join its collector.
int collector_filter(tag_t object, void*, void*, void* engine_data) {
    auto* engine = static_cast<UI_STEPS_data_p>(engine_data);
    const Dialog* d = engine ? &dialog_of(engine) : nullptr;
    if (d == nullptr || !editing(*d)) return 1;
    return MODL_check_eid_time_stamp(d->feature, object, 0) ? 1 : 0;
}

void set_up_selection_intent(Dialog& d, UI_STEPS_data_p engine) {
    UI_SC_data_s& sc = d.collector_data;
    UI_SC_init_sc_data(&sc);
    sc.face_rule = remembered().rule;
    sc.face_rule_mask = 63;
    sc.curve_rule = 0;
    sc.curve_rule_mask = 0;
    sc.reserved_8 = 16;
    sc.distance_tolerance = srfc1.distance_tolerance;
    sc.chaining_tolerance = srfc1.distance_tolerance;
    sc.angle_tolerance = srfc1.angle_tolerance;
    sc.filter = &collector_filter;
    sc.filter_data = engine;
    sc.feature = d.feature;
    UI_STEPS_set_collector_data(engine, kFaceStep, &sc);
    if (d.record->collector != NULL_TAG) UI_STEPS_set_step_data_from_collector(engine, kFaceStep, d.record->collector);
}

// One set-up and run of the engine; its response, or its error code.
int run_once(Dialog& d) {
    const bool edit = editing(d);
    // A host error before the run gives the engine back while `d` is alive.
    EngineLink link(d);
    brevel::StepsSetup setup([] {}, [&link] { link.given_back(); });
    UI_STEPS_data_p& engine = setup.engine;
    int code = UI_STEPS_init_ui_data(edit ? UI_STEPS_EDIT : UI_STEPS_CREATE, kTitle, kItemCount, kFilterNames, 2,
                                     edit ? &kEditFunctions : &kCreateFunctions, "Creating Thicken",
                                     remembered().confirm ? 1 : 0, link.data(), &engine);
    if (engine != nullptr) link.held_by_engine();
    if (code != 0 || engine == nullptr) return code != 0 ? code : UI_STEPS_ERR_BAD_DATA;
    code = UI_STEPS_setup_steps(engine, kFaceStep, edit ? kEditSteps : kCreateSteps, 2, nullptr, "thicken_sheet.zbm",
                                kFaceFilter, 1, kBodyFilter, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary, whose free callback finds the link detached.
    setup.run();
    if (code == 0 && edit) {
        UI_STEPS_hide_back_button(engine);
        if (d.record->target != NULL_TAG) UI_STEPS_set_selected_array(engine, kTargetStep, &d.record->target, 1);
        show_arrow(d, engine);
    }
    if (code == 0) {
        set_up_selection_intent(d, engine);
        UI_STEPS_setup_appl_actions(engine, kActions, 2);
        UI_STEPS_set_allow_undo(engine, true);
    }
    // A run set up is always run, so the engine releases it.
    const int response = UI_STEPS_run_application(engine);
    return code != 0 ? code : response;
}

int run(Dialog& d) {
    brevel::HelpContext help("DSN_fff_thicken_sheet", brevel::HelpContext::primary);
    Remembered& kept = remembered();
    kept.failure = editing(d) && CMERR_is_keld_failure(feature_tag(d));
    if (!kept.confirm_read) {
        kept.confirm_read = true;
        cdUIaskConfirmUponApply(&kept.confirm);
    }
    brevel::ScopeExit clean_up([&d] {
        delete_arrow(d);
        CMERR_clear_error_logs();
    });
    // The offsets are typed into the host's expression fields: a host that
    // has none cannot show this dialog. That is reported, and the command
    // ends as cancelled without changing anything.
    if (!brevel::expression_field_available("thicken_sheet_ui", __LINE__)) return 2;
    for (;;) {
        const int result = run_once(d);
        if (result == UI_STEPS_OK || result == UI_STEPS_BACK) return 3;
        if (result == UI_STEPS_CANCEL) return 2;
        // An engine that cannot be set up would fail the same way again:
        // the error is shown and the command ends as cancelled.
        if (result > 0) {
            CMERR_print_error(result);
            return 2;
        }
    }
}

}  // namespace

int apply_code_of(int construct_result) {
    for (const ConstructCode& c : kConstructCodes)
        if (c.result == construct_result) return c.apply;
    return 670441;
}

}  // namespace brevel::sheet_editing::thicken

namespace thicken = brevel::sheet_editing::thicken;

int THICKEN_SHEET_ui_create(Norvik::UICOMP_thicken_sheet* component) {
    auto& kept = thicken::remembered();
    THICKEN_SHEET_s& r = kept.create;
    r.collector = NULL_TAG;
    r.flip = 0;
    // The arrow belonged to the faces of the last run.
    r.arrow_face = NULL_TAG;
    if (thicken::top_targets() == 0) r.action = thicken::kCreate;
    if (kept.first_create) {
        kept.first_create = false;
        kept.tolerance = srfc1.distance_tolerance;
    }
    r.tolerance = kept.tolerance;
    THICKEN_SHEET_dialog_t d{&r, nullptr, 0, true, component, {}, r.action};
    brevel::ScopeExit free_faces([&r] { thicken::free_failed_faces(r); });
    return thicken::run(d);
}

int THICKEN_SHEET_edit(Norvik::FEATURE_RECORD* feature, Norvik::UICOMP_thicken_sheet* component) {
    THICKEN_SHEET_s r = thicken::fresh_record();
    const tag_t tag = feature ? feature->Tag() : NULL_TAG;
    THICKEN_SHEET_get_data(tag, &r);
    double tolerance = r.tolerance;
    logical has_tolerance = false;
    if (THICKEN_SHEET_get_tolerance(feature, &tolerance, &has_tolerance) == 0 && has_tolerance) r.tolerance = tolerance;
    UI_STEPS_draw_object(tag, 1);
    THICKEN_SHEET_dialog_t d{&r, feature, 0, has_tolerance, component, {}, r.action};
    brevel::ScopeExit free_faces([&r] { thicken::free_failed_faces(r); });
    return thicken::run(d);
}
