// Edit Quilt Surface on the host's selection-step engine. The steps, the
// items and the dialog id follow the feature's driver type; the OK check
// walks one table of rules; Apply hands everything to the host's quilt
// update.
#include "sheet_editing/quilt_ui.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/fmi.h"
#include "hxmessages/messages.h"
#include "hxmodel/quilt.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxundo/undo.h"
#include "sheet_editing/ui_steps_shared.h"

namespace {

// Runs one edit of a quilt feature from reading it to updating it. QUILT_ui_edit calls run_dialog,
// which reads the feature into the module's single QuiltEditData, sets up the engine's steps,
// seeds them with the feature's selections and starts the engine. The engine then calls back:
// build_items binds dialog items to fields of that data, filter judges each candidate, ok_allowed
// checks the whole state, and apply fetches the selections again and updates the feature. The
// callbacks reach the data through data(), so it has to be filled before the engine starts and
// stay in place until it returns.
constexpr int kTextSize = 133;
// The limit holds for each curve step on its own, because the filter counts only the current step.
// The refusal text spells out 50, so change both together.
constexpr int kMaxCurves = 50;
// kActions ties this number to define_vector. It equals kDefineVectorItem, the button's place in
// the dialog.
constexpr int kDefineVectorResponse = 10;

// The values index kStepTables, so their order must match the table rows. kDriverCount sizes the
// table and bounds valid_driver_type.
enum Driver { kMeshOfCurves = 0, kBSurface = 1, kSelfRefit = 2, kDriverCount = 3 };
enum Projection { kFixedVector = 0, kDriverNormals = 1 };
// The data's texts; the host's expressions come in another order.
enum Text { kLimit, kInsideDistance, kInsideAngle, kEdgeDistance, kEdgeAngle, kTextCount };

// Items of the mesh and B-surface dialogs; the self-refit dialog has only
// the tolerances, from item 9 on.
enum Item {
    kProjectionTypeItem = 8,
    kLimitItem = 9,
    kDefineVectorItem = 10,
    kFirstToleranceItem = 13,
    // Shares number 9 with kLimitItem: an item number has a meaning only together with the driver
    // type.
    kRefitFirstToleranceItem = 9,
};

// The engine's application data: what the dialog edits.
struct QuiltEditData {
    int driver_type = kMeshOfCurves;
    int n_primary = 0, n_cross = 0, n_targets = 0;
    // These three arrays are owned here and released by free_selections. They are filled only for
    // a short time: by load until the steps are seeded, and by apply until the update returns.
    tag_t* primary = nullptr;
    tag_t* cross = nullptr;
    tag_t* targets = nullptr;
    tag_t driver = NULL_TAG;
    int projection_type = kFixedVector;
    double vector[3] = {};
    // Nonzero once a usable vector exists, either read from a feature with fixed-vector projection
    // or entered through define_vector. It gates the projection menu.
    char vector_defined = 0;
    // Expression texts as typed, not numbers. The text items write here through text_changed, and
    // check_texts evaluates them.
    char texts[kTextCount][kTextSize] = {};
    int check_overlaps = 0;
    Norvik::FEATURE_RECORD* feature = nullptr;
};

// first_use and confirm_upon_apply outlive a single edit, while data is reset at the start of each
// run.
struct QuiltModule {
    QuiltEditData data;
    bool first_use = true;
    char confirm_upon_apply = 0;
};

QuiltModule& module() {
    // A function-local static is built on the first call and keeps its address, so pointers handed
    // to the dialog items stay valid between callbacks.
    static QuiltModule m;
    return m;
}

QuiltEditData& data() { return module().data; }

// Nulling the pointers and counts after the free lets this run several times in one edit: before
// the reset, after seeding, and again from the scope guards.
void free_selections(QuiltEditData& d) {
    SM_free(d.primary);
    SM_free(d.cross);
    SM_free(d.targets);
    d.primary = d.cross = d.targets = nullptr;
    d.n_primary = d.n_cross = d.n_targets = 0;
}

// Steps per driver type.
struct StepTable {
    const char* group_label;
    const char* bitmap;
    int count;
    UI_STEPS_sel_step_s steps[3];
    int dialog_id;
    int item_count;
};

const UI_STEPS_sel_filter_s kCurveFilter[] = {{"Curves", 68, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kFaceFilter[] = {{"Faces", UI_STEPS_MASK_FACES, nullptr, nullptr}};
const char* const kFilterLabels[] = {"Curves", "Faces"};

const StepTable kStepTables[kDriverCount] = {
    {"Driver Type - Mesh of Curves",
     "quilt_curve_mesh.zbm",
     3,
     {{"Primary Curves", "Reselect Primary Curves", "Curves", 0x81, nullptr},
      {"Cross Curves", "Reselect Cross Curves", "Curves", 0x81, nullptr},
      {"Target Faces", "Reselect Target Faces", "Faces", 0x01, nullptr}},
     5320,
     19},
    {"Driver Type - B-Surface",
     "quilt_b_surface.zbm",
     2,
     {{"Driver B-Surface", "Reselect Driver B-Surface", "Faces", 0x88, nullptr},
      {"Target Faces", "Reselect Target Faces", "Faces", 0x01, nullptr},
      {}},
     5321,
     19},
    {"Driver Type - Self-Refit",
     "quilt_b_surface.zbm",
     1,
     {{"Driver B-Surface", "Reselect Driver B-Surface", "Faces", 0x88, nullptr}, {}, {}},
     5322,
     13},
};

// Indexes without a check, so the type must have passed valid_driver_type first.
const StepTable& steps_of(int driver_type) { return kStepTables[driver_type]; }

bool valid_driver_type(int type) { return type >= kMeshOfCurves && type < kDriverCount; }
// Self-refit has no projection, hence no projection menu, limit, Define Vector button or overlap
// toggle.
bool has_projection(const QuiltEditData& d) { return d.driver_type != kSelfRefit; }
int target_step(const QuiltEditData& d) { return d.driver_type == kMeshOfCurves ? 2 : 1; }

// Faces or curves picked in an assembly arrive as occurrences. The filter compares prototypes, so
// the same object is recognised whichever way it was picked.
tag_t prototype_of(tag_t object) {
    return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
}

// Null entries in the engine's array are not counted: an array of three with one NULL_TAG gives 2.
// The array belongs to the caller and is freed here.
int selected_count(UI_STEPS_data_p engine, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, step, &objects, &count);
    int live = 0;
    for (int i = 0; i < count; ++i) live += objects[i] != NULL_TAG ? 1 : 0;
    SM_free(objects);
    return live;
}

// Dialog items.

int text_changed(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    mtClearStatusArea();
    char* text = static_cast<char*>(client);
    // client is one of the kTextSize buffers in the data, so longer input is cut to 132 characters
    // plus the terminator. A missing value empties the text, which is then left to the OK check to
    // judge.
    std::snprintf(text, kTextSize, "%s", value && value->text ? value->text : "");
    return 0;
}

int projection_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value == nullptr) return 0;
    data().projection_type = value->integer;
    // Switches the limit field at once; item_sensitive gives the same answer when the engine asks
    // again.
    mtChangeItemSensitivity(dialog, kLimitItem, value->integer == kDriverNormals);
    return 0;
}

