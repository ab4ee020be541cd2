// Ruled Surface's create and update through the mesh-surface builder, their
// checks and messages, the report of a result and the temporary grid of a
// new surface (see ruled_ui.h).
#include <cstdio>
#include <string>
#include <vector>

#include "earlier_release/surfaces/ruled_ui.h"
#include "earlier_release/surfaces/skin_cre_menu.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_display.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_conditions.h"
#include "hxmodel/skin_create.h"
#include "hxmodel/skin_edit.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"

namespace {

// Turns the dialog's data into a new or changed surface. Create and update share one path: the
// alignment and strings are checked, the builder's profiles are built, alignment points are
// written if used, and the builder is committed under an undo mark of its own.
// RULED_UI_apply_feature drives this, then clears the work data for the next surface, settles the
// run's mark and reports. Two conventions meet here: checks and commits succeed with RULED_UI_OK,
// host calls with 0.
constexpr const char* kPointsAgain = "Alignment points need to be re-specified for By Points option";
constexpr const char* kCommitFailed = "Cannot create Ruled Face from the specified sections";

// Per failing string: its "has not been specified" message and its gap
// message in create and in update.
struct StringProblem {
    int code;
    const char* not_specified;
    const char* create_gap;
    const char* update_gap;
};
// The rows stand in string order because RULED_UI_check_strings_given indexes them by string
// number, while problem_of searches them by code. Reordering them would name the wrong string.
constexpr StringProblem kProblems[] = {
    {RULED_UI_BAD_STRING_1, "Section String 1 has not been specified",
     "Unable to create Ruled Surface:  Gap(s) in Section String 1",
     "Unable to update Ruled Surface:  Gap(s) in Section String 1"},
    {RULED_UI_BAD_STRING_2, "Section String 2 has not been specified",
     "Unable to create Ruled Surface:  Gap(s) in Section String 2",
     "Unable to update Ruled Surface:  Gap(s) in Section String 2"},
    {RULED_UI_BAD_SPINE, "Spine string has not been specified", "Unable to create Ruled Surface:  Gap(s) in Spine String",
     "Unable to update Ruled Surface:  Gap(s) in Spine String"},
};

// Returns null for results that concern no single string, such as RULED_UI_ALIGNMENT_UNDEFINED or
// a host error.
const StringProblem* problem_of(int code) {
    for (const StringProblem& p : kProblems)
        if (p.code == code) return &p;
    return nullptr;
}

// Words 0 to 4 of the parameter block; the rest 0.
void parameter_words(const RULED_UI_settings_t& v, int words[SKIN_PARAMETER_COUNT]) {
    for (int i = 0; i < SKIN_PARAMETER_COUNT; ++i) words[i] = 0;
    words[0] = RULED_UI_alignment_code(v.alignment);
    words[1] = 2;
    // RULED_UI_load_feature reads this word back and takes only 1 as on, so the two must change
    // together.
    words[2] = v.preserve_shape ? 1 : 2;
    words[3] = 1;
    words[4] = 0;
}

int RULED_UI_fill_parameters(RULED_UI_data_t* data) {
    // An update with another alignment skips this step; its section profile is built later, by the
    // By Points step or just before the commit.
    if (data->mode || data->settings->alignment == RULED_UI_ALIGN_SPINE) {
        if (int result = RULED_UI_update_string_profiles(data); result != RULED_UI_OK) return result;
        // When the build fails, section_built tells how far it got: if the section profile was
        // built, the spine is named, otherwise String 1.
        if (RULED_UI_build_builder_profile(data) != 0)
            return data->section_built ? RULED_UI_BAD_SPINE : RULED_UI_BAD_STRING_1;
    }
    return RULED_UI_OK;
}

// The By Points alignment written into the builder: 0, or the error that
// ends the apply (its message shown). Without loaded points the check of
// the alignment refused the apply already.
int RULED_UI_journal_alignment_points(RULED_UI_data_t* data) {
    if (data->settings->alignment != RULED_UI_ALIGN_BY_POINTS) return 0;
    if (!data->points_loaded) {
        RULED_UI_error(kPointsAgain);
        return RULED_UI_ALIGNMENT_UNDEFINED;
    }
    RULED_UI_build_builder_profile(data);
    // The points go into the section profile, so that profile has to be built first. The alignment
    // is journaled only once they have been written.
    if (int status = DPAL_write_alignment_points(&data->dpal, data->section_profile, data->distance_tolerance);
        status != 0) {
        RULED_UI_error(kPointsAgain);
        return status;
    }
    SKIN_journal_point_alignment(data->builder, data->section_profile);
    return 0;
}

// The parameter block, the tolerances and the commit under its own mark.
int commit(RULED_UI_data_t* data, int* error) {
    // The first text is the tolerance as last formatted, not the number in the settings. The
    // strings are local copies that outlive the pointers taken from them below.
    const std::string texts[3] = {data->tolerance_text, "1", "1"};
    SKIN_PARAMETERS_s* block = nullptr;
    if (int status = JA_MESH_SURFACE_BUILDER_new_parameters_data(data->builder, &block); status != 0) {
        *error = status;
        return status;
    }
    // Disposes of the block on the early returns as well. The pointer is nulled before the call,
    // so the block cannot be disposed of twice.
    brevel::ScopeExit dispose([&block] {
        SKIN_PARAMETERS_s* b = block;
        block = nullptr;
        if (b) JA_MESH_PARAMETER_DATA_dispose(b);
    });
    int words[SKIN_PARAMETER_COUNT];
    parameter_words(*data->settings, words);
    if (int status = SKIN_journal_feature_parameters(data->builder, block, RULED_UI_FEATURE_TYPE, words); status != 0) {
        *error = status;
        return status;
    }
    const char* pointers[3] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str()};
    if (int status = JA_MESH_SURFACE_BUILDER_set_tolerance_string(data->builder, 3, pointers); status != 0) {
        *error = status;
        return status;
    }
    // Set after the parameters are in place, so the undo below takes back the commit alone and
    // leaves the run's own mark untouched. The returns above need no undo.
    int mark = 0;
    if (int status = JA_SESSION_set_undo_mark(UNDO_QJ_invisible, RULED_UI_TITLE, &mark); status != 0) {
        *error = status;
        return status;
    }
    int status = 0;
    try {
        unsigned feature = 0;
        status = JA_FEATURE_BUILDER_commit_feature(data->builder, &feature);
    } catch (Norvik::Error::Exception& e) {
        RULED_UI_error(kCommitFailed);
        // The block is disposed of before the model is taken back to the mark. The host's code
        // goes out through error, while the result says that the user has already had a message.
        dispose.end();
        brevel::end_all([mark] { JA_SESSION_undo_to_mark(mark, RULED_UI_TITLE); },
                        [mark] { JA_SESSION_delete_undo_marks_up_to_mark(mark, RULED_UI_TITLE, false); });
        *error = e.askCode();
        return RULED_UI_COMMIT_EXCEPTION;
    }
    // A commit that fails with a status is undone to the mark; the mark itself is deleted whether
    // the commit succeeded or not.
    brevel::end_all([&] { if (status != 0) JA_SESSION_undo_to_mark(mark, RULED_UI_TITLE); },
                    [&] { JA_SESSION_delete_undo_mark(mark, RULED_UI_TITLE); }, [&] { dispose.end(); });
    *error = status;
    return status == 0 ? RULED_UI_OK : status;
}

