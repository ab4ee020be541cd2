// "Edit Boolean" (earlier release): the target and tool steps that replace a
// boolean's bodies by bodies made before it. While a step has no new body,
// the features older than the boolean that made its current body are
// highlighted; a knit feature also offers its tolerance and the conversion
// to a sew feature. The apply swaps the references through the host and
// writes the auto-test journal lines.
#include "form_features/meta_edit_steps.h"

#include "brevel_release.h"

#ifdef BREVEL_EARLIER_RELEASE

#include <vector>

#include "form_features/boolean_ui_method.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxcore/tag_handle.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/boolean.h"
#include "hxmodel/meta_edit.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxuihelp/rdebug.h"

namespace {

// Runs a step-engine dialog over one boolean feature: META_EDIT__run_dialog resets a static
// MetaEditState, lights the target's older features and gives the engine a table of callbacks. The
// item callbacks write the tolerance and the conversion choice into that state, the selection
// callbacks keep lit_step and the lit list in line with the picks, and the filter turns away
// bodies that cannot replace the current ones. META_EDIT__apply reads the picks back from the
// engine and changes the feature. As the state is one static object, a second run started inside a
// first would overwrite it.
enum Step { TARGET = 0, TOOL = 1, STEP_COUNT };
constexpr int kToleranceItem = 7;
constexpr int kSewItem = 8;
// kToleranceItem and kSewItem index the same item array as the engine's own items, so both have to
// stay below this count.
constexpr int kItemCount = UI_STEPS_ENGINE_ITEMS + 2;
constexpr int kDialogId = 5448;
constexpr int kKnitMetaKind = 4;
constexpr int kSheetBodyClass = 5602;

// The step engine's application data.
struct META_EDIT_data_t {
    Norvik::FEATURE_RECORD* frec = nullptr;
    double tolerance = 0.0;
    bool convert = false;
    bool sew_allowed = false;
    bool tolerance_allowed = false;
    // Made anew by each run and passed to the calls that change references; after the run it is
    // reached through the tag kept in MetaEditState.
    Norvik::OM::Set* delete_set = nullptr;
};

// What the command keeps: the step data, the two items' values, whether the
// target step had a pick, and which step's older features are lit (-1 none).
struct MetaEditState {
    META_EDIT_data_t data;
    tag_t delete_set_tag = NULL_TAG;
    // The dialog item is bound to this address, so it has to outlive the dialog; the number that
    // gets applied is data.tolerance, and the callback writes both.
    double tolerance_item = 0.0;
    int sew_item = 0;
    // Set by a pick on the target step and used up by the next META_EDIT__selection_end, which
    // then moves on to the tool step.
    bool target_picked = false;
    int lit_step = -1;
    std::vector<tag_t> lit;  // the features lit, unlit as they were: a later query may not find them
};

MetaEditState& state() {
    static MetaEditState s;
    return s;
}

const char* const kFilterNames[] = {"All", "Sheet Body", "Solid Body"};
// The number of "All" is the sum of the two others, 16 for sheet bodies and 8 for solid bodies.
const UI_STEPS_sel_filter_s kFilters[] = {
    {"All", 24, nullptr, nullptr},
    {"Sheet Body", 16, nullptr, nullptr},
    {"Solid Body", 8, nullptr, nullptr},
};
// The order has to match Step, because TARGET (0) and TOOL (1) are also the numbers used to ask
// the engine for a step's pick.
const UI_STEPS_sel_step_s kSteps[] = {
    {"Target Body", "Select target body that was created before the boolean", "All", 8, nullptr},
    {"Tool Body", "Select tool body that was created before the boolean", "All", 8, nullptr},
};

// The cast holds because META_EDIT__run_dialog registers the address of MetaEditState::data as the
// engine's application data.
META_EDIT_data_t* data_of(UI_STEPS_data_p steps) { return static_cast<META_EDIT_data_t*>(UI_STEPS_ask_appl_data(steps)); }

tag_t prototype_of(tag_t object) { return OCC_is_entity_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

bool step_has_pick(UI_STEPS_data_p steps, int step) { return UI_STEPS_ask_selected_object(steps, step) != NULL_TAG; }

// Copies the host's array into a vector so that it can be freed here; an error of the query gives
// an empty list.
std::vector<tag_t> tool_brefs_of(Norvik::FEATURE_RECORD* frec) {
    int count = 0;
    tag_t* brefs = nullptr;
    std::vector<tag_t> tools;
    if (BREF_ask_tool_bref_of_meta(frec, &count, &brefs) == 0)
        for (int i = 0; i < count; ++i) tools.push_back(brefs[i]);
    SM_free(brefs);
    return tools;
}

void hilite_step_parents(Norvik::FEATURE_RECORD* frec, int step, bool highlight) {
    if (step == TARGET) META_hilite_target_parents(frec, highlight);
    else META_hilite_tool_parents(frec, highlight);
}

// Unlights every feature lit, even when one fails.
void unlight_all(MetaEditState& s) {
    std::vector<tag_t> lit;
    // The list is moved out and lit_step reset before the first host call, so an error on the way
    // leaves a state that says nothing is lit, and a second call has nothing to do.
    lit.swap(s.lit);
    s.lit_step = -1;
    brevel::end_each(lit, [](tag_t feature) {
        SEL_selected_object_s object{};
        object.object = feature;
        SEL_unhighlight_single(&object);
    });
}

// Does nothing when the step already is as asked: with TOOL lit, switching TARGET off compares
// false with false and returns, so the tool's features stay lit. Lighting a step does not darken
// another one, so the earlier step has to be darkened first, as META_EDIT__selection_start does.
void light_step(int step, bool on) {
    MetaEditState& s = state();
    if (on == (s.lit_step == step)) return;
    if (!on) {
        unlight_all(s);
        return;
    }
    // Set before the highlighting, so that after an error partway light_step(step, false) still
    // clears what reached the lit list.
    s.lit_step = step;
    hilite_step_parents(s.data.frec, step, true);
}

// A missing body or a failed query counts as not a sheet, which leaves the conversion switched off
// in doubt.
bool is_sheet(tag_t kernel_body) {
    int type = 0;
    return kernel_body != NULL_TAG && KI_enbyty(kernel_body, &type) == 0 && type == kSheetBodyClass;
}

// Which items a knit feature offers: its tolerance always, the conversion to
// a sew feature only for an unsuppressed knit of sheet bodies.
void META_EDIT__init_item_state(META_EDIT_data_t& d) {
    if (brevel::form_features::meta_kind_of(d.frec) != kKnitMetaKind) return;
    d.tolerance_allowed = true;
    double tolerance = 0.0;
    OM_ask_real(FREC_ask_parms_of_frec(d.frec), Norvik::META_PARMS::sew_tolAttId, &tolerance);
    // The dialog value and the value to apply both start from the feature's own tolerance, so an
    // apply without a change to the item passes that same number on.
    d.tolerance = tolerance;
    state().tolerance_item = tolerance;
    if (SUP_ask_suppress_frec(d.frec)) return;
    if (!is_sheet(BREF_ask_pstag_of_bref(BREF_ask_bref_of_frec(d.frec)))) return;
    // One tool that is not a sheet is enough to leave sew_allowed false.
    for (tag_t tool : tool_brefs_of(d.frec))
        if (!is_sheet(BREF_ask_pstag_of_bref(tool))) return;
    d.sew_allowed = true;
}

// Answers 1 whether or not it took a value; calls for another reason than a changed value leave
// the state alone.
int META_EDIT__tolerance_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    if (value == nullptr || value->reason != MT_REASON_VALUE_CHANGED) return 1;
    static_cast<META_EDIT_data_t*>(client_data)->tolerance = value->real;
    state().tolerance_item = value->real;
    return 1;
}

int META_EDIT__sew_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    if (value == nullptr || value->reason != MT_REASON_VALUE_CHANGED) return 1;
    static_cast<META_EDIT_data_t*>(client_data)->convert = value->integer == 1;
    state().sew_item = value->integer;
    return 1;
}

