// Assembly Cut selection steps of the earlier release: target bodies in
// components, tool bodies, and "Blank Tools". Apply makes or remakes the cut
// under its own undo mark; a cut the host refuses is taken back and named in
// "Unable to Cut". Cancelling an edit hides again the tools it found hidden.
#include "form_features/acut_dialog.h"

#include "brevel_release.h"

#ifdef BREVEL_EARLIER_RELEASE

#include <algorithm>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "frame/step_objects.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxentity/entity_display.h"
#include "hxmessages/messages.h"
#include "hxmodel/acut.h"
#include "hxmodel/promote.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_file.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxundo/undo.h"
#include "hxuihelp/help.h"

namespace {

enum Step { kTargetStep = 0, kToolStep = 1 };
constexpr int kItemCount = 8;
constexpr int kHideToolsItem = 7;
constexpr int kSelectionScope = 3;
// An update error the cut absorbs like its own.
constexpr int kAbsorbedUpdateError = 670024;

// The application record of one dialog run.
struct ACUT__data_t {
    int mode;
    Norvik::FEATURE_RECORD* feature;
    int hide_tools;
};

struct AcutModule {
    bool confirm_read = false;
    bool confirm = false;
};
AcutModule& module() {
    static AcutModule m;
    return m;
}

const char* const kFilterNames[] = {"All", "Sheet Body", "Solid Body"};
const UI_STEPS_sel_filter_s kFilters[] = {
    {"All", UI_STEPS_MASK_SOLID_BODIES | UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr},
    {"Sheet Body", UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr},
    {"Solid Body", UI_STEPS_MASK_SOLID_BODIES, nullptr, nullptr}};
const UI_STEPS_sel_step_s kSteps[] = {{"Target Body", "Select target bodies in components.", "All", 0x81, nullptr},
                                      {"Tool Body", "Select tool bodies.", "All", 0x81, nullptr}};

ACUT__data_t& data_of(UI_STEPS_data_p engine) { return *static_cast<ACUT__data_t*>(UI_STEPS_ask_appl_data(engine)); }

// What the cut keeps: its targets, tools and hide setting.
struct CutParts {
    std::vector<tag_t> targets, tools;
    bool hide_tools = false;
};
CutParts parts_of(Norvik::FEATURE_RECORD* feature) {
    CutParts parts;
    int n_targets = 0, n_tools = 0;
    tag_t *targets = nullptr, *tools = nullptr;
    logical hide = false;
    if (ACUT_ask_parms(feature, &n_targets, &targets, &n_tools, &tools, &hide) != 0) return parts;
    parts.targets.assign(targets, targets + (targets ? n_targets : 0));
    parts.tools.assign(tools, tools + (tools ? n_tools : 0));
    parts.hide_tools = hide != 0;
    SM_free(targets);
    SM_free(tools);
    return parts;
}

tag_t prototype_of(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// The promotion's data checked against the occurrence, under the root of
// the prototype's part, equivalent to the object's promotion occurrence.
bool promotion_ok(tag_t prototype, tag_t object) {
    const tag_t root = OCC_ask_root_of_occ_part(PART_ask_part_of_object(prototype));
    const tag_t occurrence = OCC_ask_equivalent_part_occ(root, OCC_ask_promotion_part_occ(object));
    int status = 1;
    PROM_check_promotion_data(prototype, occurrence, &status);
    return status <= 0;
}

logical accept_object(UI_STEPS_data_p engine, tag_t object) {
    const tag_t work_occ = CONTEXT_ask_work_occ();
    const tag_t prototype = prototype_of(object);
    if (UI_STEPS_ask_step(engine) == kToolStep) {
        if (work_occ == NULL_TAG) return true;
        if (!OCC_is_descendant_of_part_occ(work_occ, object)) return false;
        return !PROM_is_object_a_promotion(prototype) || promotion_ok(prototype, object);
    }
    if (work_occ != NULL_TAG) {
        const bool promotion = PROM_is_object_a_promotion(prototype);
        if (promotion && !promotion_ok(prototype, object)) return false;
        if (!OCC_is_descendant_of_part_occ(work_occ, object)) return false;
        return PART_ask_part_of_object(prototype) != CONTEXT_ask_work_part() || promotion;
    }
    if (OCC_is_occurrence(object)) return true;
    if (!PROM_is_object_a_promotion(object)) return false;
    return PROM_check_selection(object, CONTEXT_ask_work_part());
}

logical check_steps(UI_STEPS_data_p engine, int* step, int*, const char** message, int*) {
    if (brevel::step_object_list(engine, kToolStep).empty()) {
        *step = kToolStep;
        *message = "Require valid tool bodies";
        return false;
    }
    if (brevel::step_object_list(engine, kTargetStep).empty()) {
        *step = kTargetStep;
        *message = "Require valid target body";
        return false;
    }
    *step = -1;
    *message = nullptr;
    return true;
}

logical every_step(UI_STEPS_data_p, int) { return true; }

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    ACUT__data_t& data = data_of(engine);
    const bool create = UI_STEPS_ask_mode(engine) == UI_STEPS_CREATE;
    if (create) data.hide_tools = 1;
    UI_STEPS_set_dialog_id(engine, create ? 5629 : 5630);
    MT_initialize_item(&items[kHideToolsItem]);
    mtVaAddItems(MT_TOGGLE_ITEM, &items[kHideToolsItem], &data.hide_tools, "Blank Tools", 0);
    return 0;
}

// A part of a picked object that is only partly loaded is loaded fully; a
// part that cannot be stops the apply.
void load_fully(tag_t object) {
    const tag_t part = PART_ask_part_of_object(prototype_of(object));
    if (part == NULL_TAG || !PART_partially_loaded(part)) return;
    PART_load_status_t status{};
    PART_load(PART_ask_filename_of_part(part), PART_LOAD_FULLY, &status);
    const int code = status.failed ? PART_process_load_status(&status) : 0;
    PART_free_load_status(&status);
    if (code != 0) ERROR_raise("ui_acut", __LINE__, code, "Failed to load fully load part");
}

void show_unable_to_cut(int code) {
    char text[128] = "";
    UIERROR_decode_error(text, code);
    const char* line = text;
    mtWarningDialog(nat110("Unable to Cut"), &line, 1, true, nullptr);
}

// Makes or remakes the cut; the host's code, 0 when it was made.
int make_cut(const ACUT__data_t& data, const std::vector<tag_t>& targets, const std::vector<tag_t>& tools) {
    int code = 0;
    if (data.mode == UI_STEPS_EDIT) {
        code = ACUT_recreate(data.feature, static_cast<int>(targets.size()), targets.data(),
                             static_cast<int>(tools.size()), tools.data(), data.hide_tools);
    } else {
        Norvik::FEATURE_RECORD* feature = nullptr;
        code = ACUT_create(CONTEXT_ask_work_part(), data.hide_tools, static_cast<int>(targets.size()), targets.data(),
                           static_cast<int>(tools.size()), tools.data(), &feature);
    }
    if (code == 0) UPDATE_do_update();
    return code;
}

int apply(UI_STEPS_data_p engine) {
    ACUT__data_t& data = data_of(engine);
    data.mode = UI_STEPS_ask_mode(engine);
    if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine)) {
        QJUI_value_cb_s value{};
        if (mtAskItemValue(dialog, kHideToolsItem, &value) == 0) data.hide_tools = value.integer > 0 ? 1 : 0;
    }
    const std::vector<tag_t> targets = brevel::step_object_list(engine, kTargetStep);
    const std::vector<tag_t> tools = brevel::step_object_list(engine, kToolStep);
    for (const std::vector<tag_t>* list : {&targets, &tools})
        for (tag_t object : *list) {
            UI_STEPS_draw_object(object, 1);
            load_fully(object);
        }
    const int mark = UNDO_QJ_set_mark(1, "create or edit of acut");
    if (mark == 0) ERROR_raise("ui_acut", __LINE__, ERROR_INTERNAL_CODE, "Failed to set mark");
    int result = 0;
    try {
        result = make_cut(data, targets, tools);
        // A cut refused by its code leaves the model as it was before the apply.
        if (result != 0 && UNDO_QJ_ask_mark_exist(mark, nullptr)) UNDO_QJ_undo_to_mark(mark, nullptr);
    } catch (const Norvik::Error::Exception& e) {
        result = e.askCode();
        if (UNDO_QJ_ask_mark_exist(mark, nullptr)) UNDO_QJ_undo_to_mark(mark, nullptr);
        if (!ACUT_is_acut_error(result) && result != kAbsorbedUpdateError) {
            UNDO_QJ_delete_mark(mark, nullptr);
            throw;
        }
    }
    UNDO_QJ_delete_mark(mark, nullptr);
    mtClearStatusArea();
    if (result > 0) show_unable_to_cut(result);
    return result;
}