int create_or_update(RULED_UI_data_t* data, int* error) {
    *error = 0;
    RULED_UI_check_preserve_shape(data);
    if (int result = RULED_UI_check_alignment_defined(data); result != RULED_UI_OK) return result;
    // The strings are checked before they are built: a missing string is
    // named as itself, not as a failed build of String 1.
    bool given[RULED_UI_STRING_COUNT];
    // With all three strings given none can be missing, so the check is skipped. A count of 2 is
    // not enough to skip it: String 1 and a spine make two, yet String 2 is missing.
    if (RULED_UI_count_strings(data, given) <= 2)
        if (int result = RULED_UI_check_strings_given(data); result != RULED_UI_OK) return result;
    if (int result = RULED_UI_fill_parameters(data); result != RULED_UI_OK) return result;
    // RULED_UI_ALIGNMENT_UNDEFINED is no host error, so error stays 0 and the apply answers 1 for
    // it.
    if (int status = RULED_UI_journal_alignment_points(data); status != 0) {
        *error = status == RULED_UI_ALIGNMENT_UNDEFINED ? 0 : status;
        return status;
    }
    // Reached unbuilt by an update that uses neither a spine nor alignment points.
    if (!data->section_built)
        if (int status = RULED_UI_build_builder_profile(data); status != 0) {
            *error = status;
            return RULED_UI_BAD_STRING_1;
        }
    if (data->mode) SKIN_set_plane_tol_condition(nullptr, data->section_profile, data->settings->tolerance);
    const int result = commit(data, error);
    if (result != RULED_UI_OK) {
        RULED_UI_delete_display_profiles(data);
        // The built profiles are made anew: built again into the same
        // profiles, the next try would hand the builder every string twice.
        RULED_UI_renew_builder_profiles(data);
        // A commit ended by an exception has shown its own message box, so only the other failures
        // are printed.
        if (result != RULED_UI_COMMIT_EXCEPTION) CMERR_print_error(*error);
    }
    return result;
}

}  // namespace

