// The N x N dialog's run (see ui_surf_nxn_ui.h): its entries, the work
// data's start, the dialog loop with its OK, Apply, Back and panic
// handlers and its postconstructor, the rebuild options a run starts
// with, the Apply that starts the next surface, the clean-up, and the
// settings one run leaves for the next.
#include "earlier_release/freeform/ui_surf_nxn_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "earlier_release/freeform/general_surf_ui_method_parms.h"
#include "earlier_release/freeform/ui_surf_nxn_ui_internal.h"
#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/curve_ui.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

// ---- work data, clean-up and reset ------------------------------------------------

namespace nxn {

namespace {

// Title and cue go to mtDialogExtended, the help name to the run's HelpContext, and the mark name
// to each set and undo of the command's undo mark.
constexpr const char* kTitle = "Duvuda Vodurod - N x N";
constexpr const char* kCue = "Select section string";
constexpr const char* kHelp = "DSN_studio_surface";
constexpr const char* kCommandMark = "Duvuda Vodurod NXN";
constexpr int kSelectionOptions = 33;
// apply_cb passes this to cleanup, run_dialog compares the dialog's answer with it, and panic_cb
// counts it as a normal end.
constexpr int kApplyResponse = -5;

// The defaults of a first create run: the ranges as they start, the
// system tolerances formatted into the texts.
void load_defaults() {
    Remembered& kept = state().kept;
    UI_SURF_NXN_values_t& v = state().values;
    constexpr double kRanges[8] = {0.0, 2.0, 0.0, 2.0, 0.0, 2.0, 0.0, 2.0};
    std::memcpy(kept.ranges, kRanges, sizeof kRanges);
    // Slots 0, 1 and 2 match the distance, angle and intersection texts. Distance and intersection
    // start from the same system tolerance.
    kept.tolerances[0] = kept.tolerances[2] = srfc1.distance_tolerance;
    kept.tolerances[1] = srfc1.angle_tolerance;
    EXP_format_value(kept.tolerances[0], v.distance_text);
    EXP_format_value(kept.tolerances[1], v.angle_text);
    EXP_format_value(kept.tolerances[2], v.intersection_text);
    kept.approximation = 1;
    kept.direction = 0;
    v.step = kSectionStep;
}

// Sides 0 to 3 are section start, section end, guide start and guide end. prepare_rebuild later
// reads these dialog values, so the order must stay the same in both places.
void copy_continuity_to_values(const int continuity[GENSURF_SIDES]) {
    UI_SURF_NXN_values_t& v = state().values;
    v.section_start_continuity = continuity[0];
    v.section_end_continuity = continuity[1];
    v.guide_start_continuity = continuity[2];
    v.guide_end_continuity = continuity[3];
}

// Ends the temporary display of the feature body. A host exception is
// reported; the answer says whether one came.
bool end_temp_display(GENSURF_ui_data_s* data, bool init_again) {
    // With no preview made there is nothing to end, and that counts as success.
    if (!data->preview_made) return true;
    // Cleared before the host calls, so if one of them throws, a later call returns at once
    // instead of ending the same display twice.
    data->preview_made = false;
    try {
        CURVE_UI_create_body_and_display(0, false, &data->display_data);
        CURVE_UI_clean_display_data(&data->display_data);
        if (init_again) CURVE_UI_init_display_data(&data->display_data);
        // Set again after the clean and the optional init, so display_data refers to this work
        // data's frec_display whichever path was taken.
        data->display_data.frec_display = &data->frec_display;
        UPDATE_do_update_no_message();
    } catch (Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "%s", e.what());
        CMERR_print_error(e.askCode());
        return false;
    }
    return true;
}

// Asks for the constraints side by side and unhighlights those that are also in the command's
// highlighted list. Entries that belong to no side's constraints stay in the list.
void unhighlight_constraints(GENSURF_ui_data_s* data) {
    for (int side = 0; side < GENSURF_SIDES; ++side) {
        int count = 0;
        tag_t* objects = nullptr;
        GENSURF_retrieve_all_constraints(data, side, &count, &objects);
        // The array is this function's to free; the guard does so at the end of each side's pass,
        // also when an unhighlight call throws.
        brevel::ScopeExit free_objects([objects] { SM_free(objects); });
        for (int i = 0; i < count; ++i)
            for (auto it = command().highlighted.begin(); it != command().highlighted.end(); ++it)
                if (*it == objects[i]) {
                    DSS_HILT_unhighlight_object(objects[i]);
                    // The erase makes the iterator invalid, so the loop must be left right after
                    // it. One entry goes per object found: with A, B, A highlighted and A listed
                    // once, B and the second A remain.
                    command().highlighted.erase(it);
                    break;
                }
    }
}

// Copies the work data's settings into the remembered ones. It must run before
// GENSURF_ui_data_free, as it does in cleanup and reset.
void save_settings(GENSURF_ui_data_s* data) {
    Remembered& kept = state().kept;
    GENSURF_ui_data_save(data, kept.ranges, kept.tolerances, kept.continuity, &kept.approximation, &kept.direction);
}

void free_selection_list() { empty_selection_list(); }

// The settings come from one of three places: the feature when there is one, the defaults on a
// first create run, or else whatever the previous run left in the remembered values. They then go
// into the work data through one reinit call.
void init_work_data(FEATURE_RECORD_p_t frec, GENSURF_ui_data_s* data, tag_t kernel_body, tag_t body) {
    Command& c = command();
    Remembered& kept = state().kept;
    UI_SURF_NXN_values_t& v = state().values;
    c.row_count[0] = c.row_count[1] = 0;
    // A row of -1 means that nothing is selected yet.
    c.selected_row[0] = c.selected_row[1] = -1;
    c.insert_before[0] = c.insert_before[1] = false;
    if (frec != nullptr) {
        GENSURF_parms_ask_ranges(frec, kept.ranges);
        GENSURF_parms_ask_tols(frec, kept.tolerances);
        GENSURF_parms_ask_ctypes(frec, kept.continuity);
        GENSURF_parms_ask_simple_lead(frec, &kept.approximation, &kept.direction);
        EXP_format_value(kept.tolerances[0], v.distance_text);
        EXP_format_value(kept.tolerances[1], v.angle_text);
        EXP_format_value(kept.tolerances[2], v.intersection_text);
        // An edit run also ends the first-run state, so a create run after it starts from the
        // edited feature's settings and not from the defaults.
        kept.first_run = false;
    } else if (kept.first_run) {
        load_defaults();
        kept.first_run = false;
    }
    // The four sides enter the reinit as 0 whichever source was used. An edit run gets its
    // feature's continuity afterwards, when the edit entry copies side_continuity over these
    // values.
    for (int& continuity : kept.continuity) continuity = 0;
    // A failed reinit is reported and the run goes on.
    if (const int error = GENSURF_ui_data_reinit(data, frec, static_cast<int>(kernel_body), body, kept.ranges,
                                                 kept.tolerances, kept.continuity, kept.approximation,
                                                 kept.direction))
        CMERR_print_error(error);
    copy_continuity_to_values(kept.continuity);
    GENSURF_STRING_display_temp_body(data->body, &data->temp_body_shown);
    data->frec_display.body = data->body;
}

// What every pass of the dialog ends with.
void cleanup(int response, bool keep_texts) {
    // Takes down the displays first, then settles the undo mark, and saves the settings before the
    // work data is freed. keep_texts is passed on negated to GENSURF_ui_data_free.
    GENSURF_ui_data_s* data = work();
    Command& c = command();
    GENSURF_STRING_display_temp_body(data->body, &data->temp_body_shown);
    GENSURF_STRING_display_all_strings(true, true, 3, data, 0);
    unhighlight_constraints(data);
    if (data->preview_made) {
        // A preview that could not be ended turns the response into a cancel, so the grid count is
        // left alone and the mark below is undone.
        if (!end_temp_display(data, true)) response = MT_CANCEL_RESPONSE;
        if (response != MT_CANCEL_RESPONSE && response != MT_BACK_RESPONSE)
            GENSURF_set_default_grid_count(data, !c.edit);
    }
    // Undoes the run's work on cancel, on back, or when the last build failed. An OK after a
    // failed build is therefore undone as well, while a good OK or Apply keeps its changes.
    if (c.mark != 0 && (c.last_build_failed || response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE))
        CMERR_undo_and_delete_mark(&c.mark, kCommandMark);
    save_settings(data);
    GENSURF_ui_data_free(data, !keep_texts);
    free_selection_list();
    // After a good build the mark is merely forgotten here, not undone, so a later clean-up cannot
    // reach back into finished work.
    c.mark = 0;
}

// The dialog after a successful Apply, or after a panic: a new surface.
void reset(DLG_cb_data_s* dialog) {
    GENSURF_ui_data_s* data = work();
    Command& c = command();
    c.step = kSectionStep;
    GENSURF_STRING_display_all_strings(true, true, 3, data, 0);
    set_step(dialog, data);
    end_temp_display(data, false);
    // Saved before the free and read again by init_work_data below, which is how the next surface
    // starts with the settings of this one.
    save_settings(data);
    GENSURF_ui_data_free(data, false);
    free_selection_list();
    // first_run is already false by now, so the defaults are not loaded again. Continuity still
    // goes back to 0.
    init_work_data(nullptr, data, NULL_TAG, NULL_TAG);
    if (dialog != nullptr) {
        mtDeleteAllListItems(dialog, kSectionList);
        mtDeleteAllListItems(dialog, kGuideList);
    }
    state().values.step = kSectionStep;
    show_int(dialog, kStepBar, kSectionStep);
}

// ---- dialog-level handlers ---------------------------------------------------------

int ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    // client is the work data pointer that run_dialog registered together with the callback.
    return complete_step(value->integer, dialog, static_cast<GENSURF_ui_data_s*>(client));
}

