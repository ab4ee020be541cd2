// Trim and Extend: the dialog, its remembered settings, the validity check,
// the tolerance rule and the commit loop with its undo marks. The selection
// side (data sets, filter, collectors, handles, preview) is trex_ui_select.
#include "earlier_release/solids/trex_ui.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "earlier_release/solids/trex_ui_select.h"
#include "frame/fixed_text.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/sel_std_types.h"
#include "hxdialog/mt.h"
#include "hxmessages/messages.h"
#include "hxdialog/mt_default_action.h"
#include "hxdialog/sel.h"
#include "hxdialog/ui_special.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/toler.h"
#include "hxmodel/delete_confirm.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "Trim and Extend";
constexpr const char* kMarkName = "Trim and Extend";
constexpr const char* kFirstCue = "Select target edges to extend";
// apply_cb ends the event loop with this code. dialog_loop commits on it as it does on OK, but
// then starts a fresh create round instead of returning.
constexpr int kApplyCode = 19;

// The radio boxes receive just these labels and an integer to bind, so the order of each list must
// agree with the values of the option it is bound to.
const char* const kLimits[] = {"Distance", "Percentage", "Until Selected"};
const char* const kExtendMethods[] = {"Natural Curvature", "Natural Tangent", "Mirrored"};
const char* const kRegions[] = {"Keep", "Remove"};

// Cleared by the first initialise of the session, so the defaults are set once and later runs
// start from the settings the user left.
bool g_first_use = true;
int g_limit_shown = 0;  // the limit option the dialog works with
int g_nav[4] = {1, 1, 1, 1};  // the record item (kind 21): an integer set to 1

// Returns the text last entered for the given limit option. Until Selected takes no value, so it
// gets a fixed "0.0000". For the other two the pointer leads into the record itself and follows
// later edits of it.
const char* remembered_text(TREX_ui_data_s* ui, int option) {
    switch (option) {
        case TREX_TO_DISTANCE: return ui->distance_text;
        case TREX_TO_PERCENTAGE: return ui->percentage_text;
        default: return "0.0000";
    }
}

// A preview is offered while creating, when there is no feature yet, and for a feature that is
// being redefined or edited during an update. Any other feature hides the preview toggle.
bool feature_previewable(const TREX_ui_data_s* ui) {
    Norvik::FEATURE_RECORD* f = ui->appl.feature;
    return f == nullptr || f == CM_ask_redef_frec() || f == CM_update_ask_edu_frec();
}

void set_defaults(TREX_ui_data_s* ui) {
    ui->selection_mode = 0;
    ui->preview_enabled = 1;
    const bool inch = PART_ask_units(CONTEXT_ask_work_part()) != 0;
    brevel::copy_cut(ui->distance_text, TREX_TEXT_SIZE, inch ? "1.0000" : "25.0000");
    brevel::copy_cut(ui->percentage_text, TREX_TEXT_SIZE, "10.0000");
    TREX_init_appl_data(&ui->appl);
    // The limit field mirrors one of the two remembered texts, picked by to_option, so those texts
    // and the application data must be set before this line.
    brevel::copy_cut(ui->limit_text, TREX_TEXT_SIZE, remembered_text(ui, ui->appl.to_option));
    UI_SC_init_sc_data(&ui->sc_data);
    ui->sc_methods[0] = 16, ui->sc_methods[1] = 4, ui->sc_methods[2] = 16, ui->sc_methods[3] = 4;
}

void format_tolerance(TREX_ui_data_s* ui, double value) {
    char text[TREX_TEXT_SIZE] = {};
    EXP_format_value(value, text);
    brevel::copy_cut(ui->tolerance_text, TREX_TEXT_SIZE, text);
}

// Every data set's list empty and no handle.
void reset_sets(TREX_ui_data_s* ui) {
    for (TREX_sets_s kind : {TREX__target_sets(ui), TREX__tool_sets(ui)})
        for (int i = 0; i < kind.count; ++i) {
            // The list is overwritten, not freed. A caller must be sure that no set still holds a
            // list of its own here, or its objects are lost.
            kind.sets[i]->selection_list = SEL_list_s{0, nullptr};
            kind.sets[i]->handle_state = 0;
        }
}