// Unlike the two value callbacks, this answers 0 for success and 1 when the engine gives no items
// or too few to hold the two added ones.
int META_EDIT__build_items(UI_STEPS_data_p steps) {
    UI_STEPS_set_dialog_id(steps, kDialogId);
    META_EDIT_data_t* d = data_of(steps);
    // Cleared whenever the items are built, so a conversion needs the toggle's callback to run
    // after this point.
    d->convert = false;
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(steps, &items, &count) != 0 || count < kItemCount) return 1;
    // The argument list is open-ended: each item gives its kind, its record, the address of its
    // value and its label, and the final 0 closes the list.
    mtVaAddItems(MT_REAL_ITEM, &items[kToleranceItem], &state().tolerance_item, "Knitting Tolerance", MT_TOGGLE_ITEM,
                 &items[kSewItem], &state().sew_item, "Convert to Sew Feature", 0);
    brevel::add_item_callback(items[kToleranceItem], MT_REASON_VALUE_CHANGED, &META_EDIT__tolerance_cb, d);
    brevel::add_item_callback(items[kSewItem], MT_REASON_VALUE_CHANGED, &META_EDIT__sew_cb, d);
    return 0;
}

// The engine asks this after the control menu's refresh as well, so the
// knit items stay unusable here unless the feature offers them.
logical META_EDIT__item_active(UI_STEPS_data_p steps, int item) {
    if (item != kToleranceItem && item != kSewItem) return true;
    const META_EDIT_data_t* d = data_of(steps);
    // For a feature this query takes as a boolean both items are off, whatever the two flags say.
    if (BOOLEAN_is_boolean_frec(d->frec)) return false;
    return item == kToleranceItem ? d->tolerance_allowed : d->sew_allowed;
}