// Builds through complete_step, then either leaves the dialog as it is for another try or finishes
// this surface and readies the dialog for a new one.
int apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    GENSURF_ui_data_s* data = static_cast<GENSURF_ui_data_s*>(client);
    Command& c = command();
    const int result = complete_step(value->integer, dialog, data);
    // Without a feature or a good build the mark, the strings and the work data all stay, so the
    // user can correct the input and apply again.
    if (c.last_build_failed || data->frec == nullptr) {
        c.loop = true;
        return 0;
    }
    // Must come before the new mark is set: cleanup zeroes c.mark, and a mark set earlier would be
    // lost.
    cleanup(kApplyResponse, true);
    c.loop = true;
    // The next surface is a new one, undoable on its own.
    c.mark = CMERR_set_undo_mark(kCommandMark);
    set_ok_sensitive(dialog, false);
    reset(dialog);
    // A result of 1 is answered as 0, the same answer as on the failed path; other results pass
    // through unchanged.
    return result == 1 ? 0 : result;
}

// Registered in edit runs, where it takes the slot that Apply has in create runs. The clean-up
// itself waits until run_dialog sees the dialog's answer.
int back_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    command().loop = false;
    return 1;
}

// The host calls it as the dialog goes, with the dialog's result; only an
// end that is none of OK, Apply, Back and Cancel is a panic.
int panic_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    // A missing value counts as result 0.
    const int result = value != nullptr ? value->integer : 0;
    if (result != MT_OK_RESPONSE && result != MT_CANCEL_RESPONSE && result != MT_BACK_RESPONSE &&
        result != kApplyResponse)
        reset(dialog);
    return 1;
}