// At the start of a run and after each successful Apply. 0, or the host's
// code when the feature cannot be read or no set can be had.
int initialise(TREX_ui_data_s* ui, Norvik::FEATURE_RECORD* feature) {
    if (g_first_use) {
        set_defaults(ui);
        g_first_use = false;
    }
    // Decides much of what follows in the run: an edit sets no first selection mark, leaves the
    // undo button alone and commits by updating the feature instead of creating one.
    ui->editing = feature != nullptr;
    // The selection outlives the run: an edit's filter (the wires it enables)
    // must not hold back the picks of the next run.
    SEL_clear_filter(&ui->selection);
    ui->data_changed = feature == nullptr || feature == CM_ask_redef_frec() || feature == CM_update_ask_edu_frec();
    ui->n_snapshots = 0;
    ui->snapshots = nullptr;
    ui->current_set = 0;
    // Zeroed without undoing anything. After an Apply this lets go of the mark of the finished
    // round, so a later Cancel takes back the new round and not the feature already applied.
    ui->first_mark = 0;
    ui->preview = nullptr;
    ui->selection_mode = 0;
    ui->ok_allowed = false;
    ui->options_hidden = 1;
    ui->handles_pending = 1;
    ui->preview_in_progress = 0;
    // Builds a chain of pointers inside the record: expression_items[i] leads to
    // limit_item_addresses[i], which leads to limit_items[i]. Index 0 is the distance and 1 the
    // percentage, as current_expression counts them. The record must not be copied or moved while
    // these are in use.
    ui->limit_item_addresses[0] = &ui->limit_items[0];
    ui->limit_item_addresses[1] = &ui->limit_items[1];
    ui->expression_items[0] = &ui->limit_item_addresses[0];
    ui->expression_items[1] = &ui->limit_item_addresses[1];
    // A create run begins with the modelling distance tolerance each time, also after an Apply. An
    // edit replaces this text further down with the tolerance read from the feature.
    format_tolerance(ui, MODL_ask_distance_tol());
    if (feature != nullptr) {
        TREX_free_appl_data(&ui->appl);
        if (const int code = TREX_read_parms(feature, &ui->appl); code != 0) return code;
        ui->appl.feature = feature;
        // A Distance feature may come without tool sets, yet the user can switch to a limit that
        // needs one. Appending an empty set here, and a target set below, also makes the index 0
        // accesses in the switch valid.
        if (ui->appl.n_tool_sets == 0 && TREX__append_set(ui, true) == nullptr) return ERROR_INTERNAL_CODE;
        reset_sets(ui);
        if (TREX__target_sets(ui).count == 0 && TREX__append_set(ui, false) == nullptr) return ERROR_INTERNAL_CODE;
        // The feature keeps its limit in a different place for each option: Distance in the first
        // target set, Percentage and Until Selected in the first tool set, under separate members.
        switch (ui->appl.to_option) {
            case TREX_TO_DISTANCE:
                brevel::copy_cut(ui->limit_text, TREX_TEXT_SIZE, ui->appl.target_sets[0]->value);
                break;
            case TREX_TO_PERCENTAGE:
                brevel::copy_cut(ui->limit_text, TREX_TEXT_SIZE, ui->appl.tool_sets[0]->value);
                break;
            default: brevel::copy_cut(ui->limit_text, TREX_TEXT_SIZE, ui->appl.tool_sets[0]->until_value); break;
        }
        format_tolerance(ui, ui->appl.tolerance);
    } else {
        ui->appl.feature = nullptr;
        // A create run needs one empty set of each kind before the dialog opens, since picks are
        // stored in sets. The second append is not tried when the first fails.
        if (TREX__append_set(ui, false) == nullptr || TREX__append_set(ui, true) == nullptr) return ERROR_INTERNAL_CODE;
    }
    reset_sets(ui);
    g_limit_shown = ui->appl.to_option;
    return 0;
}

// The preview, the snapshots, every list and handle and the application
// data go; the update list is cleared and the display refreshed.
// The options carry over to the next run: the host's free initialises
// the record again.
void free_appl_keeping_options(TREX_appl_data_s* appl) {
    // A plain copy of the record, taken before the free. Its set pointers are stale afterwards, so
    // just the option values below may be read from it.
    const TREX_appl_data_s kept = *appl;
    TREX_free_appl_data(appl);
    *appl = TREX_appl_data_s{};
    appl->extend_method = kept.extend_method;
    appl->to_option = kept.to_option;
    appl->region = kept.region;
    appl->make_corner = kept.make_corner;
    appl->keep_original_edges = kept.keep_original_edges;
    appl->tolerance = kept.tolerance;
}

void clean_up(TREX_ui_data_s* ui) {
    TREX__delete_preview(ui);
    TREX__light_working_list(ui, false);
    TREX__free_snapshots(ui);
    // The selection lists hang on the sets held in the application data, so they go first, while
    // those sets can still be reached.
    TREX__free_set_lists(ui);
    free_appl_keeping_options(&ui->appl);
    UPDATE_do_delete_no_update();
    DSS_REFRSH_refresh_display();
}