void on_change(MT_item_s* item, MT_callback_t callback, void* client) {
    mtVaAddExtendedAttributes(-2, 1, item, 5, MT_REASON_VALUE_CHANGED, callback, client, 0, 0, 0);
}

// The four tolerance texts from `first` on: inside distance and angle, edge distance and angle.
void add_tolerances(MT_item_s* items, int first, QuiltEditData& d) {
    const Text order[] = {kInsideDistance, kInsideAngle, kEdgeDistance, kEdgeAngle};
    const char* const labels[] = {"Inside Distance", "Inside Angle", "Edge Distance", "Edge Angle"};
    for (int i = 0; i < 4; ++i) {
        mtVaAddItems(MT_TEXT_ITEM, &items[first + i], d.texts[order[i]], kTextSize, labels[i], 0);
        on_change(&items[first + i], text_changed, d.texts[order[i]]);
    }
}

int build_items(UI_STEPS_data_p engine) {
    QuiltEditData& d = data();
    const StepTable& table = steps_of(d.driver_type);
    MT_item_s* items = nullptr;
    int count = 0;
    // The items belong to the engine. If it supplies fewer than the table names, the dialog is
    // refused with 1 instead of writing past the array.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < table.item_count) return 1;
    UI_STEPS_set_dialog_id(engine, table.dialog_id);
    // Items below UI_STEPS_ENGINE_ITEMS are the engine's own and must not be reset here.
    for (int i = UI_STEPS_ENGINE_ITEMS; i < table.item_count; ++i) MT_initialize_item(&items[i]);
    if (!has_projection(d)) {
        mtVaAddItems(MT_SEPARATOR_ITEM, &items[7], MT_LABEL_ITEM, &items[8], "Tolerances", 0);
        add_tolerances(items, kRefitFirstToleranceItem, d);
        return 0;
    }
    static const char* const projections[] = {"Along Fixed Vector", "Along Driver Normals"};
    // The toolkit's code 9 is the radio box of this dialog.
    mtVaAddItems(MT_SEPARATOR_ITEM, &items[7],
                 MT_OPTION_MENU_ITEM, &items[kProjectionTypeItem], &d.projection_type, "Projection Type", 2, projections,
                 MT_TEXT_ITEM, &items[kLimitItem], d.texts[kLimit], kTextSize, "Projection Limit",
                 MT_BUTTON_ITEM, &items[kDefineVectorItem], "Define Vector", nullptr,
                 MT_SEPARATOR_ITEM, &items[11],
                 MT_LABEL_ITEM, &items[12], "Tolerances", 0);
    on_change(&items[kProjectionTypeItem], projection_changed, nullptr);
    on_change(&items[kLimitItem], text_changed, d.texts[kLimit]);
    add_tolerances(items, kFirstToleranceItem, d);
    // Items 17 and 18 follow the last tolerance at 16, which brings the total to the 19 given in
    // the step table.
    mtVaAddItems(MT_SEPARATOR_ITEM, &items[17], MT_TOGGLE_ITEM, &items[18], &d.check_overlaps, "Check for Overlaps", 0);
    return 0;
}