// Brings the newly opened dialog in line with the command's state. It runs for every pass of
// run_dialog's loop, so it must cope with work data that already holds strings or a feature.
int open_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    GENSURF_ui_data_s* data = static_cast<GENSURF_ui_data_s*>(client);
    Command& c = command();
    // Valid while the dialog is up; run_dialog's guard sets it back to null.
    c.dialog = dialog;
    state().values.filter = 0;
    show_int(dialog, kFilter, 0);
    set_step(dialog, data);
    if (!c.edit)
        for (int item : {kInsert, kMoveUp, kMoveDown, kRemove}) mtChangeItemSensitivity(dialog, item, false);
    // Rows start at -1. With -1 and 0 both move buttons go off; with 2 in either list they are
    // left as they are.
    if (c.selected_row[0] <= 0 && c.selected_row[1] <= 0)
        for (int item : {kMoveUp, kMoveDown}) mtChangeItemSensitivity(dialog, item, false);
    show_advanced(dialog, state().kept.more_options != 0);
    c.row_count[0] = string_count(true);
    c.row_count[1] = string_count(false);
    fill_list(dialog, true);
    fill_list(dialog, false);
    GENSURF_STRING_display_all_strings(true, true, 3, data, 1);
    refresh_rebuild_items(dialog);
    // An edited feature that has no body goes through apply_fn as the dialog opens, before the
    // user changes anything.
    if (c.edit && data->body == NULL_TAG) {
        data->mode = 2;
        apply_fn(data, dialog, false);
    }
    if (!c.edit && data->frec == nullptr) {
        set_ok_sensitive(dialog, false);
        // apply_cb may already have set the mark for the next surface. The test keeps a reopened
        // dialog from replacing it, which would leave the earlier mark out of cleanup's reach.
        if (c.mark == 0) c.mark = CMERR_set_undo_mark(kCommandMark);
    }
    return 1;
}