// Whatever a run that ended early left: nothing of it may outlive the
// blocks its memory mark frees.
void end_run(TREX_ui_data_s* ui, bool creating) {
    try {
        ui->dialog = nullptr;
        UI_SC_disable_collectors(&ui->selection);
        TREX__undisplay_snapshots(ui);
        // A run that ended by OK or Cancel has been cleaned already and leaves nothing to match
        // here. The test catches runs that broke off between those points, for example by a host
        // error inside the dialog.
        if (ui->preview != nullptr || ui->appl.n_target_sets != 0 || ui->appl.n_tool_sets != 0 || ui->snapshots != nullptr)
            clean_up(ui);
        TREX__light_working_list(ui, false);
    } catch (...) {
        brevel::log_dropped_host_error();
        // The cleaning failed half way, so the record just forgets its pointers. It is static and
        // outlives the run, while the blocks go with the memory mark; a pointer left here would be
        // followed by the next run.
        ui->preview = nullptr;
        ui->snapshots = nullptr;
        ui->n_snapshots = 0;
        ui->appl.n_target_sets = ui->appl.n_tool_sets = 0;
        ui->appl.target_sets = ui->appl.tool_sets = nullptr;
        ui->appl.feature = nullptr;
    }
    // A block of its own, so that an error while cleaning does not keep the undo button locked or
    // the selection mark open.
    try {
        if (creating) {
            unlock_undo_button();
            // Takes back what the round did since the first pick. A successful OK has zeroed
            // first_mark in dialog_loop and an Apply has done so through initialise, so committed
            // features are not undone here.
            if (ui->first_mark != 0) CMERR_undo_and_delete_mark(&ui->first_mark, kMarkName);
        }
    } catch (...) {
        brevel::log_dropped_host_error();
    }
    ui->first_mark = 0;
}

TREX_ui_data_s* record_of(void* client) { return static_cast<TREX_ui_data_s*>(client); }

void show_int(DLG_cb_data_s* dialog, int item, int value) {
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(dialog, item, &v);
}

void show_text(DLG_cb_data_s* dialog, int item, const char* text) {
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.text = text;
    mtSetItemValue(dialog, item, &v);
}

bool any_handle_shown(TREX_ui_data_s* ui) {
    for (TREX_sets_s kind : {TREX__target_sets(ui), TREX__tool_sets(ui)})
        for (int i = 0; i < kind.count; ++i)
            if (kind.sets[i]->handle_state == 1) return true;
    return false;
}

// Kind 0 is an empty set and kind 5 a set of edges. One such set, target or tool, is enough to
// make Extend Method available, since the method matters for edges being extended and an empty set
// may still receive some.
bool any_set_empty_or_edges(TREX_ui_data_s* ui) {
    for (TREX_sets_s kind : {TREX__target_sets(ui), TREX__tool_sets(ui)})
        for (int i = 0; i < kind.count; ++i) {
            const int k = TREX__set_kind(ui, kind.sets[i]);
            if (k == 0 || k == 5) return true;
        }
    return false;
}

void update_sensitivities(TREX_ui_data_s* ui) {
    DLG_cb_data_s* dialog = ui->dialog;
    // Without an open dialog there are no items to set. after_run and end_run clear the pointer,
    // so helpers called between two dialogs stop here.
    if (dialog == nullptr) return;
    const int option = ui->appl.to_option;
    // The value field serves Distance and Percentage, and the tool toggle serves Percentage and
    // Until Selected. Percentage is thus the one option that has both active.
    mtChangeItemSensitivity(dialog, TREX_ITEM_VALUE, option != TREX_TO_UNTIL_SELECTED);
    mtChangeItemSensitivity(dialog, TREX_ITEM_TOOL_SELECTION, option != TREX_TO_DISTANCE);
    if (option != TREX_TO_UNTIL_SELECTED) {
        mtChangeItemSensitivity(dialog, TREX_ITEM_MAKE_CORNER, false);
    } else if (TREX__targets_have_tools_on_body(ui)) {
        // When targets and tools share a body the corner is not a choice: it is switched on in the
        // record and in the dialog, then locked. The data counts as changed because the setting
        // may have been off.
        ui->appl.make_corner = 1;
        show_int(dialog, TREX_ITEM_MAKE_CORNER, 1);
        mtChangeItemSensitivity(dialog, TREX_ITEM_MAKE_CORNER, false);
        ui->data_changed = true;
    } else {
        mtChangeItemSensitivity(dialog, TREX_ITEM_MAKE_CORNER, true);
    }
    mtChangeItemSensitivity(dialog, TREX_ITEM_REGION, any_handle_shown(ui));
    mtChangeItemSensitivity(dialog, TREX_ITEM_EXTEND_METHOD, any_set_empty_or_edges(ui));
    mtChangeItemVisibility(dialog, TREX_ITEM_PREVIEW, feature_previewable(ui));
}

// With no objects at all both flags stay true, so a caller must test the object count as well as
// the flag.
struct SetsSummary {
    int objects = 0;
    bool all_of[2] = {true, true};  // every set empty or of the first kind / of the second
};

// Whether every set of a kind is empty or of one of the kinds given.
SetsSummary summarise(TREX_ui_data_s* ui, TREX_sets_s kind, int first, int second) {
    SetsSummary s;
    for (int i = 0; i < kind.count; ++i) {
        s.objects += kind.sets[i]->selection_list.count;
        const int k = TREX__set_kind(ui, kind.sets[i]);
        // The second flag is the looser one. With kinds 5 and 2, a set of kind 2 clears the first
        // flag alone, while a set of kind 1 clears both.
        if (k != 0 && k != first) s.all_of[0] = false;
        if (k != 0 && k != first && k != second) s.all_of[1] = false;
    }
    return s;
}