void META_EDIT__control_menu(DLG_cb_data_s* dialog, UI_STEPS_data_p steps) {
    const META_EDIT_data_t* d = data_of(steps);
    mtChangeItemSensitivity(dialog, kSewItem, d->sew_allowed);
    mtChangeItemSensitivity(dialog, kToleranceItem, d->tolerance_allowed);
}

// Before the current step's selection changes: a step without a new body
// stops showing the features of its current one.
void META_EDIT__selection_start(UI_STEPS_data_p steps) {
    const int step = UI_STEPS_ask_step(steps);
    if (!step_has_pick(steps, step)) light_step(step, false);
}

// Lights the current step's older features while it has no pick and darkens them once it has one.
// After a target pick it also moves on: object_selected has set target_picked, so the step becomes
// TOOL and the menu is refreshed.
void META_EDIT__selection_end(UI_STEPS_data_p steps) {
    const int step = UI_STEPS_ask_step(steps);
    if (step == TARGET || step == TOOL) {
        if (!step_has_pick(steps, step)) light_step(step, true);
        else light_step(step, false);
    }
    if (step == TARGET && state().target_picked) {
        // Cleared before the step is changed, so a callback made from inside UI_STEPS_set_step
        // finds no pick pending.
        state().target_picked = false;
        UI_STEPS_set_step(steps, TOOL);
        UI_STEPS_control_menu(steps);
    }
    // Also drops a pick flag when another step is current, so a later return to the target step
    // does not jump ahead without a new pick.
    state().target_picked = false;
}

void META_EDIT__object_selected(UI_STEPS_data_p steps, tag_t) {
    if (UI_STEPS_ask_step(steps) == TARGET) state().target_picked = true;
}

// A feature taken as a boolean has to pass both validity checks, another one just the second. A
// body refused by the first check gets an empty status line, one refused by the second gets the
// message. Both checks see the prototype, not the occurrence that was picked.
logical META_EDIT__filter(UI_STEPS_data_p steps, tag_t object) {
    Norvik::FEATURE_RECORD* frec = data_of(steps)->frec;
    const tag_t body = prototype_of(object);
    if (BOOLEAN_is_boolean_frec(frec) && !BOOLEAN_is_eid_valid_for_replace(frec, body)) {
        mtClearStatusArea();
        return false;
    }
    if (META_is_eid_valid_for_replace(frec, body)) {
        mtClearStatusArea();
        return true;
    }
    mtStatusArea("This body was created after the boolean");
    return false;
}

// One body's change: the new body reference when it differs from `old_bref`.
// A meta boolean swaps the reference in the feature at once.
int change_body(Norvik::FEATURE_RECORD* frec, bool meta, tag_t picked, tag_t old_bref, Norvik::OM::Set* delete_set,
                tag_t* new_bref) {
    *new_bref = NULL_TAG;
    // No pick means the body stays: the result is 0 with new_bref still NULL_TAG, which
    // META_EDIT__apply reads as unchanged. Picking the body already in use ends the same way two
    // lines below.
    if (picked == NULL_TAG) return 0;
    const tag_t bref = BREF_ask_bref_of_eidbody(picked);
    if (bref == old_bref) return 0;
    // For a feature that is not a meta one the new reference is just reported, and
    // META_EDIT__apply hands both over in a single call. When the swap fails, new_bref stays
    // NULL_TAG, so the body does not count as changed.
    if (meta)
        if (const int error = META_change_references(frec, old_bref, bref, delete_set); error != 0) return error;
    *new_bref = bref;
    return 0;
}