// Stops at the first missing string, so the user gets one message at a time. The spine is required
// only with the Spine Curve alignment.
int RULED_UI_check_strings_given(RULED_UI_data_t* data) {
    const bool spine = data->settings->alignment == RULED_UI_ALIGN_SPINE;
    const int needed = spine ? RULED_UI_STRING_COUNT : 2;
    for (int i = 0; i < needed; ++i) {
        if (RULED_UI_has_objects(data, i)) continue;
        RULED_UI_error(kProblems[i].not_specified);
        return kProblems[i].code;
    }
    return RULED_UI_OK;
}

int RULED_UI_create_feature(RULED_UI_data_t* data, int* error) {
    const int result = create_or_update(data, error);
    if (result == RULED_UI_OK) {
        // The feature keeps the sections it was built from.
        data->collectors[0] = data->collectors[1] = nullptr;
        // The spine is given up only when the surface used it; otherwise it stays in the work data
        // for RULED_UI_clear_strings. The pointers must be nulled before that call, so that it
        // does not reach sections the feature now holds.
        if (data->settings->alignment == RULED_UI_ALIGN_SPINE) data->collectors[RULED_UI_STEP_SPINE] = nullptr;
        RULED_UI_clear_strings(data);
        RULED_UI_show_temporary_grid(data);
        // RULED_UI_show_temporary_grid stores the new feature in the work data; it is removed
        // again because a creation runs with a null feature.
        data->feature = nullptr;
    }
    return result;
}

int RULED_UI_update_feature(RULED_UI_data_t* data, int* error) { return create_or_update(data, error); }

void RULED_UI_show_temporary_grid(RULED_UI_data_t* data) {
    int u = 0, v = 0;
    cdUIaskTMPGRIDdefaults(&u, &v);
    FEATURE_RECORD_p_t feature = CM_GBL_ask_created_frec();
    // Callers must expect data->feature to be overwritten by the feature just created.
    data->feature = feature;
    SKIN_show_temporary_grid(feature, u, v);
}

void RULED_UI_report_result(RULED_UI_data_t* data, int result) {
    // Clears the previous message first, so a successful apply leaves the status area blank.
    mtStatusArea("");
    if (result == RULED_UI_OK) return;
    if (const StringProblem* p = problem_of(result)) RULED_UI_error(data->mode ? p->create_gap : p->update_gap);
    mtStatusArea(data->mode ? "Ruled surface creation failed" : "Ruled surface Update failed");
}

int RULED_UI_apply_feature(RULED_UI_data_t* data, int closing) {
    int error = 0, result = 0;
    if (data->mode) {
        // Brings the text up to date with the setting, since the commit sends the text to the
        // builder.
        RULED_UI_format_tolerance(data);
        result = RULED_UI_create_feature(data, &error);
        data->feature = nullptr;
    } else {
        result = RULED_UI_update_feature(data, &error);
    }
    if (result == RULED_UI_OK) {
        RULED_UI_clear_strings(data);
        RULED_UI_delete_point_editor(data);
        DISP_OBJ_make_display_current();
        // Follows the deletion above so that the next surface starts with an empty point editor.
        RULED_UI_init_point_editor(data);
        // An edit's hidden mark has done its work; a creation's stays the
        // user's undo step.
        const int mark = data->undo_mark;
        // Must be 0 before RULED_UI_set_undo_mark, which reports a mark still held. It also keeps
        // the end of the run from undoing the surface just applied.
        data->undo_mark = 0;
        if (!data->mode && mark != 0) JA_SESSION_delete_undo_mark(mark, RULED_UI_TITLE);
        // An apply that leaves the dialog open needs a new mark, so that a later Cancel takes back
        // only what came after this surface.
        if (!closing) RULED_UI_set_undo_mark(data);
    }
    RULED_UI_report_result(data, result);
    RULED_UI_update_nav_buttons(data);
    int answer = 0;
    if (result != RULED_UI_OK) {
        RULED_UI_activate_step(data);
        // A failure never answers 0: a host error is passed on as it is, and one without a code
        // becomes 1.
        answer = error != 0 ? error : 1;
    }
    // Point editing is switched off after a failed apply as well as after a successful one.
    if (data->settings->specify_points) {
        data->settings->specify_points = 0;
        RULED_UI_show_int(data, RULED_UI_ITEM_SPECIFY_POINTS, 0);
        if (!data->dpal_deleted) RULED_UI_set_point_editing(data, false);
    }
    return answer;
}