// An empty field is refused silently, because the user may not have finished. A text the check
// rejects puts the host's message for that code in the status area.
bool limit_text_valid(TREX_ui_data_s* ui) {
    if (ui->limit_text[0] == '\0') return false;
    const int code = TREX_check_to_value(ui->appl.to_option, ui->limit_text);
    if (code != 0) mtStatusAreaImmediate(ERROR_decode(code));
    return code == 0;
}

// Decides whether OK and Apply may be used. Distance looks at targets alone, which must all be
// edge sets; Percentage adds the tool condition; Until Selected needs objects on both sides, of
// kind 5 or 2, and ignores the limit text.
bool compute_ok_allowed(TREX_ui_data_s* ui) {
    const TREX_sets_s targets = TREX__target_sets(ui);
    const TREX_sets_s tools = TREX__tool_sets(ui);
    switch (ui->appl.to_option) {
        case TREX_TO_DISTANCE: {
            const bool valid = limit_text_valid(ui);
            const SetsSummary t = summarise(ui, targets, 5, 5);
            return valid && t.objects > 0 && t.all_of[0];
        }
        case TREX_TO_PERCENTAGE: {
            const bool valid = limit_text_valid(ui);
            const SetsSummary t = summarise(ui, targets, 5, 5);
            // Counts the tool sets, not the objects in them, and an empty set counts too. Two tool
            // sets therefore refuse Percentage even if one of them is empty.
            if (!valid || t.objects == 0 || !t.all_of[0] || tools.count != 1) return false;
            const int k = TREX__set_kind(ui, tools.sets[0]);
            return k == 5 || k == 1;
        }
        default: {
            const SetsSummary t = summarise(ui, targets, 5, 2);
            const SetsSummary u = summarise(ui, tools, 5, 2);
            return t.objects > 0 && t.all_of[1] && u.objects > 0 && u.all_of[1];
        }
    }
}

// Evaluates the text as an expression of the work part.
int evaluate(const char* text, double* value) {
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, value);
}

}  // namespace

// One record for the whole session. It carries the remembered settings between runs, and the
// dialog items are bound straight to its fields, so it has to stay at a fixed address.
TREX_ui_data_s& TREX__ui_data() {
    static TREX_ui_data_s record{};
    return record;
}

// Turns the tolerance text, which may be an expression, into the number the feature uses. The
// record's tolerance is written last, so a text that fails leaves the previous value in place.
int TREX__evaluate_tolerance(TREX_ui_data_s* ui) {
    double value = 0.0;
    if (const int code = evaluate(ui->tolerance_text, &value); code != 0) {
        mtStatusAreaImmediate("Invalid distance tolerance");
        return code;
    }
    // The smallest tolerance accepted is the length tolerance plus the session precision converted
    // to part units. A value equal to the sum passes; anything below it is refused.
    const double least = EQ_ask_length_tolerance() + JQ_SESSION_ask_precision() * qxsfac.kernel_to_part;
    if (value < least) {
        mtStatusAreaImmediate("Distance tolerance too small");
        return TREX_ERR_TOLERANCE_TOO_SMALL;
    }
    ui->appl.tolerance = value;
    return 0;
}

// The cue depends on both the selection mode and the limit. Faces are mentioned for targets under
// Until Selected alone, and for tools under any limit but Percentage.
void TREX__set_cue(TREX_ui_data_s* ui) {
    const bool until = ui->appl.to_option == TREX_TO_UNTIL_SELECTED;
    if (ui->selection_mode == 0)
        mtPromptArea(until ? "Select target edges to extend / faces to trim" : "Select target edges to extend");
    else
        mtPromptArea(ui->appl.to_option == TREX_TO_PERCENTAGE ? "Select tool edges"
                                                              : "Select tool edges to extend / faces to trim");
}

void TREX__check_validity(TREX_ui_data_s* ui) {
    // The limit's texts as the preview evaluates them.
    brevel::copy_cut(ui->limit_items[0].text, TREX_TEXT_SIZE,
                     ui->appl.to_option == TREX_TO_DISTANCE ? ui->limit_text : ui->distance_text);
    // The item of the active limit takes the text in the field and the other its remembered text.
    // Under Percentage with 15 in the field, item 0 holds the remembered distance, item 1 holds
    // 15, and current_expression is 1. Under Until Selected both hold remembered texts.
    brevel::copy_cut(ui->limit_items[1].text, TREX_TEXT_SIZE,
                     ui->appl.to_option == TREX_TO_PERCENTAGE ? ui->limit_text : ui->percentage_text);
    ui->current_expression = ui->appl.to_option == TREX_TO_PERCENTAGE ? 1 : 0;
    ui->ok_allowed = compute_ok_allowed(ui);
    if (ui->preview_enabled) TREX__update_preview(ui);
    if (DLG_cb_data_s* dialog = ui->dialog) {
        if (ui->ok_allowed)
            MT_set_default_action(dialog, -3, -3);
        else
            MT_set_default_action(dialog, 1, -3);
        mtChangeNavButtonSensitivity(dialog, 0, ui->ok_allowed);
        mtChangeNavButtonSensitivity(dialog, 1, ui->ok_allowed);
    }
}

