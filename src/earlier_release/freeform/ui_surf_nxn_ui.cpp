// The N x N dialog's state, the string-count rule, step completion and the
// build under a temporary mark (see ui_surf_nxn_ui.h; the run and the
// entries are ui_surf_nxn_ui_run.cpp).
#include "earlier_release/freeform/ui_surf_nxn_ui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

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
#include "hxmodelgeom/freeform_parms.h"
#include "hxmodelgeom/stysweep.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/curve_ui.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace nxn {

namespace {

// Runs the build behind the N x N dialog. One long-lived state holds the work data, the dialog
// values and the running command; apply_fn turns the strings in it into a created or edited
// feature under a temporary undo mark, and preview_refresh reaches the same routine after an
// option change. complete_step looks at the selection and the current step to choose between
// finishing a string, taking constraints, moving on and the final build. A build that succeeds
// drops the mark and keeps its changes; one that fails goes back to the mark, and
// last_build_failed carries the outcome to complete_step.
constexpr const char* kBuildMark = "Duvuda Vodurod NXN - nxn_apply_fn";
constexpr int kFinalAcceptance = 3;

// Type 0 is None, so one direction set to Manual or Automatic is enough: types {0, 2} count as
// active. Without a rebuild record the answer is false.
bool rebuild_active() {
    const REBUILD_data_s* r = state().kept.rebuild;
    return r != nullptr && (r->rebuild_type[0] != 0 || r->rebuild_type[1] != 0);
}

}  // namespace

void set_ok_sensitive(DLG_cb_data_s* dialog, bool sensitive) {
    if (dialog != nullptr) mtChangeNavButtonSensitivity(dialog, 1, sensitive);
}

namespace {
// The dialog values as the library loads them.
State initial_state() {
    State s;
    // The integers not set here keep the zeros State gives them, so the step bar, filter and
    // continuities start on their first choice.
    s.values.preview_body = 1;
    std::snprintf(s.values.distance_text, UI_SURF_NXN_TEXT_SIZE, "%s", "0.025400");
    std::snprintf(s.values.angle_text, UI_SURF_NXN_TEXT_SIZE, "%s", "0.5");
    std::snprintf(s.values.intersection_text, UI_SURF_NXN_TEXT_SIZE, "%s", "0.025400");
    return s;
}
}  // namespace

// Built on the first call and then kept, so addresses into it stay valid; int_of hands such
// addresses to the dialog's items.
State& state() {
    static State s = initial_state();
    return s;
}

// No list at all counts as zero strings.
int string_count(bool sections) {
    const GENSURF_STRING_s* list = GENSURF_STRING_get_string(work(), sections);
    return list != nullptr ? list->count : 0;
}

// Two or more sections suffice whatever the guides; a single section needs one or two guides. So 2
// x 0 and 1 x 2 pass, while 1 x 3 and 0 x 5 do not.
bool has_enough_strings() {
    const int sections = string_count(true);
    const int guides = string_count(false);
    return sections > 1 || (sections == 1 && (guides == 1 || guides == 2));
}

void hide_temp_body() { GENSURF_STRING_erase_temp_body(work()->body, &work()->temp_body_shown); }

void preview_refresh(DLG_cb_data_s* dialog) {
    // The result can be dropped because apply_fn records a failure in last_build_failed itself.
    if (command().preview && has_enough_strings()) apply_fn(work(), dialog, false);
}

namespace {

// Reads the tolerances the dialog shows into the work data's texts.
void take_tolerance_texts(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data) {
    if (dialog == nullptr || data->tolerances == nullptr) return;
    MT_update_dialog_data(dialog);
    // The order is that of data->tolerances: distance, angle, then intersection at index 2, the
    // slot intersect_typed writes too. An item that cannot be read or has no text leaves its
    // tolerance as it was.
    constexpr int kItems[3] = {kG0, kG1, kIntersect};
    for (int k = 0; k < 3; ++k) {
        QJUI_value_cb_s value{};
        if (mtAskItemValue(dialog, kItems[k], &value) == 0 && value.text != nullptr)
            std::snprintf(data->tolerances[k], UI_SURF_NXN_TEXT_SIZE, "%s", value.text);
    }
}

// Keeps row_count in step with the strings the data layer removes, and refills just the list that
// lost rows.
void clean_empty_strings(DLG_cb_data_s* dialog, GENSURF_ui_data_s* data) {
    int removed_sections = 0, removed_guides = 0;
    GENSURF_STRING_clean_empty_strings(data, &removed_sections, &removed_guides);
    Command& c = command();
    c.row_count[0] -= removed_sections;
    c.row_count[1] -= removed_guides;
    if (removed_sections > 0) fill_list(dialog, true);
    if (removed_guides > 0) fill_list(dialog, false);
}

}  // namespace

