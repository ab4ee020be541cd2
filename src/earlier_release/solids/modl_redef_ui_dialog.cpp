// Replace Features, the step dialog: its 30 items (the eligible, chosen and
// dependent lists with Add and Remove, the three toggles, the reference
// items of the Parent Map step), its three steps, and what the engine calls
// back: entering a step, picks and their filter, item sensitivity.
#include <utility>
#include <vector>

#include "earlier_release/solids/modl_redef_ui.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/divide.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "udf/cmcp_ref_engine.h"

using Frec = Norvik::FEATURE_RECORD*;
using Data = MODL_REDEF_replace_ui_data_t;

namespace {

// The step engine gets the title, the dialog id and the other fixed values below from
// run_step_dialog, the step table and the item attributes. kEligibleRows also sizes the dependents
// list, so changing it alters two of the four lists.
constexpr const char* kTitle = "Replace Features";
constexpr int kStepOptions = 0x280;
constexpr int kParentStepOptions = 0x240;
constexpr int kFilterOptionWord = 32;
constexpr int kDialogId = 5509;
constexpr int kEligibleRows = 16;
constexpr int kChosenRows = 7;
constexpr int kListRowsAttribute = 6;
constexpr int kSketchType = 134;
constexpr int kObjectSelectionMode = 2;

// The one name here has to be the filter name that kSteps and both filter tables use, "Any", and
// run_step_dialog passes its count as 1.
const char* const kFilterNames[] = {"Any"};

// The record whose dialog runs now: the item callbacks and the list
// look-ups find it here.
struct RunState {
    // Set for the length of run_step_dialog and put back to the previous record afterwards, so a
    // dialog run inside another one leaves the outer look-ups working.
    Data* running = nullptr;
    // Guards enter_step against re-entry: a nested call returns at once instead of refilling lists
    // that are half built.
    bool entering = false;  // the engine calls the enter callback again from inside it
    // Reset at the start of each run; enter_step uses it to set the object selection mode once per
    // dialog.
    bool opened = false;    // the dialog of this run has entered its first step
};
RunState& run_state() {
    static RunState s;
    return s;
}

Data* data_of(void* client) { return static_cast<Data*>(client); }
Data* data_of(UI_STEPS_data_p steps) { return static_cast<Data*>(UI_STEPS_ask_appl_data(steps)); }
// Until run_step_dialog has stored the engine handle, and again after the run has cleared it, the
// step counts as the first one, so callbacks that arrive early still get a usable answer.
int step_of(Data* d) { return d->steps != nullptr ? UI_STEPS_ask_step(d->steps) : MODL_REDEF_ORIGINALS_STEP; }
int chosen_list_of(int step) {
    return step == MODL_REDEF_ORIGINALS_STEP ? MODL_REDEF_ORIGINALS_LIST : MODL_REDEF_REPLACEMENTS_LIST;
}
// Any step other than the first maps to the replacements here and in the two helpers like it, so
// callers have to deal with the Parent Map step before they ask.
Norvik::OM::Set* chosen_set(Data* d, int step) {
    return step == MODL_REDEF_ORIGINALS_STEP ? d->originals : d->replacements;
}
Norvik::OM::Set* eligible_set(Data* d, int step) {
    return step == MODL_REDEF_ORIGINALS_STEP ? d->eligible_originals : d->eligible_replacements;
}

// Rebuilds the row vectors along with the visible lists. Rows looked up before a refill must
// already be copied, because positions in the old vectors mean nothing afterwards.
void refill(Data* d, int step) {
    if (step == MODL_REDEF_ORIGINALS_STEP)
        MODL_REDEF__populate_list_for_repl_step(d);
    else
        MODL_REDEF__populate_list_for_replm_step(d);
}

// Copies the host block into a vector and frees it at once, so callers own nothing and may refill
// the lists while they still use the result. A null block gives an empty vector whatever the count
// says.
std::vector<Frec> selected_rows(DLG_cb_data_s* dialog, int item) {
    int count = 0;
    Frec* frecs = nullptr;
    MODL_REDEF__find_selected_frecs_of_list(item, dialog, &count, &frecs);
    std::vector<Frec> rows(frecs, frecs + (frecs != nullptr ? count : 0));
    SM_free(frecs);
    return rows;
}

// Both tests read the record as it is now, so the answer for a feature can change after each
// feature that is chosen or unchosen.
bool valid_in_step(Data* d, int step, Frec frec) {
    return step == MODL_REDEF_ORIGINALS_STEP ? MODL_REDEF__is_valid_repl_frec(d, frec)
                                             : MODL_REDEF__is_valid_replm_frec(d, frec);
}

// ---- item callbacks ----------------------------------------------------

// Add: the selected eligible rows are chosen; with several, each is tested
// again (an earlier one may have made it invalid).
int add_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    // Also runs on the list selection reason of the eligible list, so it has to work from the
    // selected rows and not from the button.
    Data* d = data_of(client);
    const int step = step_of(d);
    const std::vector<Frec> rows = selected_rows(dialog, MODL_REDEF_ELIGIBLE_LIST);
    const bool all = brevel::modl_redef::remembered().all_in_body != 0;
    // A single row was valid when the list was filled, so it is taken as it is. With several, say
    // one on body 1 and one on body 2 and no originals body yet, the first sets originals_body to
    // body 1 and the second then fails the test and is left out.
    for (Frec frec : rows)
        if (rows.size() == 1 || valid_in_step(d, step, frec)) MODL_REDEF__process_selected_frec(all, step, d, frec);
    // The refill comes after the loop: it clears the row vectors, moves the chosen features to
    // their own list and recomputes which others are still eligible.
    d->lists_changed = 1;
    refill(d, step);
    return 1;
}