// The common step after a change of limit, mode or value. update_sensitivities can force Make
// Corner on, so it runs before the validity check, which updates the preview from the same
// settings.
void TREX__refresh(TREX_ui_data_s* ui) {
    TREX__update_vectors(ui);
    update_sensitivities(ui);
    TREX__set_cue(ui);
    TREX__check_validity(ui);
}

void TREX__set_first_selection_mark(TREX_ui_data_s* ui) {
    // One mark per create round: a nonzero first_mark means it is set already. An edit has none,
    // because the temporary mark of its commit is its only means of rolling back.
    if (ui->editing || ui->first_mark != 0) return;
    // The mark is set with the working list unlit and the highlighting is restored afterwards, so
    // that the highlighting is not part of the state the mark stands for.
    TREX__light_working_list(ui, false);
    ui->first_mark = CMERR_set_undo_mark(kMarkName);
    if (ui->first_mark != 0) UNDO_QJ_set_mark_importance(ui->first_mark, kMarkName, nullptr);
    TREX__light_working_list(ui, true);
    // Undo stays locked from here until a successful commit, the closing of the dialog or the end
    // of the run, so the user cannot undo past the mark while the dialog relies on it.
    lock_undo_button();
}

namespace {

int limit_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    TREX_ui_data_s* ui = record_of(client);
    MT_update_dialog_data(dialog);
    // The toolkit writes the bound option before it calls: the option the
    // dialog last worked with is its own.
    const int before = g_limit_shown;
    const int option = value->integer;
    g_limit_shown = option;
    if (option < TREX_TO_DISTANCE || option > TREX_TO_UNTIL_SELECTED) return 0;
    ui->appl.to_option = static_cast<TREX_to_option_e>(option);
    ui->data_changed = true;
    // Each limit brings back its own text. Going from Distance with 30 in the field to Percentage
    // shows the remembered percentage, "10.0000" at first, and going back shows 30 again.
    brevel::copy_cut(ui->limit_text, TREX_TEXT_SIZE, remembered_text(ui, option));
    show_text(dialog, TREX_ITEM_VALUE, ui->limit_text);
    if (option != before) {
        // Distance uses no tools, so picking returns to the targets. The other limits move on to
        // the tools once the working list holds a target, and stay with the targets while it is
        // empty.
        if (option == TREX_TO_DISTANCE) {
            ui->selection_mode = 0;
        } else if (ui->selection_mode == 0) {
            SEL_list_p working = SEL_ask_list(&ui->selection);
            if (working != nullptr && working->count > 0) ui->selection_mode = 1;
            SEL_free_list(working);
        }
        // The toggle and the mode must be settled before the swap, which exchanges the working
        // list to suit the mode now in force.
        show_int(dialog, TREX_ITEM_TOOL_SELECTION, ui->selection_mode);
        TREX__swap_working_list(ui);
    }
    TREX__refresh(ui);
    TREX__build_sc_data(ui);
    UI_SC_enable_collectors(&ui->sc_data);
    return 1;
}

int mode_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    TREX_ui_data_s* ui = record_of(client);
    MT_update_dialog_data(dialog);
    // Every pick is copied into its set already: the list of the mode left is kept.
    ui->selection_mode = value->integer != 0 ? 1 : 0;
    TREX__swap_working_list(ui);
    TREX__refresh(ui);
    return 1;
}

int value_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    TREX_ui_data_s* ui = record_of(client);
    const char* typed = value->text != nullptr ? value->text : "";
    // The toolkit may have written the bound text already: the remembered
    // text tells a new one too.
    if (std::strncmp(typed, ui->limit_text, TREX_TEXT_SIZE - 1) != 0 ||
        std::strncmp(typed, remembered_text(ui, ui->appl.to_option), TREX_TEXT_SIZE - 1) != 0) {
        brevel::copy_cut(ui->limit_text, TREX_TEXT_SIZE, typed);
        ui->data_changed = true;
        if (ui->appl.to_option == TREX_TO_DISTANCE) brevel::copy_cut(ui->distance_text, TREX_TEXT_SIZE, ui->limit_text);
        if (ui->appl.to_option == TREX_TO_PERCENTAGE)
            brevel::copy_cut(ui->percentage_text, TREX_TEXT_SIZE, ui->limit_text);
    }
    TREX__refresh(ui);
    return 1;
}

// Extend Method, Region, Keep Original Edges: the bound value, then the check.
int option_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TREX_ui_data_s* ui = record_of(client);
    MT_update_dialog_data(dialog);
    ui->data_changed = true;
    TREX__check_validity(ui);
    return 1;
}

// Switching Make Corner off on a meta feature drops the intersection
// curves of its tool body: the designer confirms first.
bool corner_off_declined(TREX_ui_data_s* ui) {
    Norvik::FEATURE_RECORD* feature = ui->appl.feature;
    if (feature == nullptr || !TREX_is_a_meta_frec(feature)) return false;
    int count = 0;
    tag_t* erefs = nullptr;
    brevel::ScopeExit free_erefs([&erefs] { SM_free(erefs); });
    const tag_t bref = TREX_ask_tool_bref_of_frec(feature);
    // If the feature has no tool body, the curves cannot be read or there are none, nothing would
    // be lost, so the user is not asked.
    if (bref == NULL_TAG || BREF_ask_icrv_erefs_of_bref(bref, &count, &erefs) != 0 || count == 0) return false;
    qjUIbeginSpecial();
    const int answer = DELETE_CM_confirm_delete(count, erefs);
    qjUIendSpecial();
    // These two answers count as a refusal; any other lets Make Corner go off.
    return answer == -3 || answer == -4;
}