// The run's rebuild options go back into the remembered values, and the
// host record is freed: nothing of the host's allocator outlives a run.
void keep_rebuild() {
    Remembered& kept = state().kept;
    REBUILD_data_s* r = kept.rebuild;
    // Makes a second call harmless, which abandon_run needs because run_dialog's guard may have
    // saved and freed the record already.
    if (r == nullptr) return;
    RebuildValues& v = kept.rebuild_values;
    // Tells restore_rebuild that there are values to put back; until a run has ended with a
    // record, it leaves the host's defaults alone.
    v.kept = true;
    for (int d = 0; d < 2; ++d) {
        v.type[d] = r->rebuild_type[d];
        v.degree[d] = r->degree[d];
        v.max_degree[d] = r->max_degree[d];
        v.max_segments[d] = r->max_segments[d];
    }
    for (int k = 0; k < 3; ++k) v.tolerance[k] = r->tolerance[k];
    // Comes last because the copies above read from this record.
    REBUILD_init_api_data(REBUILD_FREE, &kept.rebuild);
}

void restore_rebuild(REBUILD_data_s* r) {
    const RebuildValues& v = state().kept.rebuild_values;
    if (r == nullptr || !v.kept) return;
    for (int d = 0; d < 2; ++d) {
        r->rebuild_type[d] = v.type[d];
        r->degree[d] = v.degree[d];
        r->max_degree[d] = v.max_degree[d];
        r->max_segments[d] = v.max_segments[d];
    }
    for (int k = 0; k < 3; ++k) {
        r->tolerance[k] = v.tolerance[k];
        // A record without a text array gets the numbers alone. Where there is one, each text is
        // formatted again so that it agrees with its value.
        if (r->tolerance_text == nullptr) continue;
        char text[UI_SURF_NXN_TEXT_SIZE] = {};
        EXP_format_value(v.tolerance[k], text);
        // The old text is freed before its slot is overwritten, and the new one is an SM copy
        // because the buffer ends with this pass.
        SM_free(r->tolerance_text[k]);
        r->tolerance_text[k] = SM_string_copy(text);
    }
}

// The record's first `count` tolerance texts from its values.
void format_rebuild_texts(REBUILD_data_s* r, int count) {
    // A missing text array ends the loop before its first pass. count must not exceed the record's
    // tolerance slots.
    for (int k = 0; k < count && r->tolerance_text; ++k) {
        char text[UI_SURF_NXN_TEXT_SIZE] = {};
        EXP_format_value(r->tolerance[k], text);
        SM_free(r->tolerance_text[k]);
        r->tolerance_text[k] = SM_string_copy(text);
    }
}

// The rebuild options the run starts with.
void prepare_rebuild(GENSURF_ui_data_s* data) {
    Remembered& kept = state().kept;
    if (command().edit) {
        // The feature's refit data, when it keeps some, fills the record;
        // else the options start from the host's defaults and the feature's
        // tolerances.
        const gensurf_parms::Parms parms = gensurf_parms::read(data->frec);
        if (parms.refit != nullptr) {
            if (kept.rebuild == nullptr) REBUILD_init_api_data(REBUILD_CREATE, &kept.rebuild);
            // The texts are rewritten only after the refit data was taken over successfully, which
            // is an answer of 0.
            if (kept.rebuild != nullptr && MODL_refit_populate_parm(parms.refit, kept.rebuild) == 0)
                format_rebuild_texts(kept.rebuild, REBUILD_tolerance_count);
        } else {
            // Freed and created anew so that no option of an earlier record carries over into this
            // feature.
            if (kept.rebuild != nullptr) REBUILD_init_api_data(REBUILD_FREE, &kept.rebuild);
            REBUILD_init_api_data(REBUILD_CREATE, &kept.rebuild);
            if (kept.rebuild != nullptr) {
                GENSURF_parms_ask_tols(data->frec, kept.rebuild->tolerance);
                format_rebuild_texts(kept.rebuild, 2);
            }
        }
    } else if (kept.rebuild == nullptr) {
        REBUILD_init_api_data(REBUILD_CREATE, &kept.rebuild);
        // The restored values may stem from an edit run, since keep_rebuild runs at the end of
        // both kinds.
        restore_rebuild(kept.rebuild);
    }
    if (kept.rebuild != nullptr) {
        const UI_SURF_NXN_values_t& v = state().values;
        // The four sides are spread over two array slots and two single fields of the host's
        // record; host_reserved carries the guide start here.
        kept.rebuild->boundary_continuity[0] = v.section_start_continuity;
        kept.rebuild->boundary_continuity[1] = v.section_end_continuity;
        kept.rebuild->host_reserved = v.guide_start_continuity;
        kept.rebuild->boundary_continuity_3 = v.guide_end_continuity;
    }
}