logical item_sensitive(UI_STEPS_data_p, int item) {
    const QuiltEditData& d = data();
    // Must come first: in the self-refit dialog items 8 and 9 are the Tolerances label and Inside
    // Distance, not the projection menu and its limit.
    if (!has_projection(d)) return true;
    // Without a vector the menu stays locked, so "Along Fixed Vector" cannot be chosen with
    // nothing behind it. define_vector sets the flag and so unlocks it.
    if (item == kProjectionTypeItem) return d.vector_defined != 0;
    if (item == kLimitItem) return d.projection_type == kDriverNormals;
    return true;
}

// Selection filter.

void refuse_with(const char* status) { mtStatusArea(status); }

logical curve_or_target_allowed(UI_STEPS_data_p engine, tag_t object) {
    const QuiltEditData& d = data();
    const int step = UI_STEPS_ask_step(engine);
    // Target faces have no upper limit; the one condition is that the quilt does not use its own
    // faces as targets.
    if (step == target_step(d)) return !QUILT_is_a_quilt_face(d.feature, object);
    // The candidate is not in the list yet: with 49 curves the fiftieth passes, with 50 the next
    // one is refused.
    if (selected_count(engine, step) >= kMaxCurves) {
        refuse_with("The maximum number of curves is 50");
        return false;
    }
    return true;
}

