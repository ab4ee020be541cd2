// Unite, Subtract and Intersect (earlier release): the user picks a target
// body, then tool bodies; the bodies show in two colours, a readiness check
// names the step that still lacks a body, and the apply makes one boolean
// feature per tool through the host, reporting how many it made. Tools from
// another part get a warning that the result will not follow them.
#include "form_features/boolean_create_dialog.h"

#include "brevel_release.h"

#ifdef BREVEL_EARLIER_RELEASE

#include <vector>

#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "frame/step_objects.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_color.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxmessages/messages.h"
#include "hxmodel/promote.h"
#include "hxmodel/sweep.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/help.h"

namespace {

// The values are the ints the callers pass to BOOLEAN__run_dialog, and they go unchanged to the
// host's data check. The switches below take any value other than 1 or 2 as intersect.
enum Operation { UNITE = 1, SUBTRACT = 2, INTERSECT = 3 };
// The order must match the rows of kUniteSteps and kOtherSteps, because a step number is also the
// row index. STEP_COUNT is the row count handed to the engine.
enum Step { TARGET = 0, TOOL = 1, STEP_COUNT };
// The two toggle indexes must stay below kItemCount, since BOOLEAN__build_items indexes the item
// array with them after checking only that count.
constexpr int kRetainToolItem = 7;
constexpr int kRetainTargetItem = 8;
constexpr int kItemCount = UI_STEPS_ENGINE_ITEMS + 2;
constexpr int kNoStep = 255;
// Answered by the apply when the user chooses Reselect in the warning; no feature has been made at
// that point.
constexpr int kReselectCode = 670374;
constexpr int kStatusSize = 133;
// The displayed colours nearest these show the current and the other step.
constexpr int kOtherStepColour = 30;
constexpr int kCurrentStepColour = 185;

// What the command keeps between runs: the operation and the two toggles.
struct BooleanDialogState {
    // Set at the start of each run, before the engine can call a callback that reads it. The two
    // toggles below are not reset there, so they carry over.
    int operation = UNITE;
    int retain_tool = 0;
    int retain_target = 0;
    // True from a pick until BOOLEAN__selection_end consumes it.
    bool just_picked = false;
};

// One instance serves every callback. It is static because the dialog's toggle items and the
// engine are given addresses inside it, which must stay valid for the whole run.
BooleanDialogState& state() {
    static BooleanDialogState s;
    return s;
}

const char* const kFilterNames[] = {"All", "Sheet Body", "Solid Body"};
// The masks add up: 8 admits solid bodies, 16 sheet bodies, and the 24 of "All" below is 8 + 16.
// Unite offers solids only.
const UI_STEPS_sel_filter_s kUniteFilters[] = {{"Solid Body", 8, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kOtherFilters[] = {
    {"All", 24, nullptr, nullptr},
    {"Sheet Body", 16, nullptr, nullptr},
    {"Solid Body", 8, nullptr, nullptr},
};
// Each row names a filter that must exist in the filter table passed with it, so these name "Solid
// Body" where the other operations can name "All".
const UI_STEPS_sel_step_s kUniteSteps[] = {
    {"Target Body", "Select target body", "Solid Body", 0x88, nullptr},
    {"Tool Body", "Select tool bodies", "Solid Body", 0x81, nullptr},
};
const UI_STEPS_sel_step_s kOtherSteps[] = {
    {"Target Body", "Select target body", "All", 0x88, nullptr},
    {"Tool Body", "Select tool bodies", "All", 0x81, nullptr},
};

struct ReadinessRow {
    int code;
    BOOLEAN_readiness_t readiness;
};
// Code 0 is the one ready row. The others pair a message with the step to return to, for example
// 674057 goes back to TARGET and 674056 to TOOL.
const ReadinessRow kReadiness[] = {
    {0, {true, kNoStep, nullptr}},
    {670331, {false, TOOL, "Cannot boolean a target solid body with tool sheet body"}},
    {674056, {false, TOOL, "Require valid tool bodies"}},
    {674057, {false, TARGET, "Require valid target body"}},
    {674058, {false, TOOL, "Cannot boolean related target and tool bodies "}},
};

const char* const kNonAssociativeLines[] = {
    "The tool solid(s) you have selected are from parts other than the work part.",
    "This resulting boolean will not be associative to changes in these tool",
    "solids.  If you want this to work associatively, use the geometry linker",
    "to create a linked copy of the tool solid in your work part, and use that",
    "linked body as the tool solid.",
    "",
    "Do you want to continue with the current selection, or reselect target and",
    "tool solids?",
};

// Picks made in an assembly can be occurrences. The part comparisons and body checks below work on
// the underlying body, so they pass picks through here first; other objects come back unchanged.
tag_t prototype_of(tag_t object) { return OCC_is_entity_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// Uses the first object of the target step and answers NULL_TAG while nothing is picked.
tag_t BOOLEAN__ask_target(UI_STEPS_data_p steps) {
    const std::vector<tag_t> target = brevel::step_object_list(steps, TARGET);
    return target.empty() ? NULL_TAG : prototype_of(target.front());
}

std::vector<tag_t> BOOLEAN__ask_tools(UI_STEPS_data_p steps) {
    std::vector<tag_t> tools = brevel::step_object_list(steps, TOOL);
    for (tag_t& tool : tools) tool = prototype_of(tool);
    return tools;
}

// Asks about the target and all tools in one host call. The toggles and the colouring both depend
// on the answer.
bool bodies_outside_work_part(UI_STEPS_data_p steps) {
    const std::vector<tag_t> tools = BOOLEAN__ask_tools(steps);
    return JAUTL_BOOLEAN__boolean_body_not_in_work_part(BOOLEAN__ask_target(steps), static_cast<int>(tools.size()),
                                                       tools.data());
}

// The stored value is cleared before the dialog is looked at, so the state is off even when there
// is no dialog to show it.
void set_toggle(DLG_cb_data_s* dialog, int item, int* value) {
    *value = 0;
    if (dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = 0;
    mtSetItemValue(dialog, item, &v);
}

// Prefers what the dialog shows and falls back to the stored value when there is no dialog or the
// item cannot be read.
int toggle_value(DLG_cb_data_s* dialog, int item, int fallback) {
    QJUI_value_cb_s v{};
    if (dialog == nullptr || mtAskItemValue(dialog, item, &v) != 0) return fallback;
    return v.integer;
}

// Answers 1 when the items cannot be had or are too few for indexes 7 and 8. The toggles are bound
// to the fields of state(), and the final 0 ends the variable argument list.
int BOOLEAN__build_items(UI_STEPS_data_p steps) {
    UI_STEPS_set_dialog_id(steps, state().operation == UNITE ? 5575 : 5576);
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(steps, &items, &count) != 0 || count < kItemCount) return 1;
    mtVaAddItems(MT_TOGGLE_ITEM, &items[kRetainToolItem], &state().retain_tool, "Retain Tool", MT_TOGGLE_ITEM,
                 &items[kRetainTargetItem], &state().retain_target, "Retain Target", 0);
    return 0;
}

// A body outside the work part cannot be retained: both toggles go off.
logical BOOLEAN__item_active(UI_STEPS_data_p steps, int item) {
    if (item != kRetainToolItem && item != kRetainTargetItem) return true;
    if (!bodies_outside_work_part(steps)) return true;
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(steps);
    // Both toggles are cleared whichever of the two was asked about, so this query changes state:
    // a later apply or filter call sees them off.
    set_toggle(dialog, kRetainToolItem, &state().retain_tool);
    set_toggle(dialog, kRetainTargetItem, &state().retain_target);
    return false;
}

// Only notes the pick; the change of step waits for BOOLEAN__selection_end.
void BOOLEAN__object_selected(UI_STEPS_data_p, tag_t) { state().just_picked = true; }

// Moves on to the tool step after a fresh target pick. The flag is cleared before the step is set,
// so a repeated call finds it off and does not advance again. A pick in the tool step clears the
// flag and stays there, which allows several tools.
void BOOLEAN__selection_end(UI_STEPS_data_p steps) {
    const bool picked = state().just_picked;
    state().just_picked = false;
    if (picked && UI_STEPS_ask_step(steps) == TARGET) {
        UI_STEPS_set_step(steps, TOOL);
        UI_STEPS_control_menu(steps);
    }
}

bool in_work_part(tag_t body) { return PART_ask_part_of_object(body) == CONTEXT_ask_work_part(); }

// Decides whether an object may be picked in the current step. The order matters: the work part
// rule comes first, then the target rules, then the tool rules that compare the candidate with the
// target already picked.
logical BOOLEAN__filter(UI_STEPS_data_p steps, tag_t object) {
    const tag_t candidate = prototype_of(object);
    const int step = UI_STEPS_ask_step(steps);
    const int operation = state().operation;
    // Subtract is the one operation that accepts tools from another part; targets must be in the
    // work part for every operation.
    const bool work_part_only = step == TARGET || (step == TOOL && operation != SUBTRACT);
    if (work_part_only && !in_work_part(candidate)) return false;
    if (step == TARGET) {
        // A promotion can be a target whatever the tools are. Any other body is refused as soon as
        // one picked tool is a promotion, which mirrors the tool rule below for picks made in the
        // opposite order.
        if (PROM_is_object_a_promotion(candidate)) return true;
        for (tag_t tool : BOOLEAN__ask_tools(steps))
            if (PROM_is_object_a_promotion(tool)) return false;
        return true;
    }
    if (step != TOOL) return true;
    const tag_t target = BOOLEAN__ask_target(steps);
    if (PROM_is_object_a_promotion(candidate) && !PROM_is_object_a_promotion(target)) return false;
    // A unite refuses a sheet tool on a target that is not a sheet.
    if (operation == UNITE && ES_solid_is_a_sheet_body(candidate) && !ES_solid_is_a_sheet_body(target)) return false;
    if (in_work_part(candidate)) return JAUTL_BOOLEAN__boolean_validate_tool_body(target, candidate);
    // Reached only by a subtract tool from another part, which cannot be combined with retaining.
    // With Retain Tool on, retain_tool is 1 and the pick is refused.
    return state().retain_tool == 0 && state().retain_target == 0;
}

// Runs the host's check on the current bodies and translates its code through kReadiness. Each out
// pointer may be null and is then skipped.
logical BOOLEAN__ready(UI_STEPS_data_p steps, int* step, int*, const char** message, int* value) {
    const std::vector<tag_t> tools = BOOLEAN__ask_tools(steps);
    const BOOLEAN_readiness_t r = BOOLEAN__readiness_of_code(JAUTL_BOOLEAN__validate_data(
        state().operation, BOOLEAN__ask_target(steps), static_cast<int>(tools.size()), tools.data()));
    if (step) *step = r.step;
    if (message) *message = r.message;
    if (value) *value = 0;
    return r.ready;
}

// The routine applied to each newly selected object: it only reads the
// selected target; nothing changes.
void read_target(SEL_selected_object_s*, void* steps) { BOOLEAN__ask_target(static_cast<UI_STEPS_data_p>(steps)); }

// Only newly added objects are walked; the second list is ignored, and a null list does nothing.
void BOOLEAN__map_list(UI_STEPS_data_p steps, SEL_list_p added, SEL_list_p) {
    if (added != nullptr) SEL_apply_to_list(added, &read_target, steps);
}

void draw_bodies(const std::vector<tag_t>& bodies, int colour) {
    for (tag_t body : bodies) cmdisplay(ES_solid_ask_keldon_tag(body), 1, colour);
}

// Skips colouring altogether when a body lies outside the work part. The colours are looked up on
// each call because the nearest match depends on the displayed part.
void BOOLEAN__display_bodies(DLG_cb_data_s*, UI_STEPS_data_p steps) {
    if (bodies_outside_work_part(steps)) return;
    const int other = COLOR_ask_closest_color_in_displayed_part(kOtherStepColour);
    const int current = COLOR_ask_closest_color_in_displayed_part(kCurrentStepColour);
    const tag_t target = BOOLEAN__ask_target(steps);
    // Wrapped in a list so that a missing target draws nothing instead of passing NULL_TAG on.
    const std::vector<tag_t> targets = target == NULL_TAG ? std::vector<tag_t>{} : std::vector<tag_t>{target};
    const bool on_target = UI_STEPS_ask_step(steps) == TARGET;
    // In the target step the target gets the colour nearest 185 and the tools the one nearest 30;
    // in the tool step the two swap.
    draw_bodies(targets, on_target ? current : other);
    draw_bodies(BOOLEAN__ask_tools(steps), on_target ? other : current);
}

using CreateFn = int (*)(tag_t, tag_t, logical, int, const tag_t*, logical, logical, logical*, logical*, int*,
                         tag_t**);

// The three host functions share one signature, so the apply can make a single call for all
// operations.
CreateFn create_function(int operation) {
    switch (operation) {
        case UNITE: return &JA_FEATURE_create_unite_feature;
        case SUBTRACT: return &JA_FEATURE_create_subtract_feature;
        default: return &JA_FEATURE_create_intersect_feature;
    }
}

// Both numbers are passed for every format; a format without placeholders ignores them. The text
// is limited to kStatusSize, terminator included.
void show_status(const char* format, int made = 0, int tools = 0) {
    char text[kStatusSize];
    STR_snprintf(text, sizeof text, format, made, tools);
    mtStatusArea(text);
}

// Reads the toggles, settles whether tools must be copied, makes the features in one host call and
// reports the count. It passes the picks as selected, occurrences included, while the checks above
// use their prototypes.
int BOOLEAN__apply(UI_STEPS_data_p steps) {
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(steps);
    const bool retain_tool = toggle_value(dialog, kRetainToolItem, state().retain_tool) > 0;
    const bool retain_target = toggle_value(dialog, kRetainTargetItem, state().retain_target) > 0;
    const std::vector<tag_t> targets = brevel::step_object_list(steps, TARGET);
    const std::vector<tag_t> tools = brevel::step_object_list(steps, TOOL);
    const tag_t target = targets.empty() ? NULL_TAG : targets.front();
    UI_STEPS_draw_object(target, 1);
    bool copy_tool = false;
    // The copy question arises only for subtract and intersect with both toggles off. One tool
    // that needs copying is enough, and the host is not asked about the rest.
    if (state().operation != UNITE && !retain_tool && !retain_target) {
        bool must_copy = false;
        for (tag_t tool : tools) must_copy = must_copy || JAUTL_BOOLEAN_must_copy_tool(target, tool);
        if (must_copy) {
            // Leaves before the host creates anything. Any other response counts as Continue and
            // makes the host copy the tools.
            if (BOOLEAN__warn_non_associative() == MT_BACK_RESPONSE) return kReselectCode;
            copy_tool = true;
        }
    }
    logical warned = false, unparameterized = false;
    int made = 0;
    tag_t* features = nullptr;
    const int n_tools = static_cast<int>(tools.size());
    const int error = create_function(state().operation)(CONTEXT_ask_work_part(), target, retain_target, n_tools,
                                                          tools.data(), retain_tool, copy_tool, &warned,
                                                          &unparameterized, &made, &features);
    // The feature tags are not needed, only their count, so the array is released before the
    // returns below.
    SM_free(features);
    // An error is passed on only if nothing was made. With 3 tools and 2 features made, the status
    // reads "Only 2 features created for 3 tool bodies selected" and the apply answers 0 even if
    // the host reported an error.
    if (error != 0 && made == 0) {
        show_status(" Cannot create any feature ");
        return error;
    }
    // Takes precedence over the count messages, so the number made is not shown in this case.
    if (unparameterized) {
        const char* line = "Operation unparameterized the resulting solids";
        mtErrorDialog("Error", &line, 1, false, nullptr);
    } else if (made == n_tools) {
        show_status(" Create features for all tool bodies selected ");
    } else if (made > 0) {
        show_status(" Only %d features created for %d tool bodies selected ", made, n_tools);
    }
    return 0;
}

// Built on the first call and kept static, because the engine is given its address. Advancing from
// target to tool hangs on enter_step_cb, not on the select callback.
const UI_STEPS_functions_s& functions() {
    static const UI_STEPS_functions_s table = [] {
        UI_STEPS_functions_s f;
        f.apply_cb = &BOOLEAN__apply;
        f.create_dialog_cb = &BOOLEAN__build_items;
        f.item_sensitivity_cb = &BOOLEAN__item_active;
        f.enter_step_cb = &BOOLEAN__selection_end;
        f.sel_filter_cb = &BOOLEAN__filter;
        f.select_cb = &BOOLEAN__object_selected;
        f.ok_sensitivity_cb = &BOOLEAN__ready;
        f.multi_select_cb = &BOOLEAN__map_list;
        f.dialog_update_cb = &BOOLEAN__display_bodies;
        return f;
    }();
    return table;
}

const char* title_of(int operation) {
    switch (operation) {
        case UNITE: return "Unite";
        case SUBTRACT: return "Subtract";
        default: return "Intersect";
    }
}

// The guard pops the help context however the dialog ends, keeping pushes and pops paired. The
// dialog's result is dropped, as the menu entries answer nothing.
void run_with_help(const char* help, int operation) {
    HELP_push_primary_context(help);
    brevel::ScopeExit pop_help([] { HELP_pop_context(); });
    BOOLEAN__run_dialog(operation);
}

}  // namespace

BOOLEAN_readiness_t BOOLEAN__readiness_of_code(int code) {
    for (const ReadinessRow& row : kReadiness)
        if (row.code == code) return row.readiness;
    // An unlisted code counts as not ready, with no step to go back to and no message.
    return {false, kNoStep, nullptr};
}

int BOOLEAN__warn_non_associative() {
    MT_msg_box_options_s options;
    // The defaults must be filled in first; the button settings below then replace the first two
    // entries.
    mtMsgBoxDefaultOptions(&options);
    options.buttons.button[0] = {true, "Continue"};
    options.buttons.response[0] = MT_OK_RESPONSE;
    options.buttons.button[1] = {true, "Reselect"};
    options.buttons.response[1] = MT_BACK_RESPONSE;
    return mtWarningBox("Non Associative Boolean", kNonAssociativeLines,
                        static_cast<int>(sizeof kNonAssociativeLines / sizeof *kNonAssociativeLines), &options);
}

int BOOLEAN__run_dialog(int operation) {
    // Must precede the engine setup: the filter, item builder and apply learn the operation from
    // state(), not from an argument. Clearing just_picked drops a pick left over from an earlier
    // run.
    state().operation = operation;
    state().just_picked = false;
    const bool unite = operation == UNITE;
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    // A reference to the guard's own member, so the engine created by the init call below is
    // stored in setup directly.
    UI_STEPS_data_p& run = setup.engine;
    if (const int status = UI_STEPS_init_ui_data(UI_STEPS_CREATE, title_of(operation), kItemCount, kFilterNames, 3,
                                                 &functions(), "Create boolean feature ...", 0, &state(), &run);
        status != 0)
        return status;
    UI_STEPS_set_selection_scope(run, 3);
    // The filter counts, 1 and 3, must match the lengths of the tables passed with them.
    if (unite)
        UI_STEPS_setup_steps(run, TARGET, kUniteSteps, STEP_COUNT, nullptr, "edit_boolean.zbm", kUniteFilters, 1,
                             kUniteFilters, 1);
    else
        UI_STEPS_setup_steps(run, TARGET, kOtherSteps, STEP_COUNT, nullptr, "edit_boolean.zbm", kOtherFilters, 3,
                             kOtherFilters, 3);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary (the dialog's data is the module's own).
    setup.run();
    UI_STEPS_set_rollback_if_cancel(run, false);
    // The result is held so that the temporary display is erased before returning, whatever the
    // engine answered.
    const int result = UI_STEPS_run_application(run);
    DSS_TEMP_erase_temp_display(0);
    return result;
}

void BOOLEAN_create_unite_dialog_menu() { run_with_help("DSN_unite_feature", UNITE); }
void BOOLEAN_create_subtract_dialog_menu() { run_with_help("DSN_subtract_feature", SUBTRACT); }
void BOOLEAN_create_intersect_dialog_menu() { run_with_help("DSN_intersect_feature", INTERSECT); }

#endif