namespace {

// Deletes the build's mark keeping its changes; the mark alone when the
// host refuses to delete down to it, so that no hidden mark stays.
void keep_build(int& mark) {
    const int kept = mark;
    // Cleared before the host is called: mark is apply_fn's own variable, and its exit guard would
    // otherwise undo the finished build if the deletion throws.
    mark = 0;
    try {
        if (UNDO_QJ_delete_to_mark(kept, kBuildMark) == 0) return;
    } catch (...) {
        UNDO_QJ_delete_mark(kept, kBuildMark);
        throw;
    }
    UNDO_QJ_delete_mark(kept, kBuildMark);
}

// The build's mark taken back: a feature this build made is gone with it,
// so the command forgets it (and its body) and the next build makes it anew
// rather than editing a feature that no longer exists.
void undo_build(int& mark, GENSURF_ui_data_s* data, FEATURE_RECORD_p_t frec_before, tag_t body_before,
                tag_t body_tag_before) {
    CMERR_undo_and_delete_mark(&mark, kBuildMark);
    // A record that was there before the build survives the undo, and an unchanged one means
    // nothing was created; in both cases the work data stays as it is.
    if (frec_before != nullptr || data->frec == frec_before) return;
    data->frec = frec_before;
    data->body = body_before;
    data->body_tag = body_tag_before;
}

}  // namespace

// Makes the feature when a creating command has no record yet, and edits the existing one
// otherwise. Returns 0 or the first error met; on an error the model is back at the mark. The flag
// final matters on the edit path alone.
int apply_fn(GENSURF_ui_data_s* data, DLG_cb_data_s* dialog, bool final) {
    Command& c = command();
    FEATURE_RECORD_p_t frec = data->frec;
    GENSURF_STRING_display_all_strings(true, true, 3, data, 0);
    if (data->body == data->frec_display.body && data->temp_body_shown) {
        // The data layer's flag hides: false gives the body its own display back.
        GENSURF_ui_change_body_display(data->body, false);
        data->temp_body_shown = false;
    } else {
        GENSURF_STRING_erase_temp_body(data->body, &data->temp_body_shown);
    }
    int mark = 0;
    // Copied now because a create replaces them in the work data; undo_build puts these values
    // back.
    const tag_t body_before = data->body, body_tag_before = data->body_tag;
    // A host error that leaves the build takes the model back to the mark.
    brevel::ScopeExit drop_mark([&mark, data, frec, body_before, body_tag_before] {
        // keep_build has set the mark to 0 after a good build, so nothing is undone then.
        if (mark != 0) undo_build(mark, data, frec, body_before, body_tag_before);
    });
    int error = CMERR_set_temp_undo_mark(&mark, kBuildMark);
    if (error == 0) {
        UNDO_QJ_set_mark_importance(mark, kBuildMark, nullptr);
        GENSURF_data_t gendata;
        GENSURF_data_init(&gendata);
        CMP_profile_s profiles[2]{};
        // gendata only points at these local profiles, so both must live until the create or edit
        // has returned.
        gendata.section_profile = &profiles[0];
        gendata.guide_profile = &profiles[1];
        // Creating and editing free the profiles; these ends cover the
        // ways out before (freeing an all-zero profile does nothing).
        brevel::ScopeExit free_builder([&gendata, &profiles] {
            // Declared after drop_mark and inside the block, so the builder's memory is released
            // before the model is taken back to the mark.
            CMP_free_cmp_profile(&profiles[0]);
            CMP_free_cmp_profile(&profiles[1]);
            if (gendata.rebuild != nullptr) REBUILD_init_api_data(REBUILD_FREE, &gendata.rebuild);
        });
        error = CMP_create_cmp_profile(&profiles[0]);
        if (error == 0) error = CMP_create_cmp_profile(&profiles[1]);
        take_tolerance_texts(dialog, data);
        // Must come before the load below, so that strings without content do not reach the
        // builder.
        clean_empty_strings(dialog, data);
        if (error == 0) error = GENSURF_load_uidata_to_gendata(data, &gendata);
        if (error == 0) error = rebuild_load_rb_data_to_gendata(state().kept.rebuild, &gendata);
        if (error == 0) {
            if (!c.edit && frec == nullptr) {
                error = GENSURF_STRING_create_frec(false, false, data, &gendata, 0);
            } else {
                if (!data->preview_made) GENSURF_STRING_setup_temp_display(data);
                error = GENSURF_STRING_edit_frec(frec, c.preview, final, data, &gendata);
            }
        }
    }
    mtClearStatusArea();
    if (rebuild_active()) {
        const int status = MODL_refit_get_rb_status();
        if (status != 0 && c.preview && has_enough_strings())
            MODL_refit_ui_disp_rb_err_area(status, state().kept.rebuild);
    }
    if (error != 0) {
        if (!rebuild_active()) CMERR_print_error(error);
        c.last_build_failed = true;
        if (!c.edit) set_ok_sensitive(dialog, false);
        // The mark is still 0 when setting it was what failed; there is nothing to take back then.
        if (mark != 0) undo_build(mark, data, frec, body_before, body_tag_before);
    } else {
        c.last_build_failed = false;
        if (!c.edit) set_ok_sensitive(dialog, true);
        keep_build(mark);
        if (data->body != NULL_TAG) {
            data->temp_body_shown = false;
            GENSURF_STRING_display_temp_body(data->body, &data->temp_body_shown);
        }
    }
    redraw_labels();
    return error;
}