// Shared by the Remove button and the two chosen lists. The step decides which list is read, so
// selected rows in the other chosen list are ignored.
int remove_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data* d = data_of(client);
    const int step = step_of(d);
    const bool all = brevel::modl_redef::remembered().all_in_body != 0;
    // The selected rows are copied before the first feature is removed, and with "All in Body" one
    // row can take the other body-based features of the step with it.
    for (Frec frec : selected_rows(dialog, chosen_list_of(step)))
        MODL_REDEF__process_deselected_frec(all, step, d, frec);
    d->lists_changed = 1;
    refill(d, step);
    return 1;
}

// A new selection of eligible rows lights their features; what was lit for
// rows before and is not chosen goes dark.
int eligible_rows_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data* d = data_of(client);
    // Features in this set are lit because they are chosen, so clearing the highlight of a list
    // row must leave them lit.
    Norvik::OM::Set* chosen = chosen_set(d, step_of(d));
    const std::vector<Frec> rows = selected_rows(dialog, MODL_REDEF_ELIGIBLE_LIST);
    // sorted_features hands back a copy, which lets the loop take members out of list_highlights
    // without disturbing its own iteration.
    for (Frec lit : brevel::modl_redef::sorted_features(d->list_highlights)) {
        bool still = false;
        for (Frec frec : rows) still = still || frec == lit;
        if (!still && !OM_is_member_of_set(chosen, lit)) {
            MODL_unhighlight_frec(lit);
            OM_remove_from_set(d->list_highlights, lit);
        }
    }
    // The membership test keeps a feature that stays selected from being highlighted and recorded
    // a second time. With rows A and B lit and B and C now selected, A goes dark, B is left alone
    // and C is lit.
    for (Frec frec : rows)
        if (!OM_is_member_of_set(d->list_highlights, frec)) {
            MODL_highlight_frec(frec);
            OM_insert_into_set(d->list_highlights, frec);
        }
    // The refill turns Add off when it empties the list; this turns it on again once a row is
    // selected.
    mtChangeItemSensitivity(dialog, MODL_REDEF_ADD, !rows.empty());
    return 1;
}

// Installed on both chosen lists but reads the one that belongs to the current step, the same list
// remove_pressed works from.
int chosen_rows_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    Data* d = data_of(client);
    mtChangeItemSensitivity(dialog, MODL_REDEF_REMOVE, !selected_rows(dialog, chosen_list_of(step_of(d))).empty());
    return 1;
}

