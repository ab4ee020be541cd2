// Scale feature create and edit on the host's selection-step engine.
#include "frame/scale_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/scale.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/ui_dirr.h"
#include "hxuihelp/ui_point.h"

namespace {

// The host is given this one name for both runs: DD_UI_create_scale starts a create with it and
// SCALE_edit_wrap starts an edit.
constexpr const char* kCommand = "Norvik::ModlFeatureUI::Scale";
constexpr const char* kDefaultFactor = "1.0000";
// Covers items 0 to 22 of ScaleItem, so it must grow with that enum. SCALE_build_items refuses an
// item array that is shorter than this.
constexpr int kItemCount = 23;
constexpr int kEngineItemOffset = 2;
constexpr int kCreateDialogId = 5483;
constexpr int kEditDialogId = 5484;
constexpr int kCsysAction = 9;  // also the position of the "CSYS Method" button
constexpr int kCurrentView = -1;
// Failing faces are drawn in the host's default colour, solid font 1 and
// width 0 (the settings temporary kernel entities are drawn with elsewhere).
constexpr int kFailingFaceColour = 0;
constexpr int kFailingFaceFont = 1;
constexpr int kFailingFaceWidth = 0;

// The values index kStepNames and ScaleMemory::steps, and the filters are handed to
// UI_STEPS_setup_steps in the same order. A new step has to be put at the same place in all of
// them.
enum ScaleStep { kBodyStep, kPointStep, kAxisStep, kCsysStep, kStepCount };

// The command's own items; the engine's occupy 2 to 8.
enum ScaleItem {
    // The numbers matter beyond being distinct. SCALE_item_visible hides whole ranges of them, so
    // an item moved to another number can appear under the wrong scale type. The gap from 2 to 8
    // is left for the engine.
    kTypeItem = 0,
    kSeparatorItem = 1,
    kCsysButtonItem = 9,
    kFactorsLabelItem = 10,
    kTableBeginItem = 11,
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
    kTableEndItem = 22,
};

// The body step's option differs between create and edit, and SCALE_create_steps_dialog writes the
// fitting one into the step table on each run.
constexpr int kBodyFilterCreate = 129;
constexpr int kBodyFilterEdit = 1;

constexpr int kPointMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15};
constexpr int kVectorMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19};