bool journal_wanted() { return MACH__checking_level > 0 && RDEBUG_ask_flag("AT_write_auto_test", 1) == 1; }

int META_EDIT__apply(UI_STEPS_data_p steps) {
    META_EDIT_data_t* d = data_of(steps);
    // Runs on each way out, errors included, so the toggle's value is 0 again after any apply.
    brevel::ScopeExit clear_convert([] { state().sew_item = 0; });
    const Norvik::OM::ClassId cls = FREC_ask_parms_of_frec(d->frec)->ClassId();
    const bool meta = Norvik::OM::IsSubClass(cls, Norvik::META_PARMSClassId);
    // Excludes meta features, whose references change_body has already swapped; a second edit of
    // the same bodies must not follow.
    const bool copy_bodies = !meta && Norvik::OM::IsSubClass(cls, Norvik::BOOLEAN_COPY_BODIES_parmsClassId);

    const tag_t target = UI_STEPS_ask_selected_object(steps, TARGET);
    tag_t target_bref = NULL_TAG;
    int error = change_body(d->frec, meta, target, BREF_ask_bref_of_frec(d->frec), d->delete_set, &target_bref);
    tag_t tool_bref = NULL_TAG;
    tag_t tool = NULL_TAG;
    if (error == 0) {
        tool = UI_STEPS_ask_selected_object(steps, TOOL);
        // Asked after the target's change, so the first entry is the tool the feature has now.
        // Just this first tool is compared and replaced; with no tools the old reference is
        // NULL_TAG.
        const std::vector<tag_t> tools = tool_brefs_of(d->frec);
        error = change_body(d->frec, meta, tool, tools.empty() ? NULL_TAG : tools.front(), d->delete_set, &tool_bref);
    }
    const bool changed = target_bref != NULL_TAG || tool_bref != NULL_TAG;
    // Written before the error is returned: with a meta boolean the target may already be swapped
    // when the tool's change fails, and the lines then name the target alone.
    if (changed && journal_wanted())
        META_write_edit_journal(d->frec, target_bref != NULL_TAG ? target : NULL_TAG,
                                tool_bref != NULL_TAG ? tool : NULL_TAG);
    if (error != 0) return error;
    if (copy_bodies && changed) {
        error = BOOLEAN_edit_copy_body_frec(d->frec, target_bref, tool_bref, d->delete_set);
        if (error != 0) return error;
    }
    if (d->tolerance_allowed) error = META_update_tolerance(d->frec, d->tolerance, changed);
    // The conversion comes after the tolerance update and is skipped when that failed. Both calls
    // are told whether a body changed as well.
    if (error == 0 && d->convert) error = META_convert_to_sew_feature(d->frec, d->tolerance, changed);
    return error;
}

const UI_STEPS_functions_s& functions() {
    // Static because the engine is given the table's address and calls through it during the run.
    static const UI_STEPS_functions_s table = [] {
        UI_STEPS_functions_s f;
        f.apply_cb = &META_EDIT__apply;
        f.create_dialog_cb = &META_EDIT__build_items;
        f.item_sensitivity_cb = &META_EDIT__item_active;
        // Mind the pairing: the function named for the start of a selection sits in the exit slot,
        // the one named for its end in the enter slot.
        f.exit_step_cb = &META_EDIT__selection_start;
        f.enter_step_cb = &META_EDIT__selection_end;
        f.sel_filter_cb = &META_EDIT__filter;
        f.select_cb = &META_EDIT__object_selected;
        f.dialog_refresh_cb = &META_EDIT__control_menu;
        return f;
    }();
    return table;
}

}  // namespace

void META_hilite_older_frecs_of_bref(tag_t bref, Norvik::FEATURE_RECORD* boolean_frec, bool highlight) {
    int count = 0;
    Norvik::FEATURE_RECORD** frecs = nullptr;
    if (BREF_ask_frecs_of_bref(bref, &count, &frecs) != 0) return;
    const int stamp = FREC_ask_time_stamp(boolean_frec);
    for (int i = 0; i < count; ++i) {
        // Features as old as the boolean or younger are passed over, and so is the boolean itself.
        // With a boolean stamped 12 and features stamped 5, 12 and 15, just the 5 is lit.
        if (FREC_ask_time_stamp(frecs[i]) >= stamp) continue;
        SEL_selected_object_s object{};
        object.object = frecs[i]->Tag();
        if (highlight) {
            SEL_highlight_single(&object);
            // Noted by tag for unlight_all. A feature shared by two tool bodies is entered twice
            // and later unlit twice. The branch below leaves the list as it is.
            state().lit.push_back(object.object);
        } else {
            SEL_unhighlight_single(&object);
        }
    }
    SM_free(frecs);
}