int corner_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    TREX_ui_data_s* ui = record_of(client);
    if (value->integer == 0 && corner_off_declined(ui)) {
        // The toggle already shows off when the callback runs, so a refusal has to put back both
        // the dialog item and the record.
        show_int(dialog, TREX_ITEM_MAKE_CORNER, 1);
        ui->appl.make_corner = 1;
        ui->data_changed = false;
        return 1;
    }
    ui->appl.make_corner = value->integer != 0 ? 1 : 0;
    ui->data_changed = true;
    TREX__update_vectors(ui);
    update_sensitivities(ui);
    TREX__check_validity(ui);
    return 1;
}

// Switching off hides the preview but keeps it. Switching on goes through the validity check,
// which looks at preview_enabled, so the flag is written before the call.
int preview_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    TREX_ui_data_s* ui = record_of(client);
    ui->preview_enabled = value->integer != 0 ? 1 : 0;
    if (ui->preview_enabled) {
        TREX__check_validity(ui);
    } else {
        if (ui->preview != nullptr) ui->preview->display_or_hide_preview(false);
        mtClearStatusArea();
    }
    return 1;
}

// Sets label, picture and visibility from options_hidden in one place. open_cb calls it too,
// because build_items labels the button "More Options" whatever the state.
void show_options_state(TREX_ui_data_s* ui, DLG_cb_data_s* dialog) {
    const bool hidden = ui->options_hidden != 0;
    mtChangeItemLabel(dialog, TREX_ITEM_OPTIONS, hidden ? "More Options" : "Less Options");
    MT_change_pixmap(dialog, TREX_ITEM_OPTIONS, hidden ? "options_more_small" : "options_less_small");
    for (int item = TREX_ITEM_OPTIONS_FIRST; item <= TREX_ITEM_OPTIONS_LAST; ++item)
        mtChangeItemVisibility(dialog, item, !hidden);
}

int options_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TREX_ui_data_s* ui = record_of(client);
    ui->options_hidden = ui->options_hidden != 0 ? 0 : 1;
    show_options_state(ui, dialog);
    MT_update_dialog_data(dialog);
    return 1;
}

int tolerance_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    TREX_ui_data_s* ui = record_of(client);
    // The toolkit writes the bound text before it calls: every change of
    // the field counts as a new text.
    brevel::copy_cut(ui->tolerance_text, TREX_TEXT_SIZE, value->text);
    // The text is not evaluated here. A bad expression or too small a value comes to light at
    // commit, which then fails and brings the dialog back.
    ui->data_changed = true;
    TREX__check_validity(ui);
    return 1;
}

int close_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    if (!record_of(client)->editing) unlock_undo_button();
    return 1;
}

int ok_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    TREX__delete_preview(record_of(client));
    return 1;
}

// The preview goes before the loop ends, so that the commit does not build the real feature beside
// it.
int apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    TREX__delete_preview(record_of(client));
    mtEndEventLoop(dialog, kApplyCode);
    return 1;
}

int open_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    TREX_ui_data_s* ui = record_of(client);
    // Stored before the initial callback, because helpers such as update_sensitivities do nothing
    // while the record has no dialog.
    ui->dialog = dialog;
    const int answer = TREX__dialog_init_cb(dialog, client, value);
    show_options_state(ui, dialog);
    return answer;
}

