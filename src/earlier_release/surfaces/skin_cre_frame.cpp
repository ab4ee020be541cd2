// The step frame of the menu-driven skin creation commands: the command's
// run from help context to clean-up, the first step's undo-mark discipline,
// the string selection through the host's section builders, the boolean
// step and the profile housekeeping the commands share.
#include "earlier_release/surfaces/skin_cre_frame.h"
#include "earlier_release/surfaces/skin_cre_tables.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_boolean_menu.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_conditions.h"
#include "hxmodel/skin_create.h"
#include "hxmodel/skin_parms.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/context_callbacks.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

constexpr double kThirdTolerance = 0.02;
constexpr double kTinyDistance = 1e-10;
// The bit of a skin's parameters that says its body is a solid.
constexpr unsigned kSolidBodyBit = 2;

// Having no mark counts as success, as there is nothing to show or hide. False means the host
// refused, which has been logged by then.
bool set_mark_visibility(int mark, bool visible) {
    if (mark == 0) return true;
    if (UNDO_QJ_set_mark_visibility(mark, nullptr, visible ? UNDO_QJ_user_visible : UNDO_QJ_user_invisible) == 0)
        return true;
    ERROR_internal(SKIN_MENU_SOURCE, __LINE__, visible ? "Can't set mark id %d visible" : "Can't set mark id %d invisible",
                   mark);
    return false;
}

bool mark_exists(int mark) { return mark != 0 && UNDO_QJ_ask_mark_exist(mark, nullptr); }

// The builder and what it made for the run: its profiles in slot order
// and its parameter record; the other profiles are the run's empty records.
int make_builder(SKIN_menu_run_s& run, int slots) {
    unsigned builder = 0;
    if (const int status = JA_FEATURE_create_mesh_surface_builder(CONTEXT_ask_work_part(), NULL_TAG, &builder))
        return status;
    // Recorded at once, so that if a later call here fails, end_builder still finds the builder
    // and destroys it.
    run.builder = builder;
    if (const int status = JA_MESH_SURFACE_BUILDER_set_feature_type(builder, run.feature_type)) return status;
    SKIN_set_feature_builder(builder);
    // Tells end_builder which way to dispose of the builder: through the host's registration, or
    // directly when a failure came before this point.
    run.builder_registered = true;
    for (int slot = 0; slot < slots && slot < SKIN_MENU_PROFILES; ++slot) {
        CMP_profile_s* made = nullptr;
        if (const int status = JA_MESH_SURFACE_BUILDER_new_profile(builder, &made)) return status;
        // Replaces the pointer to the run's own empty record. end_builder compares against that
        // record to tell which profiles the builder made.
        run.profiles[slot] = made;
    }
    if (const int status = JA_MESH_SURFACE_BUILDER_new_parameters_data(builder, &run.parameters_data)) return status;
    return 0;
}

// The builder's profiles and parameter record disposed of, then the builder.
void end_builder(SKIN_menu_run_s& run, int slots) {
    if (run.builder == 0) return;
    // The builder's profiles are gathered first and the run is pointed back at its empty records
    // before any is disposed of, so the run never holds a pointer to a disposed profile.
    std::vector<CMP_profile_s*> made;
    for (int slot = 0; slot < slots && slot < SKIN_MENU_PROFILES; ++slot)
        if (run.profiles[slot] != nullptr && run.profiles[slot] != &run.empty[slot]) made.push_back(run.profiles[slot]);
    SKIN_PARAMETERS_s* parameters = run.parameters_data;
    run.parameters_data = nullptr;
    for (int slot = 0; slot < SKIN_MENU_PROFILES; ++slot) run.profiles[slot] = &run.empty[slot];
    brevel::end_all([&] { brevel::end_each(made, [](CMP_profile_s* p) { JA_MESH_PROFILE_STRING_dispose(p); }); },
                    [&] { if (parameters) JA_MESH_PARAMETER_DATA_dispose(parameters); },
                    [&] {
                        // Registered as the host's current skin builder, it goes
                        // as that; a builder made but not yet registered by itself.
                        const unsigned builder = run.builder;
                        // Both fields are copied and cleared before the call, so a second pass
                        // through end_builder stops at its first test.
                        const bool current = run.builder_registered;
                        run.builder = 0;
                        run.builder_registered = false;
                        if (current)
                            SKIN_delete_feature_builder();
                        else
                            JA_BUILDER_destroy(builder);
                    });
}