const char* const kStepNames[kStepCount] = {"Body", "Point", "Axis", "CSYS"};
const UI_STEPS_sel_filter_s kBodyFilter[] = {{"Body", 24, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPointFilter[] = {{"Point", 16384, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kAxisFilter[] = {{"Axis", 32768, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kCsysFilter[] = {{"CSYS", 0, nullptr, nullptr}};

// The six factor fields: item, label, factor text.
struct FactorField {
    int item;
    const char* label;
    SCALE_factor_t factor;
};
// Ties each dialog field to the slot of SCALE_data_t::factors it edits. SCALE_build_items loops
// over this table, so a factor without a row here gets no field.
constexpr FactorField kFactorFields[] = {
    {kUniformItem, "Uniform", SCALE_UNIFORM},         {kAlongAxisItem, "Along Axis", SCALE_ALONG_AXIS},
    {kOtherDirectionsItem, "Other Directions", SCALE_OTHER_DIRECTIONS}, {kXItem, "X Direction", SCALE_X},
    {kYItem, "Y Direction", SCALE_Y},                 {kZItem, "Z Direction", SCALE_Z},
};

// Positions 0 apply, 1 items, 4 step test, 5 item sensitivity, 9 object
// picked, 14 item visibility; the others empty. The time-stamp filter is the
// point and vector constructors' own (their options), not the engine's.
const UI_STEPS_functions_s kStepFunctions = {
    SCALE_apply_cb, SCALE_build_items, nullptr, nullptr, SCALE_step_used, SCALE_action_available, nullptr,
    nullptr,        nullptr,           SCALE_store_step_object, nullptr, nullptr, nullptr, nullptr,
    SCALE_item_visible,
};
// The code 9 equals the position of the "CSYS Method" button. Pressing that button ends the event
// loop with 9, which leads to SCALE_construct_csys.
const UI_STEPS_appl_action_s kActions[] = {{kCsysAction, nullptr, SCALE_construct_csys}};

// What the command keeps from one run to the next: the scale record with
// its factor texts, the first-use flag and the step table.
struct ScaleMemory {
    // True until the first run has filled the record. While it is set, the factor texts are still
    // empty and SCALE_init_data gives them the default.
    bool first_use = true;
    SCALE_data_t data{};
    UI_STEPS_sel_step_s steps[kStepCount] = {
        {"Body", "Select body", "Body", kBodyFilterCreate, nullptr},
        {"Point", "", "Point", 0, nullptr},
        {"Axis", "", "Axis", 0, nullptr},
        {"CSYS", "", "CSYS", 0, nullptr},
    };
};

// The record lives as long as the module, so the pointers to it held by the engine, the filters
// and the dialog fields stay valid during a run. It also means that there is one record for all
// runs, so two runs cannot be nested.
ScaleMemory& memory() {
    static ScaleMemory m;
    return m;
}

// The cast holds because SCALE_create_steps_dialog hands the engine a SCALE_data_t as its
// application data.
SCALE_data_t* scale_of(UI_STEPS_data_p data) { return static_cast<SCALE_data_t*>(UI_STEPS_ask_appl_data(data)); }

// A text longer than the slot is cut to SCALE_FACTOR_TEXT_SIZE - 1 characters and still
// terminated. The factor index is not checked, so it must lie between 0 and SCALE_FACTOR_COUNT -
// 1.
void set_factor(SCALE_data_t& data, int factor, const char* text) {
    std::snprintf(data.factors[factor], SCALE_FACTOR_TEXT_SIZE, "%s", text);
}

// Prepares the lasting record for one run. An edit reads its values from the feature. A create
// clears the objects and the type but keeps the factor texts of the run before, so a user who
// typed 1.05 finds it again.
void SCALE_init_data(Norvik::FEATURE_RECORD* frec, bool edit, SCALE_data_t& data) {
    ScaleMemory& m = memory();
    data.edit = edit ? 1 : 0;
    data.frec = frec;
    data.failing_faces = nullptr;
    data.n_failing_faces = 0;
    data.cleared_at_start = nullptr;
    if (m.first_use)
        for (int f = 0; f < SCALE_FACTOR_COUNT; ++f) set_factor(data, f, kDefaultFactor);
    if (edit) {
        m.first_use = false;
        // Comes after the defaults, so what is read from the feature replaces them.
        SCALE_read_frec_data(frec, &data);
        return;
    }
    // The old body array can be dropped without a free here, because the previous run released it
    // on its way out.
    data.point = data.axis = data.csys = NULL_TAG;
    data.bodies = nullptr;
    data.n_bodies = 0;
    data.type = SCALE_TYPE_UNIFORM;
    // The first create takes the host's confirm setting and returns early: its factors were set to
    // the default a few lines above and need no check.
    if (m.first_use) {
        bool confirm = false;
        cdUIaskConfirmUponApply(&confirm);
        data.confirm_upon_apply = confirm ? 1 : 0;
        m.first_use = false;
        return;
    }
    // The kept texts may have been typed while another part was the work part. Each one is checked
    // against the current part, and only those that fail go back to 1.0000.
    const tag_t part = CONTEXT_ask_work_part();
    for (int f = 0; f < SCALE_FACTOR_COUNT; ++f)
        if (SCALE_validate_input_exp(part, data.factors[f]) != 0) set_factor(data, f, kDefaultFactor);
}

// Asks the feature for its type instead of reading the record, because it is called before
// SCALE_init_data and the record still holds the type of the last run.
int starting_step(bool edit, Norvik::FEATURE_RECORD* frec) {
    if (!edit) return kBodyStep;
    switch (SCALE_ask_type(frec)) {
        case SCALE_TYPE_UNIFORM:
        case SCALE_TYPE_AXISYMMETRIC: return kPointStep;
        case SCALE_TYPE_GENERAL: return kCsysStep;
        default: return kBodyStep;
    }
}

// A null tag leaves the step's selection as it is.
void preselect(UI_STEPS_data_p steps, int step, tag_t object) {
    if (object != NULL_TAG) UI_STEPS_set_selected_array(steps, step, &object, 1);
}

// A smart object the edit shows while the dialog runs.
void show_smart_object(tag_t object) {
    SO_set_visibility_option(object, 1);
    DSS_regenerate_object(object);
}

void hide_smart_object(tag_t object) {
    if (object == NULL_TAG || !SO_is_so(object)) return;
    SO_set_visibility_option(object, 0);
    ds0316(object);
}

// Editing: the feature's bodies, point, axis and coordinate system are the
// steps' objects. Returns the point shown, to hide it again afterwards.
tag_t preselect_feature_objects(UI_STEPS_data_p steps, SCALE_data_t& data) {
    UI_STEPS_set_selected_array(steps, kBodyStep, data.bodies, data.n_bodies);
    // The bodies are the steps' now; the apply makes its own array.
    SM_free(data.bodies);
    // Null and zero keep the exit guard of SCALE_create_steps_dialog from freeing the same array a
    // second time.
    data.bodies = nullptr;
    data.n_bodies = 0;
    // Stays null when the feature has no point or its point is not a smart object. Nothing was
    // made visible then, and there is nothing to hide later.
    tag_t shown_point = NULL_TAG;
    if (data.point != NULL_TAG && SO_is_so(data.point)) {
        show_smart_object(data.point);
        preselect(steps, kPointStep, data.point);
        shown_point = data.point;
    }
    if (data.axis != NULL_TAG && SO_is_so(data.axis)) preselect(steps, kAxisStep, data.axis);
    if (data.csys != NULL_TAG && SO_is_so(data.csys)) {
        show_smart_object(data.csys);
        preselect(steps, kCsysStep, data.csys);
    }
    return shown_point;
}

// The new type goes into the record before the engine is called, since SCALE_step_used and
// SCALE_item_visible read it from there. A create goes back to the body step. An edit has no body
// step, so General goes to the CSYS step and the other types to the point step.
int SCALE_type_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    auto* steps = static_cast<UI_STEPS_data_p>(client);
    SCALE_data_t* data = scale_of(steps);
    data->type = value->integer;
    int step = kBodyStep;
    if (data->edit) step = data->type == SCALE_TYPE_GENERAL ? kCsysStep : kPointStep;
    UI_STEPS_set_step(steps, step);
    UI_STEPS_control_menu(steps);
    return 0;
}

// Names, highlights and counts the faces in data.failing_faces, so it must run before
// SCALE_apply_cb frees that array.
void SCALE_report_failing_faces(const SCALE_data_t& data) {
    DSS_TEMP_view_spec_s view{};
    DSS_TEMP_get_view_spec_from_opt(kCurrentView, &view);
    // Counts from 1 because n is also the number in the name: the face at index 0 becomes
    // Failed_Scale-1. Thirteen characters and at most ten digits fit the 32-byte buffer.
    for (int n = 1; n <= data.n_failing_faces; ++n) {
        const tag_t face = data.failing_faces[n - 1];
        const tag_t object = qxlook(face);
        char name[32];
        std::snprintf(name, sizeof name, "Failed_Scale-%d", n);
        Norvik::OM::UserObjectName::Set(object, name);
        at020(object);
        DSS_NAME_update_object(object);
        DSS_TEMP_display_keldon(&view, face, kFailingFaceColour, kFailingFaceFont, kFailingFaceWidth);
    }
    char first[128];
    if (data.n_failing_faces == 1)
        std::snprintf(first, sizeof first, "%s", nat110("Body failed to scale, 1 failing face highlit"));
    else
        std::snprintf(first, sizeof first, nat110("Body failed to scale, %d failing faces highlit"),
                      data.n_failing_faces);
    const char* lines[] = {first, "Failing faces have been named FAILED_SCALE-<n>, use Undo to restore old names"};
    mtMessage(MT_MESSAGE_INFORMATION, lines, 2);
}


}  // namespace

// Registers the edit entry for scale features. From there an edit goes through SCALE_edit_wrap and
// the host's command framework.
void DD_UI_init_methods() { FMI_set_do_edit_dialog(Norvik::DD_scale_body_parmsClassId, SCALE_edit_wrap); }

int SCALE_edit_wrap(Norvik::FEATURE_RECORD* frec, int* response) {
    *response = UIFW_edit_command(kCommand, frec, nullptr);
    return 0;
}

void DD_UI_create_scale() { UIFW_create_command(kCommand, nullptr, nullptr); }

// The return value is 0 however the dialog ends; the dialog's own result is dropped.
int SCALE_create(Norvik::UICOMP_scale* component) {
    int out = 0;
    SCALE_create_steps_dialog(false, "Scale", nullptr, &out, component);
    return 0;
}

// Unlike SCALE_create, passes the dialog's result on through response, which must not be null.
int SCALE_edit(Norvik::UICOMP_scale* component, Norvik::FEATURE_RECORD* frec, int* response) {
    int out = 0;
    *response = SCALE_create_steps_dialog(true, "Edit Scale", frec, &out, component);
    return 0;
}

// Runs one create or edit from start to end. The order is fixed by what each step reads: the
// record is filled before the engine is made, the steps exist before their options are set, and
// the feature's objects are preselected last. Returns UI_STEPS_CANCEL without the expression
// fields, the engine's code if it cannot be set up, and otherwise the result of the run.
int SCALE_create_steps_dialog(bool edit, const char* title, Norvik::FEATURE_RECORD* frec, int* out,
                              Norvik::UICOMP_scale*) {
    *out = 0;
    brevel::HelpContext help("DSN_scale_feature", brevel::HelpContext::primary);
    // The factors are typed into the host's expression fields.
    if (!brevel::expression_field_available("scale_ui", __LINE__)) return UI_STEPS_CANCEL;
    ScaleMemory& m = memory();
    SCALE_data_t& data = m.data;
    const int first_step = starting_step(edit, frec);
    // The point and vector constructors take only objects the time-stamp
    // filter accepts.
    UI_POINT_options_s point_options;
    UI_POINT_init_options(&point_options);
    point_options.filter = SCALE_time_stamp_filter;
    // Only the address is stored, so it does no harm that the record is filled a little later. The
    // filter reads edit and frec when it is called.
    point_options.filter_data = &data;
    UI_DIRR_options_s vector_options;
    UI_DIRR_init_options(&vector_options);
    vector_options.filter = SCALE_time_stamp_filter;
    vector_options.filter_data = &data;
    SCALE_init_data(frec, edit, data);
    // Whatever way the run ends, no body array outlives it.
    brevel::ScopeExit free_bodies([&data] {
        SM_free(data.bodies);
        data.bodies = nullptr;
        data.n_bodies = 0;
    });

    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    UI_STEPS_data_p& steps = setup.engine;
    int code = UI_STEPS_init_ui_data(edit ? UI_STEPS_EDIT : UI_STEPS_CREATE, title, kItemCount, kStepNames, kStepCount,
                                     &kStepFunctions, "Creating Scale ...", data.confirm_upon_apply, &data, &steps);
    if (code != 0) return code;
    // The step table outlasts the run, so the option is written each time; otherwise a create
    // after an edit would still have the value 1 instead of 129.
    m.steps[kBodyStep].options = edit ? kBodyFilterEdit : kBodyFilterCreate;
    UI_STEPS_setup_steps(steps, first_step, m.steps, kStepCount, nullptr, "scale_steps.zbm", kBodyFilter, 1,
                         kPointFilter, 1, kAxisFilter, 1, kCsysFilter, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary, whose free callback gives the module's data back.
    setup.run();
    UI_STEPS_setup_appl_actions(steps, kActions, 1);
    UI_STEPS_opt_set_point_options(steps, kPointStep, std::size(kPointMethods), kPointMethods, &point_options);
    // The axis step takes both vector and point options, each with the time-stamp filter.
    UI_STEPS_opt_set_dirr_options(steps, kAxisStep, std::size(kVectorMethods), kVectorMethods, &vector_options);
    UI_STEPS_opt_set_point_options(steps, kAxisStep, std::size(kPointMethods), kPointMethods, &point_options);
    // Moves the engine's items behind the type choice and the separator, which hold positions 0
    // and 1.
    UI_STEPS_opt_set_item_offset(steps, kEngineItemOffset);
    UI_STEPS_set_dialog_id(steps, edit ? kEditDialogId : kCreateDialogId);

    tag_t shown_point = NULL_TAG;
    if (edit) shown_point = preselect_feature_objects(steps, data);

    const int result = UI_STEPS_run_application(steps);
    if (edit && result == UI_STEPS_OK) {
        hide_smart_object(data.point);
        // The user may have chosen another point during the edit, so the point shown at the start
        // is hidden as well. Null tags and objects that are not smart are skipped by
        // hide_smart_object.
        if (shown_point != data.point) hide_smart_object(shown_point);
        hide_smart_object(data.csys);
    }
    return result;
}

// Fills the command's own slots of the engine's item array. The controls are bound straight to the
// record, so typed factors and the chosen type land in SCALE_data_t without a copy step. Returns 1
// if the array is missing or too short.
int SCALE_build_items(UI_STEPS_data_p steps) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(steps, &items, &count) != 0 || count < kItemCount) return 1;
    SCALE_data_t* data = scale_of(steps);
    static const char* const types[] = {"Uniform", "Axisymmetric", "General"};
    static const char* const type_bitmaps[] = {"scale_methods.zbm", "scale_methods.zbm", "scale_methods.zbm"};
    static const char* const blank = "           ";  // eleven blanks
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kTypeItem], &data->type, "Type", 3, types, type_bitmaps,
                 MT_SEPARATOR_ITEM, &items[kSeparatorItem],
                 // A push button without callback ends the event loop with its
                 // position, which runs the application action of that code.
                 MT_BUTTON_ITEM, &items[kCsysButtonItem], "CSYS Method", nullptr,
                 MT_LABEL_ITEM, &items[kFactorsLabelItem], "Scale Factors",
                 MT_CONTAINER_BEGIN_ITEM, &items[kTableBeginItem], "",
                 MT_LABEL_ITEM, &items[kSpacerItem1], blank, MT_LABEL_ITEM, &items[kSpacerItem2], blank,
                 MT_LABEL_ITEM, &items[kSpacerItem3], blank, MT_LABEL_ITEM, &items[kSpacerItem4], blank,
                 MT_CONTAINER_END_ITEM, &items[kTableEndItem], 0);
    // The expression field is a host component whose item type is known only at run time, so these
    // six items are added apart from the fixed ones.
    const int expression_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    for (const FactorField& f : kFactorFields)
        mtVaAddItems(expression_kind, &items[f.item], data->factors[f.factor], SCALE_FACTOR_TEXT_SIZE, f.label, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[kTypeItem], 5, MT_REASON_VALUE_CHANGED, SCALE_type_changed_cb,
                              static_cast<void*>(steps), 0, 0, 1, &items[kCsysButtonItem], 3, 0, 0, 0);
    for (const FactorField& f : kFactorFields)
        if (f.item != kUniformItem) mtVaAddExtendedAttributes(-2, 1, &items[f.item], 2, 0, 0, 0);
    return 0;
}

// Tells which steps the current type needs. For example, Axisymmetric uses body, point and axis in
// a create, but only point and axis in an edit, where the bodies cannot be changed.
logical SCALE_step_used(UI_STEPS_data_p steps, int step) {
    const SCALE_data_t* data = scale_of(steps);
    if (data->edit && step == kBodyStep) return false;
    switch (data->type) {
        case SCALE_TYPE_UNIFORM: return step == kBodyStep || step == kPointStep;
        case SCALE_TYPE_AXISYMMETRIC: return step == kBodyStep || step == kPointStep || step == kAxisStep;
        case SCALE_TYPE_GENERAL: return step == kBodyStep || step == kCsysStep;
        default: return true;
    }
}

// Only the CSYS action depends on the step; any other code is reported as available.
logical SCALE_action_available(UI_STEPS_data_p steps, int action) {
    return action != kCsysAction || UI_STEPS_ask_step(steps) == kCsysStep;
}

// Body picks fall to the default case because SCALE_apply_cb fetches the whole body selection from
// the engine itself.
void SCALE_store_step_object(UI_STEPS_data_p steps, tag_t object) {
    SCALE_data_t* data = scale_of(steps);
    switch (UI_STEPS_ask_step(steps)) {
        case kPointStep: data->point = object; break;
        case kAxisStep: data->axis = object; break;
        case kCsysStep: data->csys = object; break;
        default: break;
    }
}

// Leaves visible only the factor rows of the current type. Uniform hides 16 to 21, Axisymmetric
// hides 12 to 15 and 19 to 21, and General hides 12 to 18. Items 0 to 11 and the table end at 22
// stay visible for all three.
logical SCALE_item_visible(UI_STEPS_data_p steps, int item) {
    switch (scale_of(steps)->type) {
        case SCALE_TYPE_UNIFORM: return item < kAlongAxisItem || item > kZItem;
        case SCALE_TYPE_AXISYMMETRIC:
            return !((item >= kUniformItem && item <= kSpacerItem3) || (item >= kXItem && item <= kZItem));
        case SCALE_TYPE_GENERAL: return item < kUniformItem || item > kSpacerItem4;
        default: return true;
    }
}

int SCALE_construct_csys(UI_STEPS_data_p steps) {
    SCALE_data_t* data = scale_of(steps);
    UI_XFORM_init_options(&data->csys_options);
    data->csys_options.csys_option = 1;
    tag_t csys = NULL_TAG;
    int response = 0;
    UI_XFORM_construct(SCALE_time_stamp_filter, data, &data->csys_data, &data->csys_options, &csys, &response);
    // With any other response the coordinate system chosen before stays in the record and in the
    // step.
    if (response == UI_XFORM_CONSTRUCTED) {
        data->csys = csys;
        preselect(steps, kCsysStep, csys);
    }
    return response;
}

// A create has no feature to compare with, so it accepts every object. An edit leaves the decision
// to the time-stamp check against the edited feature.
int SCALE_time_stamp_filter(tag_t object, void* scale_data) {
    const auto* data = static_cast<const SCALE_data_t*>(scale_data);
    if (!data->edit) return 1;
    return MODL_check_eid_time_stamp(data->frec, object, 1) ? 1 : 0;
}

// Gathers the bodies, makes the scale and tidies the record for a further apply. The array of an
// earlier apply is released first, since the selection query puts a new one in its place.
int SCALE_apply_cb(UI_STEPS_data_p steps) {
    SCALE_data_t* data = scale_of(steps);
    SM_free(data->bodies);
    data->bodies = nullptr;
    UI_STEPS_ask_selected_array(steps, kBodyStep, &data->bodies, &data->n_bodies);
    tag_t* extra = nullptr;
    SCALE_result_s result{};
    const int code = SCALE_make_scale(data, &extra, &result);
    SM_free(extra);
    if (code != 0) {
        // After a failure the record forgets its point, axis and coordinate system, and the
        // failing faces are reported before their array is freed.
        data->point = data->axis = data->csys = NULL_TAG;
        SCALE_report_failing_faces(*data);
        SM_free(data->failing_faces);
        data->failing_faces = nullptr;
        data->n_failing_faces = 0;
        return code;
    }
    // After a success each object is forgotten only if its own clear flag is set; the others stay
    // in the record for the next apply.
    if (data->clear_point) data->point = NULL_TAG;
    if (data->clear_axis) data->axis = NULL_TAG;
    if (data->clear_csys) data->csys = NULL_TAG;
    return code;
}