// Keeps driver and targets apart from both sides: step 0 refuses a face already listed as a
// target, and the target step refuses the driver. The quilt's own faces are refused in either
// step.
logical face_driver_allowed(UI_STEPS_data_p engine, tag_t object) {
    const QuiltEditData& d = data();
    if (QUILT_is_a_quilt_face(d.feature, object)) return false;
    if (UI_STEPS_ask_step(engine) == 0) {
        int type = 0;
        // A driver must be a B-surface; a failed type query counts as a refusal. Target faces may
        // have any surface type.
        if (QX_face_ask_base_type(object, &type) != 0 || type != JQ_SURF_BSURF) return false;
        // Only the B-surface driver has a target step 1 to compare with. Self-refit has the single
        // step 0, so the list is not asked for.
        return d.driver_type != kBSurface || !UI_STEPS_check_selected_list(engine, 1, object, UI_tags_equal_cb);
    }
    return object != UI_STEPS_ask_selected_object(engine, 0);
}

logical filter(UI_STEPS_data_p engine, tag_t object) {
    const tag_t candidate = prototype_of(object);
    return data().driver_type == kMeshOfCurves ? curve_or_target_allowed(engine, candidate)
                                               : face_driver_allowed(engine, candidate);
}

// OK check.

struct ToleranceRule {
    Text text;
    int item_offset;  // from the first tolerance item
    const char* invalid;
    bool zero_allowed;  // else a value of 0 fails too
    const char* too_small;
    bool angle;  // at most 90
};

// Rules are tried in this order, so both distances are judged before either angle. If Edge
// Distance and Inside Angle are both wrong, Edge Distance is reported although it stands lower in
// the dialog.
const ToleranceRule kToleranceRules[] = {
    {kInsideDistance, 0, "Invalid expression for Inside Distance", false, "Inside Distance must be greater than zero",
     false},
    {kEdgeDistance, 2, "Invalid expression for Edge Distance", false, "Edge Distance must be greater than zero", false},
    {kInsideAngle, 1, "Invalid expression for Inside Angle", true, "Inside Angle must be positive", true},
    {kEdgeAngle, 3, "Invalid expression for Edge Angle", true, "Edge Angle must be positive", true},
};

// A failure points either at a step or at an item; the other stays -1. A null message means the
// check passed.
struct CheckFailure {
    int step = -1, item = -1;
    const char* message = nullptr;
};

// The first failing rule of the selections and texts, or none (message null).
CheckFailure check_selections(UI_STEPS_data_p engine, const QuiltEditData& d) {
    if (d.driver_type == kMeshOfCurves) {
        if (selected_count(engine, 0) < 2) return {0, -1, "You must have at least 2 Primary Curves"};
        if (selected_count(engine, 1) < 2) return {1, -1, "You must have at least 2 Cross Curves"};
        if (selected_count(engine, 2) < 1) return {2, -1, "You must have at least 1 Target Face"};
        return {};
    }
    if (selected_count(engine, 0) != 1) return {0, -1, "You must select a Driver Surface"};
    if (d.driver_type == kBSurface && selected_count(engine, 1) < 1)
        return {1, -1, "You must have at least 1 Target Face"};
    return {};
}

CheckFailure check_texts(const QuiltEditData& d) {
    const tag_t part = CONTEXT_ask_work_part();
    double value = 0;
    if (d.projection_type == kDriverNormals) {
        if (EXP_ask_value_of_exp_str(part, d.texts[kLimit], &value) != 0)
            return {-1, kLimitItem, "Invalid expression for Projection Limit"};
        if (value < 0) return {-1, kLimitItem, "Projection Limit must be positive"};
    }
    const int first = has_projection(d) ? kFirstToleranceItem : kRefitFirstToleranceItem;
    for (const ToleranceRule& rule : kToleranceRules) {
        // For Edge Angle, offset 3 gives item 16 in the mesh and B-surface dialogs and item 12 in
        // the self-refit dialog.
        const int item = first + rule.item_offset;
        if (EXP_ask_value_of_exp_str(part, d.texts[rule.text], &value) != 0) return {-1, item, rule.invalid};
        // Distances fail at 0 and angles only below it: 0 is refused as an Inside Distance but
        // accepted as an Inside Angle.
        if (rule.zero_allowed ? value < 0 : value <= 0) return {-1, item, rule.too_small};
        if (rule.angle && value > 90) return {-1, item, "Maximum angle tolerance is 90"};
    }
    return {};
}