// Takes a profile's strings out of the highlight, keeping them.
void unlight(CMP_profile_s* profile) {
    if (profile != nullptr) CMP_unselect_profiles(profile, 0);
}

void free_section_data(SKIN_menu_run_s& run) {
    brevel::end_all([&] { CMP_select_profile_section_builders_free_data(&run.sections[0]); },
                    [&] { CMP_select_profile_section_builders_free_data(&run.sections[1]); });
}

}  // namespace

// One record for the whole process, zeroed on first use, so parameters stored by one command are
// still there when the next one runs.
SKIN_menu_parameters_s& SKIN_menu_parameters() {
    static SKIN_menu_parameters_s parameters{};
    return parameters;
}

// Rewrites the texts from the values, so the two agree whatever the texts held before.
void SKIN_menu_format_tolerances(SKIN_menu_tolerances_s* tolerances) {
    for (int t = 0; t < 3; ++t) EXP_format_value(tolerances->values[t], tolerances->texts[t]);
}

// The distance and angle tolerances come from the current settings in srfc1, while the third
// always starts at 0.02.
void SKIN_menu_start_tolerances(SKIN_menu_tolerances_s* tolerances) {
    tolerances->values[0] = srfc1.distance_tolerance;
    tolerances->values[1] = srfc1.angle_tolerance;
    tolerances->values[2] = kThirdTolerance;
    SKIN_menu_format_tolerances(tolerances);
}

// Only Cancel passes 1, which deselects the strings; any other response passes 0, which takes off
// the highlight but keeps them. The refresh comes last so that the display shows the result.
void SKIN_unselect_menu_profiles(int response, int* deselect, CMP_profile_s* const profiles[SKIN_MENU_PROFILES]) {
    const int flag = response == SKIN_MENU_CANCEL ? 1 : 0;
    if (deselect) *deselect = flag;
    std::vector<CMP_profile_s*> each(profiles, profiles + SKIN_MENU_PROFILES);
    brevel::end_all([&] { brevel::end_each(each, [flag](CMP_profile_s* p) { if (p) CMP_unselect_profiles(p, flag); }); },
                    [] { DSS_REFRSH_refresh_display(); });
}

void SKIN_free_menu_profiles(CMP_profile_s* const profiles[SKIN_MENU_PROFILES]) {
    for (int i = 0; i < SKIN_MENU_PROFILES; ++i)
        if (profiles[i]) CMP_free_cmp_profile(profiles[i]);
}

void SKIN_reset_menu_profiles(CMP_profile_s* const profiles[SKIN_MENU_PROFILES]) {
    for (int i = 0; i < SKIN_MENU_PROFILES; ++i)
        if (profiles[i]) CMP_reset_cmp_profile(profiles[i]);
}

// On an error the profiles are reset for another try and no body type is shown. On success they
// are freed, so the caller must not use their contents afterwards.
void SKIN_finish_ruled_menu(int response, int* deselect, int error, CMP_profile_s* const profiles[SKIN_MENU_PROFILES]) {
    SKIN_unselect_menu_profiles(response, deselect, profiles);
    if (error != 0) {
        cmerr(error);
        SKIN_reset_menu_profiles(profiles);
        return;
    }
    SKIN_display_body_type();
    SKIN_free_menu_profiles(profiles);
}

// For angles, geometry holds two points, 0 to 2 and 3 to 5; for distance, only the vector in 0 to
// 2 counts. Other alignments set nothing on the builder, but all six texts are refreshed in each
// case.
void SKIN_menu_apply_alignment_geometry(SKIN_menu_run_s& run, int alignment, const double geometry[6],
                                        char texts[6][SKIN_TEXT_SIZE]) {
    if (alignment == SKIN_ALIGN_ANGLES) {
        const PNT3_s first{geometry[0], geometry[1], geometry[2]};
        const PNT3_s second{geometry[3], geometry[4], geometry[5]};
        JA_MESH_SURFACE_BUILDER_set_angle_alignment_points(run.builder, &first, &second);
    } else if (alignment == SKIN_ALIGN_DISTANCE) {
        const VEC3_s along{geometry[0], geometry[1], geometry[2]};
        JA_MESH_SURFACE_BUILDER_set_distance_alignment_vector(run.builder, &along);
    }
    for (int i = 0; i < 6; ++i) EXP_format_value(geometry[i], texts[i]);
}