// ---- engine callbacks --------------------------------------------------

int apply_nothing(UI_STEPS_data_p) { return 0; }

// The engine allocates the item array and this fills it in place. An array shorter than 30 is
// refused because the embedding writes at fixed indices up to the end item of the references.
int build_items(UI_STEPS_data_p steps) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (const int code = UI_STEPS_ask_items(steps, &items, &count); code != 0) return code;
    if (items == nullptr || count < MODL_REDEF_ITEM_COUNT) return UI_STEPS_ERR_BAD_INPUT;
    MODL_REDEF__embed_dialog(items, data_of(steps));
    return 0;
}

// Every step may be entered at any time; whether the user may move on from one is left to
// parent_step_control, which run_step_dialog registers.
logical step_usable(UI_STEPS_data_p, int) { return true; }

// Gives the same answers as the direct sensitivity calls in the list callbacks and the refills; a
// rule changed in one place has to be changed in the other, or an item's state will depend on
// which ran last.
logical item_sensitive(UI_STEPS_data_p steps, int item) {
    Data* d = data_of(steps);
    const int step = step_of(d);
    DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(steps);
    switch (item) {
    // Before the dialog exists there are no rows to ask about, so Add and Remove start
    // insensitive.
    case MODL_REDEF_ADD: return dialog != nullptr && !selected_rows(dialog, MODL_REDEF_ELIGIBLE_LIST).empty();
    case MODL_REDEF_REMOVE: return dialog != nullptr && !selected_rows(dialog, chosen_list_of(step)).empty();
    case MODL_REDEF_ORIGINALS_LIST: return step == MODL_REDEF_ORIGINALS_STEP;
    case MODL_REDEF_REPLACEMENTS_LIST: return step == MODL_REDEF_REPLACEMENTS_STEP;
    // Retaining the originals is offered when each side has a single root feature;
    // set_retain_sensitivity applies the same condition after each refill.
    case MODL_REDEF_RETAIN:
        return MODL_REDEF_has_single_root_frec(d->originals) && MODL_REDEF_has_single_root_frec(d->replacements);
    case MODL_REDEF_REFERENCES + 1: return CMCP_ref_ask_dir_sensitivity(&d->appl_data);
    default: return true;
    }
}

// Steps 1 and 2 show items 7 to 25, step 3 items 26 to 28.
logical item_visible(UI_STEPS_data_p steps, int item) {
    // For example, item 25 shows in the feature steps, item 27 in the Parent Map step, and item 29
    // falls through both ranges to the last test, 29 < 7, and stays hidden.
    const bool parent_step = step_of(data_of(steps)) == MODL_REDEF_PARENT_STEP;
    if (item >= MODL_REDEF_ALL_IN_BODY && item <= MODL_REDEF_RETAIN) return !parent_step;
    if (item >= MODL_REDEF_REFERENCES && item < MODL_REDEF_REFERENCES + 3) return parent_step;
    return item < MODL_REDEF_ALL_IN_BODY;  // the end item of the references is never shown
}

void enter_step(UI_STEPS_data_p steps) {
    if (run_state().entering) return;
    run_state().entering = true;
    // Clears the guard on each way out, including the early return for the Parent Map step; a
    // guard left set would make every later step entry do nothing.
    brevel::ScopeExit done([] { run_state().entering = false; });
    Data* d = data_of(steps);
    // std::exchange returns the old value, so the body runs on the first entry of a run and is
    // skipped on later ones, even when the selection record was null the first time.
    if (!std::exchange(run_state().opened, true))
        if (QJUI_selection_s* selection = UI_STEPS_ask_selected_rec(steps))
            SEL_set_object_selection(selection, kObjectSelectionMode);
    const int step = step_of(d);
    // The parent step has its own entry code and must not reach the refill below, which would
    // treat it as the replacements step.
    if (step == MODL_REDEF_PARENT_STEP) {
        brevel::modl_redef::enter_parent_step(d);
        return;
    }
    // Both feature steps share one eligible list, so its label has to follow the step.
    if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(steps))
        mtChangeItemLabel(dialog, MODL_REDEF_ELIGIBLE_LABEL,
                          step == MODL_REDEF_ORIGINALS_STEP ? "Eligible\nFeatures to Replace"
                                                            : "Eligible\nReplacement Features");
    // The display data is usable once the two-view layout has been made, so the exchange is
    // skipped until display_active is set.
    if (d->display_active) UI_UTIL_mapping__exchange_split_view_and_work_view(false, d->display);
    CMCP_ref_end_dialog_1(UI_STEPS_ask_dialog_data(steps), &d->appl_data);
    // Each entry refills because the choices of one step decide what the other may offer: a
    // feature chosen as a replacement is no longer eligible as an original, and the reverse.
    refill(d, step);
}