// The twenty items, their layout and callbacks.
void build_items(TREX_ui_data_s* ui, MT_item_s* items) {
    TREX_appl_data_s& a = ui->appl;
    // The radio box writes its choice through an integer pointer, so this binding relies on the
    // option type having the size of an int.
    int* limit = reinterpret_cast<int*>(&a.to_option);
    // A variable argument list closed by 0: the compiler checks neither count nor types. The
    // position of each item must match its TREX_ITEM index, which the callbacks use, and Apply has
    // to stay last because dialog_loop drops it for an edit by shortening the count.
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[0], limit, "Limit", 3, kLimits,
                 MT_TOGGLE_ITEM, &items[1], &ui->selection_mode, "Tool Selection",
                 MT_TEXT_ITEM, &items[2], ui->limit_text, TREX_TEXT_SIZE, "",
                 MT_SEPARATOR_ITEM, &items[3],
                 MT_RADIO_BOX_ITEM, &items[4], &a.extend_method, "Extend Method", 3, kExtendMethods,
                 MT_RADIO_BOX_ITEM, &items[5], &a.region, "Region", 2, kRegions,
                 MT_TOGGLE_ITEM, &items[6], &a.make_corner, "Make Corner",
                 MT_SEPARATOR_ITEM, &items[7],
                 MT_TOGGLE_ITEM, &items[8], &ui->preview_enabled, "Enable Preview",
                 MT_BUTTON_ITEM, &items[9], "More Options", "options_more_small",
                 MT_SEPARATOR_ITEM, &items[10],
                 MT_TOGGLE_ITEM, &items[11], &a.keep_original_edges, "Keep Original Edges",
                 MT_SEPARATOR_ITEM, &items[12],
                 MT_TEXT_ITEM, &items[13], ui->tolerance_text, TREX_TEXT_SIZE, "Tolerance",
                 MT_NAV_BUTTONS_ITEM, &items[14], g_nav,
                 MT_OPEN_CB_ITEM, &items[15], open_cb, ui,
                 MT_CLOSE_CB_ITEM, &items[16], close_cb, ui,
                 MT_OK_CB_ITEM, &items[17], ok_cb, ui,
                 MT_SELECTION_ITEM, &items[18], &ui->selection, "",
                 MT_APPLY_CB_ITEM, &items[19], apply_cb, ui, 0);
    items[1].bitmap = "reselect";
    // The value field reports to value_cb both on activation and when it is left, so a value typed
    // without Enter still counts. A second report of the same text changes no stored text.
    mtVaAddExtendedAttributes(-2,
        1, &items[0], 5, MT_REASON_ACTIVATE, limit_cb, ui, 0, 0,
        1, &items[1], 5, MT_REASON_VALUE_CHANGED, mode_cb, ui, 0, 0,
        1, &items[2], 5, MT_REASON_ACTIVATE, value_cb, ui, MT_REASON_FIELD_LEFT, value_cb, ui, 0, 0,
        1, &items[4], 5, MT_REASON_ACTIVATE, option_cb, ui, 0, 0,
        1, &items[5], 5, MT_REASON_ACTIVATE, option_cb, ui, 0, 0,
        1, &items[6], 5, MT_REASON_VALUE_CHANGED, corner_cb, ui, 0, 0,
        1, &items[8], 5, MT_REASON_VALUE_CHANGED, preview_cb, ui, 0, 0,
        1, &items[9], 5, MT_REASON_ACTIVATE, options_cb, ui, 0, 0,
        1, &items[11], 5, MT_REASON_VALUE_CHANGED, option_cb, ui, 0, 0,
        1, &items[13], 5, MT_REASON_VALUE_CHANGED, tolerance_cb, ui, 0, 0, 0);
    for (int item = TREX_ITEM_OPTIONS_FIRST; item <= TREX_ITEM_OPTIONS_LAST; ++item)
        items[item].hidden = ui->options_hidden != 0;
}

// Commit under a temporary mark; 0 or the code (shown unless -1 or -2).
int commit(TREX_ui_data_s* ui) {
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, kMarkName);
    if (mark != 0) UNDO_QJ_set_mark_importance(mark, kMarkName, nullptr);
    int result = 0;
    try {
        if (ui->editing) {
            // The steps run in order and each needs the ones before it to return 0. The tolerance
            // comes first, so a bad text is refused before any collector is built.
            result = TREX__evaluate_tolerance(ui);
            if (result == 0) result = TREX__build_collectors(ui);
            // References the edit no longer uses are deleted after the new collectors exist and
            // before the feature is updated from them.
            if (result == 0) result = TREX__delete_dropped_refs(ui);
            if (result == 0) result = TREX_update_frec(&ui->appl);
            if (result == 0) UPDATE_log_object_to_update(OM_ask_object_tag(ui->appl.feature));
        } else {
            result = TREX__evaluate_tolerance(ui);
            if (result == 0) result = TREX__build_collectors(ui);
            if (result == 0) result = TREX_create_frec(&ui->appl);
        }
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(__FILE__, __LINE__, "Trim and Extend: error %d", e.askCode());
        // An exception with code 0 must not pass for success, which would keep the mark's changes,
        // so it becomes the internal error code.
        result = e.askCode() != 0 ? e.askCode() : ERROR_INTERNAL_CODE;
    }
    if (result != 0) {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark, kMarkName);
        if (!ui->editing) {
            // The undo took the collectors back with the mark.
            for (TREX_sets_s kind : {TREX__target_sets(ui), TREX__tool_sets(ui)})
                for (int i = 0; i < kind.count; ++i) kind.sets[i]->collector = NULL_TAG;
            // A feature made before the failure went with the undo as well. The next try must
            // start without one.
            ui->appl.feature = nullptr;
        }
        if (result != -1 && result != -2) CMERR_print_error(result);
        // after_run unlit the picks; the dialog is about to open again with the same selection, so
        // they are lit again.
        TREX__light_working_list(ui, true);
        return result;
    }
    if (!ui->editing) {
        // The record lets go of the new feature and its collectors, which now belong to the model,
        // before clean_up frees the application data.
        ui->appl.feature = nullptr;
        for (TREX_sets_s kind : {TREX__target_sets(ui), TREX__tool_sets(ui)})
            for (int i = 0; i < kind.count; ++i) kind.sets[i]->collector = NULL_TAG;
    }
    // The changes stay; a mark the host cannot fold goes by itself.
    if (mark != 0 && UNDO_QJ_delete_to_mark(mark, kMarkName) != 0) UNDO_QJ_delete_mark(mark, kMarkName);
    if (!ui->editing) unlock_undo_button();
    return 0;
}