logical ok_allowed(UI_STEPS_data_p engine, int* step, int* item, const char** message, int* value) {
    CheckFailure failure = check_selections(engine, data());
    // Texts are evaluated only once the selections are complete, so a missing selection is
    // reported before a bad expression.
    if (failure.message == nullptr) failure = check_texts(data());
    if (value) *value = 0;
    if (failure.message == nullptr) return true;
    if (step) *step = failure.step;
    if (item) *item = failure.item;
    if (message) *message = failure.message;
    return false;
}

// Apply.

struct Profiles {
    CMP_profile_s primary{}, cross{};
    ~Profiles() {
        CMP_free_cmp_profile(&primary);
        CMP_free_cmp_profile(&cross);
    }
};

int make_profile(int count, const tag_t* curves, CMP_profile_s* profile) {
    // Every curve gets sense 1. The clamp matters because a negative count converted to size_t
    // would ask for an enormous vector.
    const std::vector<int> senses(static_cast<std::size_t>(std::max(count, 0)), 1);
    return CMP_set_cmp_from_tags(1, 2, count, curves, senses.data(), profile);
}

int apply(UI_STEPS_data_p engine) {
    QuiltEditData& d = data();
    // Set before the first array is fetched, so early error returns free the arrays too. The
    // update call finishes before the guard runs.
    brevel::ScopeExit release([&d] { free_selections(d); });
    Profiles profiles;
    const CMP_profile_s* primary = nullptr;
    const CMP_profile_s* cross = nullptr;
    if (d.driver_type == kMeshOfCurves) {
        UI_STEPS_ask_selected_array(engine, 0, &d.primary, &d.n_primary);
        UI_STEPS_ask_selected_array(engine, 1, &d.cross, &d.n_cross);
        UI_STEPS_ask_selected_array(engine, 2, &d.targets, &d.n_targets);
        if (const int code = make_profile(d.n_primary, d.primary, &profiles.primary); code != 0) return code;
        if (const int code = make_profile(d.n_cross, d.cross, &profiles.cross); code != 0) return code;
        primary = &profiles.primary;
        cross = &profiles.cross;
    } else {
        // With a face as driver both profile pointers stay null. Self-refit also passes no
        // targets: the arrays were released before the engine ran, so their count is 0.
        d.driver = UI_STEPS_ask_selected_object(engine, 0);
        if (d.driver_type == kBSurface) UI_STEPS_ask_selected_array(engine, 1, &d.targets, &d.n_targets);
    }
    return QUILT_update_frec(d.feature, d.projection_type, d.vector, d.driver_type, d.check_overlaps, primary, cross,
                             d.driver, d.n_targets, d.targets, d.texts[kLimit], d.texts[kInsideDistance],
                             d.texts[kInsideAngle], d.texts[kEdgeDistance], d.texts[kEdgeAngle]);
}

// Define Vector (response 10): the host's classic vector sub-dialog.
int define_vector(UI_STEPS_data_p) {
    QuiltEditData& d = data();
    const C_MSG_s cue = C_MSG_title("Select a Projection Vector");
    int method = 0, option = 0, mode = 0, response = 0;
    // d.vector goes in as the current value and receives the new one. Only a response other than 1
    // or 2 changes the projection type and marks the vector as defined.
    b600(&cue, &method, &option, &mode, d.vector, &response);
    if (response == 2) return UI_STEPS_CANCEL;
    if (response == 1) return UI_STEPS_BACK;
    d.projection_type = kFixedVector;
    d.vector_defined = 1;
    return UI_STEPS_OK;
}