// Used both ways: a picked object is mapped before its feature is looked up, and a feature's tag
// is mapped to the object that goes into the selection. An object without a dual stands for
// itself.
tag_t dual_feature(tag_t object) {
    tag_t dual = NULL_TAG;
    return MODL_map_object_to_dual_object(object, &dual) && dual != NULL_TAG ? dual : object;
}

// Steps 1 and 2 take a feature not chosen yet among the step's eligible
// ones; step 3 is the reference items'.
logical filter(UI_STEPS_data_p steps, tag_t object) {
    Data* d = data_of(steps);
    const int step = step_of(d);
    // The chosen and eligible sets below belong to the feature steps, so the Parent Map step has
    // to be answered first.
    if (step == MODL_REDEF_PARENT_STEP) return brevel::modl_redef::parent_step_filter(d, object);
    Frec frec = FREC_ask_frec_of_tag(dual_feature(object));
    // The eligible set also holds the chosen features that passed the validity test, which is why
    // membership in the chosen set is tested separately. Both sets are as fresh as the last refill
    // of the step.
    return frec != nullptr && !OM_is_member_of_set(chosen_set(d, step), frec) &&
           OM_is_member_of_set(eligible_set(d, step), frec);
}

// A pick in the graphics window: never with "All in Body".
void picked(UI_STEPS_data_p steps, tag_t object, bool selected) {
    Data* d = data_of(steps);
    const int step = step_of(d);
    if (step == MODL_REDEF_PARENT_STEP) {
        // The reference items expect a pick record as from an ordinary selection callback, so one
        // is built here with the reason that matches a select or a deselect.
        SEL_pick_data_s pick{selected ? SEL_REASON_SELECT : SEL_REASON_DESELECT, selected ? 1 : 3, object, {0, 0, 0},
                             NULL_TAG, nullptr};
        CMCP_selectCB(UI_STEPS_ask_dialog_data(steps), &d->appl_data, &pick);
        return;
    }
    Frec frec = FREC_ask_frec_of_tag(dual_feature(object));
    // An object that belongs to no feature is ignored, whichever way it was picked.
    if (frec == nullptr) return;
    // Guards against handling a feature twice. One that came in as the companion of another is
    // already chosen, so selecting it changes nothing, and deselecting one that has already gone
    // does nothing either.
    const bool chosen = OM_is_member_of_set(chosen_set(d, step), frec);
    if (selected && !chosen) MODL_REDEF__process_selected_frec(false, step, d, frec);
    if (!selected && chosen) MODL_REDEF__process_deselected_frec(false, step, d, frec);
}
void select_cb(UI_STEPS_data_p steps, tag_t object) { picked(steps, object, true); }
void deselect_cb(UI_STEPS_data_p steps, tag_t object) { picked(steps, object, false); }

// Gathers the engine's callbacks in one table; each is handed the engine handle and finds the
// record through data_of.
UI_STEPS_functions_s functions() {
    UI_STEPS_functions_s f;
    f.apply_cb = &apply_nothing;
    f.create_dialog_cb = &build_items;
    f.step_sensitivity_cb = &step_usable;
    f.item_sensitivity_cb = &item_sensitive;
    f.enter_step_cb = &enter_step;
    f.sel_filter_cb = &filter;
    f.select_cb = &select_cb;
    f.item_visibility_cb = &item_visible;
    f.deselect_cb = &deselect_cb;
    return f;
}
// Built once and kept for the life of the program, so the address given to the engine stays valid
// throughout a run.
const UI_STEPS_functions_s kFunctions = functions();