// Shows the dialog until c.loop is cleared. The answer is 3 after an OK or Apply and 2 after a
// cancel, back or unexpected end; the edit entry depends on these two numbers.
int run_dialog(GENSURF_ui_data_s* data) {
    Command& c = command();
    UI_SURF_NXN_values_t& v = state().values;
    brevel::HelpContext help(kHelp);
    for (int& toggle : c.constraint_toggle) toggle = 0;
    v.step = c.step;
    prepare_rebuild(data);
    // Tied to the function's end, so the options are saved and the host record freed even if an
    // exception leaves the loop.
    brevel::ScopeExit rebuild_kept([] { keep_rebuild(); });
    int result = 2;
    while (c.loop) {
        // The items, the selection and its context are set up afresh for each pass, and the frame
        // must live until mtDialogExtended returns.
        ItemFrame frame;
        c.selection = QJUI_selection_s{};
        GIT_init_context(&c.selection, data);
        c.single = v.single_selection > 0 ? 1 : 0;
        c.preview = v.preview_body > 0;
        build_items(frame);
        mtVaAddItems(MT_OPEN_CB_ITEM, &frame.items[kOpen], open_cb, static_cast<void*>(data), 0);
        mtVaAddItems(MT_SELECTION_ITEM, &frame.items[kSelection], &c.selection, "", 0);
        mtVaAddItems(MT_OK_CB_ITEM, &frame.items[kOk], ok_cb, static_cast<void*>(data), 0);
        if (c.edit)
            mtVaAddItems(MT_CANCEL_CB_ITEM, &frame.items[kApplyOrBack], back_cb, static_cast<void*>(data), 0);
        else
            mtVaAddItems(MT_APPLY_CB_ITEM, &frame.items[kApplyOrBack], apply_cb, static_cast<void*>(data), 0);
        mtVaAddItems(MT_ROLE25_CB_ITEM, &frame.items[kPanic], panic_cb, static_cast<void*>(data), 0);
        SEL_set_defaults(&c.selection, 0, kSelectionOptions, selection_filter, selection_handler, data);
        MT_attributes_s attributes{};
        MT_init_attributes(&attributes, 0);
        // Drops the pointer open_cb stored, also when the dialog call throws, so nothing later
        // talks to a dialog that is gone.
        brevel::ScopeExit forget([&c] { c.dialog = nullptr; });
        const int answer = mtDialogExtended(kCue, kTitle, kItemCount, frame.items, &attributes);
        forget.end();
        if (answer == kApplyResponse) {
            cleanup(answer, true);
            c.loop = true;
            result = 3;
        } else if (answer == MT_CANCEL_RESPONSE || answer == MT_BACK_RESPONSE) {
            cleanup(answer, false);
            c.loop = false;
            result = 2;
        } else if (answer == MT_OK_RESPONSE) {
            // An OK that leaves c.loop set opens the dialog again with the work data intact, so
            // the clean-up is done only for the OK that ends the run.
            if (!c.loop) cleanup(answer, false);
            result = 3;
        } else {
            // An answer of no known kind is treated as a cancel, which undoes the mark.
            cleanup(MT_CANCEL_RESPONSE, false);
            c.loop = false;
            result = 2;
        }
    }
    rebuild_kept.end();
    help.end();
    return result;
}

// Runs one step of an abandoned run's clean-up; a host error of its own is
// noted and the next step still runs.
template <typename Step>
void best_effort(Step step) {
    // Catches the host's exception type alone; anything else leaves abandon_run at that step.
    try {
        step();
    } catch (Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "%s", e.what());
    }
}