const UI_STEPS_appl_action_s kActions[] = {{kDefineVectorResponse, nullptr, define_vector}};

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.item_sensitivity_cb = item_sensitive;
    f.sel_filter_cb = filter;
    f.ok_sensitivity_cb = ok_allowed;
    return f;
}

// Reads the feature into the data: 0 or the host's code.
int load(QuiltEditData& d, Norvik::FEATURE_RECORD* feature) {
    CMP_STRING_s primary{}, cross{};
    tag_t* expressions = nullptr;
    // Read into a local so that d.driver_type, which already decides steps and items, is not
    // overwritten. A record that disagrees with it is rejected below.
    int driver_type = d.driver_type;
    const int code =
        QUILT_read_frec(feature, &d.projection_type, d.vector, &driver_type, &d.check_overlaps, &primary, &cross,
                        &d.driver, &d.n_targets, &d.targets, &expressions);
    // Stands before the code is tested, so whatever a failed read has already allocated is
    // released as well.
    brevel::ScopeExit release([&] {
        CMP_free_string_list(&primary);
        CMP_free_string_list(&cross);
        SM_free(expressions);
    });
    if (code != 0) return code;
    if (driver_type != d.driver_type) return QUILT_ERR_NOT_A_QUILT;
    if (d.driver_type == kMeshOfCurves) {
        // The record holds curves as strings, while the steps need tags. The tag arrays become the
        // data's own and are freed by free_selections.
        CMP_set_tags_from_string(&primary, &d.n_primary, &d.primary);
        CMP_set_tags_from_string(&cross, &d.n_cross, &d.cross);
    }
    d.vector_defined = d.projection_type == kFixedVector ? 1 : 0;
    // The host's order: inside distance, inside angle, edge distance, edge angle, projection limit.
    const Text order[kTextCount] = {kInsideDistance, kInsideAngle, kEdgeDistance, kEdgeAngle, kLimit};
    // order maps the host's position to the data's slot: expressions[4], the projection limit,
    // lands in texts[kLimit], which is slot 0. A missing expression gives an empty text.
    for (int i = 0; i < kTextCount; ++i) {
        char* text = expressions ? EXP_ask_exp_str_of_exp(expressions[i]) : nullptr;
        std::snprintf(d.texts[order[i]], kTextSize, "%s", text ? text : "");
        SM_free(text);
    }
    return 0;
}

void select_initial(UI_STEPS_data_p engine, const QuiltEditData& d) {
    if (d.driver_type == kMeshOfCurves) {
        UI_STEPS_set_selected_array(engine, 0, d.primary, d.n_primary);
        UI_STEPS_set_selected_array(engine, 1, d.cross, d.n_cross);
        UI_STEPS_set_selected_array(engine, 2, d.targets, d.n_targets);
        return;
    }
    // The engine takes arrays, so the single driver is passed as an array of one. Without a driver
    // step 0 starts empty.
    if (d.driver != NULL_TAG) UI_STEPS_set_selected_array(engine, 0, &d.driver, 1);
    if (d.driver_type == kBSurface) UI_STEPS_set_selected_array(engine, 1, d.targets, d.n_targets);
}

int set_steps(UI_STEPS_data_p engine, const QuiltEditData& d) {
    const StepTable& table = steps_of(d.driver_type);
    int code = 0;
    // After the bitmap the call takes one filter and count pair per step, so the number of pairs
    // must agree with table.count: three for a mesh, two for a B-surface, one for self-refit.
    switch (d.driver_type) {
        case kMeshOfCurves:
            code = UI_STEPS_setup_steps(engine, 0, table.steps, table.count, table.group_label, table.bitmap,
                                        kCurveFilter, 1, kCurveFilter, 1, kFaceFilter, 1);
            break;
        case kBSurface:
            code = UI_STEPS_setup_steps(engine, 0, table.steps, table.count, table.group_label, table.bitmap,
                                        kFaceFilter, 1, kFaceFilter, 1);
            break;
        default:
            code = UI_STEPS_setup_steps(engine, 0, table.steps, table.count, table.group_label, table.bitmap,
                                        kFaceFilter, 1);
    }
    return code;
}