// Gives 0 for a null profile, for one without strings and for a failed query alike, so 0 does not
// tell these cases apart.
int SKIN_menu_string_count(const CMP_profile_s* profile) {
    if (profile == nullptr || profile->strings == NULL_TAG) return 0;
    int count = 0;
    return KI_colist(profile->strings, &count) == 0 ? count : 0;
}

void SKIN_menu_unselect(CMP_profile_s* profile) {
    brevel::end_all([&] { if (profile) CMP_unselect_profiles(profile, 1); }, [] { DSS_REFRSH_refresh_display(); });
}

void SKIN_menu_drop_mark(SKIN_menu_run_s& run) {
    // The mark is taken out of the run before it is used, so calling this again does nothing.
    const int mark = run.mark;
    run.mark = 0;
    // A mark an undo took away already answers an error and changes nothing.
    if (mark == 0) return;
    int undone = mark;
    if (CMERR_undo_and_delete_mark(&undone, run.title) != 0) return;
    // The undo restores the model but not these plain records, so they are copied back to match.
    // If the undo failed, they stay as they are.
    for (int i = 0; i < SKIN_MENU_PROFILES; ++i)
        if (run.profiles[i]) *run.profiles[i] = run.at_mark[i];
}

void SKIN_menu_begin_first_step(SKIN_menu_run_s& run) {
    if (run.error != 0) {
        // The pass before failed: its mark serves this one, while it lasts.
        run.error = 0;
        if (!mark_exists(run.mark)) run.mark = 0;
    } else {
        // The mark and the copies of the profiles belong together: SKIN_menu_drop_mark undoes to
        // the one and restores the other.
        run.mark = CMERR_set_undo_mark(run.title);
        for (int i = 0; i < SKIN_MENU_PROFILES; ++i)
            run.at_mark[i] = run.profiles[i] ? *run.profiles[i] : CMP_profile_s{};
    }
    run.mark_name = run.title;
    // The mark stays hidden while the step is open. SKIN_menu_end_first_step shows it again and
    // locks the undo button that is unlocked here.
    set_mark_visibility(run.mark, false);
    unlock_undo_button();
}

// The callback is given the address of run.mark_name, so the run must outlive the registration.
// Pass the returned id to SKIN_menu_end_first_step or SKIN_menu_first_step_failed, which remove
// it; both take 0 as no listener.
int SKIN_menu_listen_for_undo(SKIN_menu_run_s& run) {
    return CALLBACK_add_function(QJUI_UNDO_ask_post_user_undo_reason(), SKIN_undo_post_cb,
                                 static_cast<void*>(&run.mark_name));
}

// The counterpart of SKIN_menu_end_first_step for a pass that broke off. The listener is removed
// before the mark is undone.
void SKIN_menu_first_step_failed(SKIN_menu_run_s& run, int listener) {
    brevel::end_all([&] { if (listener != 0) CALLBACK_remove_function(listener); },
                    [&] { SKIN_menu_drop_mark(run); });
}

// Closes the pass and returns the number of strings in the counted profile. An error is shown but
// stays in run.error, which is how SKIN_menu_begin_first_step knows to use the same mark again.
int SKIN_menu_end_first_step(SKIN_menu_run_s& run, int listener, const CMP_profile_s* counted) {
    if (listener != 0) CALLBACK_remove_function(listener);
    if (run.error != 0) cmerr(run.error);
    const int count = SKIN_menu_string_count(counted);
    if (!set_mark_visibility(run.mark, true)) {
        // A mark the designer cannot see is no step to undo to: it goes, and
        // the pass joins the step before it.
        const int hidden = run.mark;
        run.mark = 0;
        if (UNDO_QJ_delete_mark(hidden, nullptr) != 0)
            ERROR_internal(SKIN_MENU_SOURCE, __LINE__, "Can't delete mark id %d", hidden);
    }
    lock_undo_button();
    return count;
}