// After a dialog run: the working list unlit, the snapshots off the
// display, the collectors of the selection context ended.
void after_run(TREX_ui_data_s* ui) {
    // Runs before the commit, whatever way the dialog ended. From here on ui->dialog is null, so
    // nothing reaches items that are gone.
    TREX__light_working_list(ui, false);
    TREX__undisplay_snapshots(ui);
    UI_SC_disable_collectors(&ui->selection);
    ui->dialog = nullptr;
}

int dialog_loop(TREX_ui_data_s* ui, Norvik::FEATURE_RECORD* feature, const char* title, int* last_result) {
    int exit_code = 0;
    for (;;) {
        // Items and attributes are made anew for each round, so a dialog reopened after Apply or a
        // failed commit shows the record's current settings.
        MT_item_s items[TREX_ITEM_COUNT];
        build_items(ui, items);
        MT_attributes_s attributes{};
        MT_init_attributes(&attributes, 0);
        attributes.edit_flag = 1;
        // The toolkit offers Apply by the Apply entry, the last item, which
        // only a create run has.
        const int item_count = feature != nullptr ? TREX_ITEM_COUNT - 1 : TREX_ITEM_COUNT;
        mtStatusAreaImmediate("Use MB2 to progress to the next step");
        {
            brevel::SelectionScope scope(1);
            exit_code = mtDialogExtended(kFirstCue, title, item_count, items, &attributes);
        }
        after_run(ui);
        if (exit_code == kApplyCode || exit_code == MT_OK_RESPONSE) {
            // The working list holds the picks of the current mode, and the commit reads the sets,
            // so the list is copied into its set first.
            TREX__copy_working_list(ui);
            *last_result = commit(ui);
            // A failed commit opens the dialog again with sets and settings kept. The code stays
            // in *last_result, so a Cancel after the failure still returns it to the caller.
            if (*last_result != 0) continue;
            clean_up(ui);
            if (exit_code == MT_OK_RESPONSE) {
                // The feature is to stay: with the mark forgotten, end_run has nothing to undo.
                ui->first_mark = 0;
                return exit_code;
            }
            if (const int code = initialise(ui, nullptr); code != 0) {
                CMERR_print_error(code);
                return exit_code;  // the run's end frees what the new start made
            }
            // The picks belong to the feature just applied; the next one starts with an empty
            // selection.
            SEL_clear_list(&ui->selection);
            continue;
        }
        // Other exit codes return without cleaning, which is then left to end_run.
        if (exit_code == MT_CANCEL_RESPONSE || exit_code == MT_BACK_RESPONSE) clean_up(ui);
        return exit_code;
    }
}

}  // namespace

int TREX__run_dialog(Norvik::FEATURE_RECORD* feature, const char* title, int* result) {
    TREX_ui_data_s* ui = &TREX__ui_data();
    *result = 0;
    // Opens the memory mark the run's blocks belong to. The guard that frees them is declared
    // before the one that calls end_run, so on the way out end_run goes first, while the blocks
    // still exist.
    SM_set_mark();
    // A host error of the first try is logged and the mark closed by a second:
    // no run leaves its memory mark open.
    brevel::ScopeExit release_blocks([] {
        try {
            SM_free_to_mark();
        } catch (...) {
            brevel::log_dropped_host_error();
            SM_free_to_mark();
        }
    });
    // Whatever way the run ends, even past an error of another kind.
    brevel::ScopeExit end([ui, creating = feature == nullptr] { end_run(ui, creating); });
    int exit_code = 0;
    try {
        if (const int code = initialise(ui, feature); code != 0) {
            CMERR_print_error(code);
            *result = code;
        } else {
            // The lists are loaded after initialise, which has read the feature's sets and emptied
            // their lists; the other way round they would be wiped.
            if (feature != nullptr) TREX__load_feature_lists(ui);
            exit_code = dialog_loop(ui, feature, title, result);
        }
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(__FILE__, __LINE__, "Trim and Extend: error %d", e.askCode());
        *result = e.askCode();
    }
    end.end();
    return exit_code;
}

// Both the exit code and the result are dropped here: a failed commit has already shown its error
// in the dialog loop.
void TREX_ui_create() {
    brevel::HelpContext help("DSN_fff_trim_extend", brevel::HelpContext::primary);
    int result = 0;
    TREX__run_dialog(nullptr, kTitle, &result);
}

// Returns the error code and hands the dialog's response out separately, if the caller wants it. A
// plain Cancel also gives 0, so the response is needed to tell it from a finished edit.
int TREX_ui_edit(Norvik::FEATURE_RECORD* feature, int* exit_code) {
    int result = 0;
    const int code = TREX__run_dialog(feature, kTitle, &result);
    if (exit_code != nullptr) *exit_code = code;
    return result;
}