void set_actions_and_selection(UI_STEPS_data_p engine, const QuiltEditData& d) {
    // Self-refit has no Define Vector button and skips the action set-up. If that set-up fails,
    // the steps are left without initial selections.
    if (has_projection(d) && UI_STEPS_setup_appl_actions(engine, kActions, 1) != 0) return;
    select_initial(engine, d);
}

// One engine run on the feature: the engine's response.
int run_dialog(Norvik::FEATURE_RECORD* feature) {
    QuiltModule& m = module();
    // The confirm preference is read once and then kept for later edits.
    if (m.first_use) {
        bool confirm = false;
        cdUIaskConfirmUponApply(&confirm);
        m.confirm_upon_apply = confirm ? 1 : 0;
        m.first_use = false;
    }
    QuiltEditData& d = m.data;
    // The reset on the next line overwrites the pointers, so arrays still held must be freed
    // before it.
    free_selections(d);
    d = QuiltEditData{};
    d.feature = feature;
    d.driver_type = QUILT_ask_driver_method(feature);
    // Checked before steps_of uses the type as a table index.
    if (!valid_driver_type(d.driver_type)) {
        CMERR_print_error(QUILT_ERR_NOT_A_QUILT);
        return UI_STEPS_CANCEL;
    }
    // The feature is read before the engine is set up: a feature the host
    // cannot read leaves no run behind that would have to be shown.
    brevel::ScopeExit release([&d] { free_selections(d); });
    if (const int code = load(d, feature); code != 0) {
        CMERR_print_error(code);
        return UI_STEPS_CANCEL;
    }
    const UI_STEPS_functions_s functions = callbacks();
    // A host error between the engine's set-up and its run gives the engine
    // back while the dialog's data is alive.
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    const int code = UI_STEPS_init_ui_data(UI_STEPS_EDIT, "Edit Quilt Surface", steps_of(d.driver_type).item_count,
                                           kFilterLabels, 2, &functions, "Updating Quilt Surface . . .",
                                           m.confirm_upon_apply, &d, &setup.engine);
    if (code != 0 || setup.engine == nullptr) {
        CMERR_print_error(code != 0 ? code : UI_STEPS_ERR_BAD_DATA);
        return UI_STEPS_CANCEL;
    }
    UI_STEPS_data_p engine = setup.engine;
    const int steps = set_steps(engine, d);
    // Given back with its steps set, the engine would show its dialog: from
    // here a host error leaves it to the host's command boundary, which
    // frees it; the dialog's data is the module's own and outlives the edit.
    setup.run();
    if (steps == 0) set_actions_and_selection(engine, d);
    // The arrays were needed only to seed the steps. apply fills the same fields again from the
    // selection as the user leaves it.
    free_selections(d);
    // A run set up is always run, so the engine releases it.
    const int response = UI_STEPS_run_application(engine);
    // Only an OK schedules the feature for update; after any other response it is not logged.
    if (response == UI_STEPS_OK) UPDATE_log_object_to_update(feature->Tag());
    return response;
}

}  // namespace

int QUILT_ui_edit(Norvik::FEATURE_RECORD* feature, int* response) {
    // Redo is switched off and the feature's highlight removed before the dialog opens. The answer
    // is 0 even when the edit could not start; the outcome travels in *response.
    UNDO_QJ_enable_redo_for_command(false);
    FMI_invoke_highlight(feature, false);
    const int engine_response = run_dialog(feature);
    if (response) *response = engine_response + 5;
    mtClearStatusArea();
    return 0;
}

void QUILT_init_ui_method() { FMI_set_do_edit_dialog(Norvik::QUILT_feature_parmsClassId, &QUILT_ui_edit); }