// The position in this table is the step number, so the order must match MODL_REDEF_step_t, and
// the count passed to UI_STEPS_setup_steps must match its length.
const UI_STEPS_sel_step_s kSteps[] = {
    {"Original Features", "Select features to replace", "Any", kStepOptions, nullptr},
    {"Replacement Features", "Select replacement features", "Any", kStepOptions, nullptr},
    {"Parent Map", "Select parents for children of original features", "Any", kParentStepOptions, nullptr},
};

// The feature steps' filter: datum planes and axes and sketches, solid-curve
// features and dual features, under the host's filter option word.
int feature_filter(UI_STEPS_data_p steps, int) {
    QJUI_selection_s* selection = UI_STEPS_ask_selected_rec(steps);
    if (selection == nullptr) return 0;
    // The count passed with this array is written by hand as 3 and has to change with it.
    static constexpr int kTypes[] = {197, 196, kSketchType};
    SEL_enable_rm_types(selection, 3, kTypes);
    SEL_enable_all_solid_curve_features(selection, false);
    SEL_enable_all_dual_features(selection);
    // Or-ed in, so the options the selection already has are kept.
    selection->options |= kFilterOptionWord;
    return 0;
}
// Adds no entity types of its own; which objects the step accepts is settled by
// parent_step_filter.
int parent_filter(UI_STEPS_data_p steps, int) {
    if (QJUI_selection_s* selection = UI_STEPS_ask_selected_rec(steps)) selection->options |= kFilterOptionWord;
    return 0;
}
const UI_STEPS_sel_filter_s kFeatureFilter[] = {{"Any", UI_STEPS_MASK_ANY, &feature_filter, nullptr}};
const UI_STEPS_sel_filter_s kParentFilter[] = {{"Any", UI_STEPS_MASK_ANY, &parent_filter, nullptr}};

// Whenever the dialog opens: Add and Remove wait for rows, the feature
// steps hold what is chosen, and step 3 the new parents that are faces,
// edges or bodies, as their displayed entities.
void preload_selections(Data* d) {
    for (int step : {MODL_REDEF_ORIGINALS_STEP, MODL_REDEF_REPLACEMENTS_STEP}) {
        // An empty set is passed on as an empty array, so each feature step's selection is set to
        // exactly what the record holds.
        std::vector<tag_t> objects;
        for (Frec frec : brevel::modl_redef::sorted_features(chosen_set(d, step)))
            objects.push_back(dual_feature(frec->Tag()));
        UI_STEPS_set_selected_array(d->steps, step, objects.data(), static_cast<int>(objects.size()));
    }
    // Without parent references there is nothing to show, and the selection of step 3 is left as
    // it is.
    if (d->n_parent_refs <= 0) return;
    std::vector<tag_t> parents;
    for (int i = 0; i < d->n_parent_refs; ++i) {
        const tag_t old_parent = d->parent_refs[i].reference;
        const tag_t new_parent = OM_lookup_in_tag_map(d->parent_map, old_parent);
        // A parent with no entry in the map, or one mapped to itself, has no new choice to show.
        // If P1 maps to Q1, P2 to P2 and P3 to nothing, Q1 alone goes on to the entity test.
        if (new_parent == NULL_TAG || new_parent == old_parent) continue;
        int type = 0, subtype = 0;
        // A reference can't be selected itself, so its displayed entity stands in for it; a
        // reference without one, or whose type can't be read, is left out.
        const tag_t shown = MOD_UI_disp_entity_of_ref(new_parent);
        if (shown != NULL_TAG && RM_ask_entity_type_and_subtype(shown, &type, &subtype) == 0 && type == 70)
            parents.push_back(shown);
    }
    UI_STEPS_set_selected_array(d->steps, MODL_REDEF_PARENT_STEP, parents.data(), static_cast<int>(parents.size()));
}

}  // namespace