// A host exception ended the run: what it began is ended, its mark undone
// and its work data freed, so the next run starts clean.
void abandon_run() {
    // The displays are ended while the work data they read still exists, then the mark is undone
    // and the data freed. save_settings is not called, so the remembered settings are not updated
    // from the broken run.
    GENSURF_ui_data_s* data = work();
    Command& c = command();
    best_effort([] { empty_selection_list(); });
    best_effort([data] { GENSURF_STRING_display_all_strings(true, true, 3, data, 0); });
    best_effort([data] { end_temp_display(data, true); });
    best_effort([data] { GENSURF_STRING_display_temp_body(data->body, &data->temp_body_shown); });
    best_effort([&c] {
        if (c.mark != 0) CMERR_undo_and_delete_mark(&c.mark, kCommandMark);
    });
    // Cleared even when the undo itself failed, so the next run does not try that mark again.
    c.mark = 0;
    best_effort([data] { GENSURF_ui_data_free(data, true); });
    best_effort([] { keep_rebuild(); });
    c.dialog = nullptr;
    c.loop = false;
}

// The command's boundary: a host exception is noted, the run abandoned
// and the exception's code answered (0 when none came).
template <typename Run>
int guarded(Run run) {
    try {
        run();
    } catch (Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "%s", e.what());
        abandon_run();
        return e.askCode();
    } catch (...) {
        // Not the host's: it goes on to the caller, the run ended first.
        abandon_run();
        throw;
    }
    return 0;
}

// Resets the command's flags for a new run, with edit 0 for create and 1 for edit. Rows and counts
// are left to init_work_data.
void reset_command(int edit) {
    Command& c = command();
    c.single = 0;
    c.edit = edit;
    c.step = kSectionStep;
    c.mark = 0;
    c.pending = false;
    for (int& toggle : c.constraint_toggle) toggle = 0;
    // run_dialog tests this before its first pass; if it were false, no dialog would appear and
    // the answer would be 2.
    c.loop = true;
    state().values.single_selection = 0;
}

}  // namespace

}  // namespace nxn

using namespace nxn;

// The create entry. The work data is shared between runs, so the feature and body of an earlier
// edit are cleared first; apply_cb and open_cb take a null frec to mean that no surface exists
// yet.
void UI_SURF_NXN__ui() {
    reset_command(0);
    GENSURF_ui_data_s* data = work();
    data->frec = nullptr;
    data->body_tag = NULL_TAG;
    data->body = NULL_TAG;
    const int error = guarded([data] {
        init_work_data(nullptr, data, NULL_TAG, NULL_TAG);
        GENSURF_set_global_work_ptr(data);
        run_dialog(data);
    });
    // Reached after a normal run and after a host exception, which guarded has turned into a code
    // by then.
    GENSURF_set_global_work_ptr(nullptr);
    if (error != 0) CMERR_print_error(error);
}

// The edit entry. status receives 0 or an error code, response the run's 2 or 3; either pointer
// may be null.
void UI_SURF_NXN__edit_ui(FEATURE_RECORD_p_t frec, int* status, int* response) {
    reset_command(1);
    GENSURF_ui_data_s* data = work();
    data->frec = frec;
    data->preview_made = false;
    int error = 0;
    int result = 2;
    const int thrown = guarded([&] {
        // Must come first, because init_work_data is given the body and body tag from the work
        // data.
        GENSURF_STRING_get_frec_body(data);
        init_work_data(frec, data, data->body_tag, data->body);
        GENSURF_parms_to_data(frec, data, &error);
        // Without readable parameters no dialog is shown: the work data is freed and the code goes
        // out through status.
        if (error != 0) {
            GENSURF_ui_data_free(data, true);
            return;
        }
        Remembered& kept = state().kept;
        // Inverts the flag: simple 1 gives 0, simple 0 gives 1.
        state().values.approximate_strings = 1 - data->simple;
        // Replaces the zeros that init_work_data left with the feature's own continuity, in the
        // remembered and the dialog values, before prepare_rebuild reads the latter.
        std::copy(data->side_continuity, data->side_continuity + GENSURF_SIDES, kept.continuity);
        copy_continuity_to_values(data->side_continuity);
        GENSURF_STRING_add_space(data, true);
        GENSURF_STRING_add_space(data, false);
        GENSURF_set_global_work_ptr(data);
        GENSURF_save_face_grid_lines_count(data);
        result = run_dialog(data);
        if (response != nullptr) *response = result;
        // A run that ended in cancel or back logs the feature for update; a result of 3 does not.
        if (result == 2) UPDATE_log_object_to_update(FREC_ask_feature_tag(frec));
    });
    if (thrown != 0) {
        // A host exception's code takes precedence over the parameter error, and the caller sees
        // the same response as for a cancel.
        error = thrown;
        if (response != nullptr) *response = 2;
    }
    if (status != nullptr) *status = error;
}