// Runs one string selection and turns the picked sections into the given profile. The outcome is
// left in run.response and run.error, and the profile is only built on OK with no error pending.
void SKIN_select_menu_strings(SKIN_menu_run_s& run, const SKIN_string_selection_s& how, CMP_profile_s* profile) {
    UI_SC_data_s* collector = how.collector;
    if (collector) {
        // With keep_tiny_distance set, a distance of 0 leaves the collector's own distance and
        // chaining tolerances alone, while 0.01 replaces both. The angle tolerance is replaced
        // either way.
        if (!(how.keep_tiny_distance && std::fabs(how.distance) <= kTinyDistance))
            collector->distance_tolerance = collector->chaining_tolerance = how.distance;
        collector->angle_tolerance = how.angle;
    }
    SELECT_PROFILE_UI_data_s& data = run.sections[how.which];
    // Sections an earlier selection of the record handed out go first.
    CMP_select_profile_section_builders_free_data(&data);
    data.title = nat110(run.title);
    data.cue = nat110(how.cue);
    data.collector = collector;
    data.min_strings = how.min_strings;
    data.max_strings = how.max_strings;
    data.options[0] = how.options[0];
    data.options[1] = how.options[1];
    data.rule = how.rule;
    data.flags = how.flags;
    data.tolerances[0] = data.tolerances[1] = how.distance;
    data.tolerances[2] = how.angle;
    CMP_select_profile_section_builders_init_data(how.init_count, &data);
    const int answer = CMP_select_profile_section_builders_dialog(&data);
    if (answer > 0) {  // the dialog could not run: the command ends
        run.error = answer;
        run.response = SKIN_MENU_CANCEL;
        return;
    }
    // Zero or a negative answer names the button pressed; the offset turns it into the run's
    // response codes.
    run.response = answer + SKIN_MENU_DIALOG_OFFSET;
    if (run.response != SKIN_MENU_OK || run.error != 0) return;
    if (data.error != 0) {
        run.error = SKIN_ERR_PROFILE_NOT_BUILT;
        return;
    }
    std::vector<tag_t> sections;
    for (int i = 0; i < data.n_sections; ++i) sections.push_back(OM_ask_object_tag(data.sections[i]));
    // Room for at least one tag is requested, so an empty selection does not ask for zero bytes
    // and a null result can be read as lack of memory.
    auto* tags = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * (sections.empty() ? 1 : sections.size())));
    if (tags == nullptr) {
        run.error = CMP_ERR_NO_MEMORY;
        return;
    }
    // The tags are only needed for the build call, so they are released on each way out from here,
    // failure included.
    brevel::ScopeExit free_tags([tags] { SM_free(tags); });
    std::copy(sections.begin(), sections.end(), tags);
    const int status = JA_MESH_SURFACE_BUILDER_build_profile_from_sections(
        run.builder, false, how.string_type, run.feature_type, data.point_choice, static_cast<int>(sections.size()),
        tags, false, profile);
    // The host's own status is replaced by a single error code, and whatever the failed build left
    // in the profile is freed.
    if (status != 0) {
        run.error = SKIN_ERR_PROFILE_NOT_BUILT;
        CMP_free_cmp_profile(profile);
    }
}

void SKIN_menu_boolean_step(SKIN_menu_run_s& run, CMP_profile_s* const ordered[SKIN_MENU_PROFILES],
                            SKIN_boolean_choice_s* choice) {
    // Set on the first profile before the boolean condition is asked, using the run's distance
    // tolerance.
    SKIN_set_plane_tol_condition(nullptr, ordered[0], run.tolerances->values[0]);
    int offered = 0;
    SKIN_ask_boolean_condition(1, ordered[0], ordered[1], ordered[2], ordered[3], ordered[4], &choice->word,
                               &offered);
    if (offered == 0) {
        // With no boolean to offer, the step passes itself over: the sign is 0, and the response
        // becomes OK to go forward unless the user is coming through on Back, which must keep
        // going back.
        choice->sign = 0;
        if (run.response != SKIN_MENU_BACK) run.response = SKIN_MENU_OK;
        return;
    }
    CM_boolean_menu(static_cast<tag_t>(choice->word), &choice->sign, &run.response);
}