int MODL_REDEF__ask_num_embed_items() { return MODL_REDEF_ITEM_COUNT; }

// Binds the items to storage that has to outlive the dialog: "All in Body" writes straight into
// the remembered settings, where the callbacks read it, while the other two toggles write into the
// record.
void MODL_REDEF__embed_dialog(MT_item_s* items, Data* d) {
    brevel::modl_redef::Remembered& kept = brevel::modl_redef::remembered();
    // All four lists share this value because nothing here reads it; selected rows are found by
    // querying the list. It is static so that its address stays good after this function returns.
    static int list_value = 0;
    // A variable argument list has no type checking: each item type must be followed by the
    // arguments it expects, and the closing 0 ends the list.
    mtVaAddItems(MT_TOGGLE_ITEM, &items[MODL_REDEF_ALL_IN_BODY], &kept.all_in_body, "All in Body",
                 MT_GROUP_BEGIN_ITEM, &items[MODL_REDEF_LEFT_GROUP], "",
                 MT_LABEL_ITEM, &items[MODL_REDEF_ELIGIBLE_LABEL], "Eligible\nFeatures to Replace",
                 MT_MULTI_LIST_ITEM, &items[MODL_REDEF_ELIGIBLE_LIST], &list_value, "",
                 MT_BUTTON_ITEM, &items[MODL_REDEF_ADD], "Add Feature", "right_arrow.zbm",
                 MT_BUTTON_ITEM, &items[MODL_REDEF_REMOVE], "Remove Feature", "left_arrow.zbm",
                 MT_GROUP_END_ITEM, &items[MODL_REDEF_LEFT_GROUP_END],
                 MT_GROUP_BEGIN_ITEM, &items[MODL_REDEF_MIDDLE_GROUP], "",
                 MT_LABEL_ITEM, &items[MODL_REDEF_ORIGINALS_LABEL], " \nFeatures to Replace",
                 MT_MULTI_LIST_ITEM, &items[MODL_REDEF_ORIGINALS_LIST], &list_value, "",
                 MT_LABEL_ITEM, &items[MODL_REDEF_REPLACEMENTS_LABEL], "Replacement Features",
                 MT_MULTI_LIST_ITEM, &items[MODL_REDEF_REPLACEMENTS_LIST], &list_value, "",
                 MT_GROUP_END_ITEM, &items[MODL_REDEF_MIDDLE_GROUP_END],
                 MT_GROUP_BEGIN_ITEM, &items[MODL_REDEF_RIGHT_GROUP], "",
                 MT_LABEL_ITEM, &items[MODL_REDEF_DEPENDENTS_LABEL], " \nDependent Features",
                 MT_LIST_ITEM, &items[MODL_REDEF_DEPENDENTS_LIST], &list_value, "",
                 MT_GROUP_END_ITEM, &items[MODL_REDEF_RIGHT_GROUP_END],
                 MT_TOGGLE_ITEM, &items[MODL_REDEF_USE_COPY], &d->use_copy, "Use Copy of Replacement Features",
                 MT_TOGGLE_ITEM, &items[MODL_REDEF_RETAIN], &d->retain_originals, "Retain Original Features", 0);
    static char select_text[] = "Select";
    // Fills the reference items from index 26 on, working on the record's own parent_map and
    // unresolved_parents, so what the user maps there is in the record when the step is accepted.
    CMCP_ref_set_item(d->parent_refs, d->n_parent_refs, nullptr, items, MODL_REDEF_REFERENCES, 1, d->parent_map,
                      d->unresolved_parents, select_text, &d->appl_data);
    constexpr int changed = MT_REASON_VALUE_CHANGED, twice = MT_REASON_LIST_SELECTION, pressed = MT_REASON_ACTIVATE;
    MT_item_s* references = &items[MODL_REDEF_REFERENCES];
    // Callbacks are given as reason, function and client data, with a 0 after the last; a second 0
    // closes the item. The dependents list has no callbacks and so ends in one 0, and the last 0
    // closes the whole call. The record's callbacks get d as client data, the reference items
    // &d->appl_data.
    mtVaAddExtendedAttributes(
        -2,
        1, &items[MODL_REDEF_ELIGIBLE_LIST], kListRowsAttribute, kEligibleRows, 5, changed, eligible_rows_changed, d,
        twice, add_pressed, d, 0, 0,
        1, &items[MODL_REDEF_ADD], 5, pressed, add_pressed, d, 0, 0,
        1, &items[MODL_REDEF_REMOVE], 5, pressed, remove_pressed, d, 0, 0,
        1, &items[MODL_REDEF_ORIGINALS_LIST], kListRowsAttribute, kChosenRows, 5, changed, chosen_rows_changed, d,
        twice, remove_pressed, d, 0, 0,
        1, &items[MODL_REDEF_REPLACEMENTS_LIST], kListRowsAttribute, kChosenRows, 5, changed, chosen_rows_changed, d,
        twice, remove_pressed, d, 0, 0,
        1, &items[MODL_REDEF_DEPENDENTS_LIST], kListRowsAttribute, kEligibleRows, 0,
        1, &references[0], 5, changed, CMCP_list_CB, &d->appl_data, twice, CMCP_list_CB, &d->appl_data, 0, 0,
        1, &references[1], 5, pressed, CMCP_direction_CB, &d->appl_data, 0, 0,
        1, &references[2], 5, pressed, CMCP_reference_CB, &d->appl_data, 0, 0, 0);
}