namespace {

// Handles a step completed with nothing selected. It returns 1 only when the final build succeeds
// and no list row was selected; a selected row is just released, and loop stays set even after a
// good build.
int finish_without_picks(int reason, DLG_cb_data_s* dialog, GENSURF_ui_data_s* data) {
    Command& c = command();
    bool row_was_selected = false;
    for (bool sections : {true, false})
        if (c.selected_row[sections ? 0 : 1] >= 0) {
            deselect_row(dialog, sections);
            row_was_selected = true;
        }
    if (row_was_selected) GENSURF_STRING_display_all_strings(true, true, 3, data, 1);
    int result = 0;
    // Reason 3 in the section step goes straight to the final build if the strings suffice;
    // another reason there moves to the next step. Too few strings move on whatever the reason.
    if ((reason != kFinalAcceptance && c.step == kSectionStep) || !has_enough_strings()) {
        advance_step(dialog, data);
    } else {
        const int error = apply_fn(data, dialog, true);
        if (!row_was_selected && error == 0) {
            c.loop = false;
            result = 1;
        } else {
            c.loop = true;
        }
    }
    mtClearStatusArea();
    if (rebuild_active()) {
        const int status = MODL_refit_get_rb_status();
        if (status != 0) MODL_refit_ui_disp_rb_err(status, state().kept.rebuild);
    }
    return result;
}

}  // namespace

// Picks in the selection are finished first, as constraints or as a string depending on the step;
// reason is read only when there are none.
int complete_step(int reason, DLG_cb_data_s* dialog, GENSURF_ui_data_s* data) {
    Command& c = command();
    int result = 0;
    if (selection_is_empty())
        result = finish_without_picks(reason, dialog, data);
    else if (c.step == kConstraintStep)
        result = finish_constraints(dialog, data);
    else
        result = finish_string(dialog, data);
    // A failed build has already switched the button off, and the string count alone must not
    // switch it on again.
    if (!c.edit && c.preview && !c.last_build_failed) set_ok_sensitive(dialog, has_enough_strings());
    mtClearStatusArea();
    return result;
}

}  // namespace nxn