void SKIN_menu_announce_body(tag_t feature) {
    const FEATURE_RECORD_p_t frec = feature != NULL_TAG ? FREC_ask_frec_of_tag(feature) : nullptr;
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms(frec) : nullptr;
    // The class is checked before the cast, as the feature may hold other parameters. Edit flags
    // of 6 contain bit 2 and report a solid; 5 does not and reports a sheet, as does any lookup
    // that finds nothing.
    const bool solid = parms != nullptr && OM_check_ptr_class(parms, Norvik::SKIN_PARMS_c) &&
                       (static_cast<const Norvik::SKIN_PARMS*>(parms)->edit_flags & kSolidBodyBit) != 0;
    mtStatusArea(nat110(solid ? "Solid Body Created" : "Sheet Body Created"));
}

// Drives a command from start to end: it makes the builder if the command has a feature type, then
// calls run_step until the step controller or a refused step sets finished. Steps share their data
// through the run, and two guards do the clean-up even when a step throws.
void SKIN_run_menu(const SKIN_menu_command_s& command, SKIN_menu_tolerances_s* tolerances) {
    brevel::HelpContext help(command.help_context, brevel::HelpContext::primary);
    SKIN_menu_run_s run;
    run.title = command.title;
    run.feature_type = command.feature_type;
    run.step_count = command.step_count;
    run.tolerances = tolerances;
    // The slots start on the run's own empty records, so steps and clean-up find a valid profile
    // even where the builder makes none.
    for (int i = 0; i < SKIN_MENU_PROFILES; ++i) run.profiles[i] = &run.empty[i];
    const int slots = command.feature_type != 0 ? command.builder_slots : 0;
    // Set up before make_builder, so a builder that was only partly set up is also disposed of.
    brevel::ScopeExit builder_end([&run, slots] { end_builder(run, slots); });
    if (command.feature_type != 0) {
        if (const int status = make_builder(run, slots)) {
            cmerr(status);
            return;
        }
    }
    CMP_select_profile_section_builders_init_data(0, &run.sections[0]);
    CMP_select_profile_section_builders_init_data(0, &run.sections[1]);
    const bool was_locked = unlock_undo_button();
    // Comparing with the count at entry shows whether an exception is leaving this function, even
    // if it was called while another one was being handled.
    const int errors_at_start = std::uncaught_exceptions();
    // Declared after builder_end and so run before it when an exception unwinds: the profiles must
    // lose their highlight and be freed while the builder that made them still exists.
    brevel::ScopeExit ending([&run, was_locked, errors_at_start] {
        const bool failing = std::uncaught_exceptions() > errors_at_start;
        // Strings still lit (a host error or a refused step ended the run)
        // go out first: an undo to the mark takes the strings out of the
        // profiles, not their highlight.
        brevel::end_all([&] { brevel::end_each(run.profiles, [](CMP_profile_s* p) { unlight(p); }); },
                        [&] { free_section_data(run); },
                        [&] {
                            // Back, Cancel and an exception undo the command's work to the first
                            // step's mark. A run that ends on OK keeps both the work and the mark.
                            if (failing || run.response == SKIN_MENU_BACK || run.response == SKIN_MENU_CANCEL)
                                SKIN_menu_drop_mark(run);
                        },
                        [&] { SKIN_free_menu_profiles(run.profiles); },
                        // The first step locks the button after each pick: a
                        // button found unlocked is unlocked again.
                        [&] { was_locked ? lock_undo_button() : unlock_undo_button(); });
    });
    SKIN_menu_start_tolerances(tolerances);
    SKIN_reset_menu_profiles(run.profiles);
    while (!run.finished) {
        const SKIN_step_end end = command.run_step(run, command.command);
        // Done before the step index moves, so the strings are deselected even if the step asked
        // to be repeated.
        if (run.response == SKIN_MENU_CANCEL) SKIN_unselect_menu_profiles(run.response, &run.deselect, run.profiles);
        // Runs the same step once more, as the index has not moved.
        if (end == SKIN_step_end::again) continue;
        if (UI_FEAT_increment_index(run.response, &run.step, UI_FEAT_step_count{run.step_count}, &run.finished) != 0)
            run.finished = 1;  // a step the controller refuses ends the command
    }
    // Ended by hand in the order unwinding would use, profiles before builder, so that the status
    // area is cleared after all clean-up is done.
    ending.end();
    builder_end.end();
    mtClearStatusArea();
}