namespace brevel::modl_redef {

// One instance lasts for the program, so the toggles' values carry over from one run of the
// command to the next.
Remembered& remembered() {
    static Remembered r;
    return r;
}

Data* running_record() { return run_state().running; }

int run_step_dialog(Data* d) {
    d->lists_changed = 0;
    UI_STEPS_data_p steps = nullptr;
    int code = UI_STEPS_init_ui_data(UI_STEPS_CREATE, kTitle, MODL_REDEF_ITEM_COUNT, kFilterNames, 1, &kFunctions,
                                     "Processing ...", 0, d, &steps);
    // Fails before the record is touched by the engine handle or made the running one, so there is
    // nothing to undo, and the caller sees a Cancel.
    if (code != 0 || steps == nullptr) return UI_STEPS_CANCEL;
    // Has to be stored before the steps are set up, as step_of and the refills find the engine
    // through the record.
    d->steps = steps;
    Data* outer = std::exchange(run_state().running, d);
    run_state().opened = false;
    // Undoes the registration however the function ends. The handle is cleared in both places that
    // keep it, so later code finds null and not the handle of a finished dialog.
    brevel::ScopeExit forget([d, outer] {
        run_state().running = outer;
        d->steps = nullptr;
        d->appl_data.steps = nullptr;
    });
    // Needs the engine handle, so it can't come before the engine data exists.
    CMCP_init_cmcp_appl_data(&d->sc_data, steps, nullptr, &d->appl_data);
    code = UI_STEPS_setup_steps(steps, MODL_REDEF_ORIGINALS_STEP, kSteps, 3, nullptr, "replacefeat.zbm",
                                kFeatureFilter, 1, kFeatureFilter, 1, kParentFilter, 1);
    if (code == 0) {
        UI_STEPS_set_dialog_resize_policy(steps, true);
        UI_STEPS_register_ok_callback(steps, &parent_step_ok);
        UI_STEPS_register_step_control_cb(steps, &parent_step_control);
        UI_STEPS_set_dialog_id(steps, kDialogId);
        // Comes after the setup, since the selections are stored per step; this brings back
        // earlier choices when the dialog opens again on the same record.
        preload_selections(d);
    }
    const int response = UI_STEPS_run_application(steps);
    // A setup error wins over whatever the run answered, so the caller treats it as a Cancel.
    return code != 0 ? UI_STEPS_CANCEL : response;
}

}  // namespace brevel::modl_redef