void META_hilite_target_parents(Norvik::FEATURE_RECORD* frec, bool highlight) {
    tag_t bref = BOOLEAN_ask_target_bref_of_parms(FREC_ask_parms_of_frec(frec));
    // Parameters that name no target reference fall back on the feature's own body reference.
    if (bref == NULL_TAG) bref = BREF_ask_bref_of_frec(frec);
    META_hilite_older_frecs_of_bref(bref, frec, highlight);
}

void META_hilite_tool_parents(Norvik::FEATURE_RECORD* frec, bool highlight) {
    for (tag_t bref : tool_brefs_of(frec)) META_hilite_older_frecs_of_bref(bref, frec, highlight);
}

tag_t META_EDIT__ask_delete_set() { return state().delete_set_tag; }

void META_write_edit_journal(Norvik::FEATURE_RECORD* frec, tag_t new_target, tag_t new_tool) {
    const int stamp = FREC_ask_time_stamp(frec);
    char* target = TAG_ask_handle_of_tag(new_target);
    char* tool = TAG_ask_handle_of_tag(new_tool);
    // Frees both handles on each return, also when neither body is new and nothing is written.
    brevel::ScopeExit free_handles([&] {
        SM_free(target);
        SM_free(tool);
    });
    const char* none = "";
    // The first line tells which bodies changed and gives the boolean's time stamp; one line for
    // each new body follows, the target's before the tool's. A handle that comes back null is
    // printed as empty brackets.
    if (new_target != NULL_TAG && new_tool != NULL_TAG) ERROR_lprintf(" BOOLEAN_EDIT_BOTH_BODIES   %d  _ // \n ", stamp);
    else if (new_target != NULL_TAG) ERROR_lprintf(" BOOLEAN_EDIT_TARGET         %d  _ // \n ", stamp);
    else if (new_tool != NULL_TAG) ERROR_lprintf(" BOOLEAN_EDIT_TOOL           %d  _ // \n ", stamp);
    else return;
    if (new_target != NULL_TAG)
        ERROR_lprintf("                            [%s] _ // new target body \n", target ? target : none);
    if (new_tool != NULL_TAG)
        ERROR_lprintf("                            [%s] _ // new tool body \n", tool ? tool : none);
}

void META_EDIT__run_dialog(Norvik::FEATURE_RECORD* frec, int* response) {
    MetaEditState& s = state();
    // Clears what an earlier run left, above all the convert and allowed flags, which
    // META_EDIT__init_item_state switches on but does not switch off.
    s.data = META_EDIT_data_t{};
    s.data.frec = frec;
    s.data.delete_set = OM_create_set();
    // Kept outside the step data so that META_EDIT__ask_delete_set can answer after the dialog has
    // closed.
    s.delete_set_tag = OM_ask_object_tag(s.data.delete_set);
    s.target_picked = false;
    s.lit_step = -1;
    s.lit.clear();
    // Whatever way the run ends, the features it lit go dark.
    brevel::ScopeExit unlight([&s] { unlight_all(s); });
    // With lit_step already TARGET, the enter callback for the same step finds nothing to do and
    // the features are not lit twice.
    light_step(TARGET, true);
    META_EDIT__init_item_state(s.data);
    // The engine is made last, its steps set just before its run: a host
    // error of its set-up, which the edit's loop catches, leaves a record
    // without steps, given back at once.
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    UI_STEPS_data_p& run = setup.engine;
    if (const int status = UI_STEPS_init_ui_data(UI_STEPS_EDIT, "Edit Boolean", kItemCount, kFilterNames, 3,
                                                 &functions(), "Processing ...", 0, &s.data, &run);
        status != 0) {
        *response = status;
        return;
    }
    UI_STEPS_hide_back_button(run);
    UI_STEPS_setup_steps(run, TARGET, kSteps, STEP_COUNT, nullptr, "edit_boolean.zbm", kFilters, 3, kFilters, 3);
    *response = UI_STEPS_run_application(setup.run());
}

#endif