UI_STEPS_functions_s dialog_functions() {
    UI_STEPS_functions_s f{};
    f.apply_cb = &apply;
    f.create_dialog_cb = &build_items;
    f.step_sensitivity_cb = &every_step;
    f.sel_filter_cb = &accept_object;
    f.ok_sensitivity_cb = &check_steps;
    return f;
}
const UI_STEPS_functions_s kFunctions = dialog_functions();

// A picked object as the work occurrence sees it.
tag_t in_work_occurrence(tag_t object) {
    const tag_t mapped = ASSY_get_occ_in_work_occ(object);
    return mapped != NULL_TAG ? mapped : object;
}

void preselect(UI_STEPS_data_p engine, int step, const std::vector<tag_t>& objects) {
    std::vector<tag_t> mapped;
    for (tag_t object : objects) mapped.push_back(in_work_occurrence(object));
    if (!mapped.empty()) UI_STEPS_set_selected_array(engine, step, mapped.data(), static_cast<int>(mapped.size()));
}

}  // namespace

int ACUT_run_dialog(Norvik::FEATURE_RECORD* feature) {
    ACUT__data_t data{feature ? UI_STEPS_EDIT : UI_STEPS_CREATE, feature, 1};
    CutParts before;
    std::vector<tag_t> hidden_tools;
    if (feature) {
        before = parts_of(feature);
        for (tag_t tool : before.tools)
            if (ES_is_blanked(tool)) hidden_tools.push_back(tool);
    }
    AcutModule& m = module();
    if (!m.confirm_read) {
        m.confirm_read = true;
        cdUIaskConfirmUponApply(&m.confirm);
    }
    // The engine has no free callback: a set-up that stops before the run
    // only gives the engine back.
    brevel::StepsSetup setup([] {});
    UI_STEPS_data_p& engine = setup.engine;
    int code = UI_STEPS_init_ui_data(data.mode, "Assembly Cut", kItemCount, kFilterNames, 3, &kFunctions,
                                     "Create Assembly Cut feature ...", m.confirm ? 1 : 0, &data, &engine);
    if (code != 0 || engine == nullptr) return code;
    SEL_push_default_scope(kSelectionScope);
    brevel::ScopeExit pop_scope([] { SEL_pop_default_scope(); });
    code = UI_STEPS_setup_steps(engine, kTargetStep, kSteps, 2, nullptr, "edit_boolean.zbm", kFilters, 3, kFilters, 3);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary (it has no free callback to call).
    setup.run();
    if (code == 0) code = UI_STEPS_set_rollback_if_cancel(engine, false);
    if (code == 0 && feature) {
        preselect(engine, kTargetStep, before.targets);
        preselect(engine, kToolStep, before.tools);
        data.hide_tools = before.hide_tools ? 1 : 0;
    }
    // A run set up is always run: the engine releases its data only there.
    const int result = UI_STEPS_run_application(setup.run());
    if (feature && (result == UI_STEPS_CANCEL || result == UI_STEPS_BACK)) {
        const std::vector<tag_t> tools_now = parts_of(feature).tools;
        for (tag_t tool : hidden_tools)
            if (std::find(tools_now.begin(), tools_now.end(), tool) != tools_now.end()) ES_write_blank_status(tool, 1);
    }
    return code != 0 ? code : result;
}

void UI_ACUT_dialog() {
    brevel::HelpContext help("ASSEM_assembly_cut_feature");
    ACUT_run_dialog(nullptr);
}

#endif
