// "Sweep along Guide" and "Tube": the step machine that selects a section
// string (or takes a tube's diameters) and a guide string, asks offsets and
// the boolean, and creates one feature per loop of the section, each under
// its own undo mark, then starts over for the next feature.
#include "form_features/sweep_create.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_interface.h"
#include "hxeval/evc.h"
#include "hxfeature/cm_boolean_menu.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/skin_edit.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxprefs/pman.h"
#include "hxsteps/cmp_section_builders.h"
#include "hxsteps/sc_collector.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

// Runs a five-step command in a loop: SWEEP__create_menu calls run_step, and
// UI_FEAT_increment_index turns the step's response into the next step or the end. One Command
// object carries what the steps share, namely the sweep record, the section and guide profiles,
// the selection data, the text buffers and the undo mark. Step 0 resets the record and sets the
// mark, the middle steps fill the record, and the create step makes the features. finish_command
// then gives back what is still held. Intent settings, kept defaults and the tube's component are
// statics outside the Command.
constexpr int kSteps = 5;
enum Step { kSectionStep, kGuideStep, kOffsetsStep, kBooleanStep, kCreateStep };
constexpr int kShowAgain = 4;               // the step counter keeps the step
constexpr int kMaxStrings = 64;             // strings one selection may hold
constexpr int kFinishing = 2;               // the section dialog's finishing choice
constexpr double kChainingShare = 0.95;     // of the distance tolerance
constexpr int kSectionKind = 21, kSectionFeatureType = 6, kGuideKind = 22, kGuideFeatureType = 5;
constexpr int kAlongGuideEntities = 111, kTubeEntities = 5, kSecondOption = 5, kTubeGuideRule = 4;
constexpr int kMessageSize = 2048;
constexpr const char* kCreateMark = "create sweep features";

// The first two slots follow record.limits, which hold the outer and inner diameter when the
// command makes a tube.
enum Text { kOuterOrStart, kInnerOrEnd, kTaper, kFirstOffset, kSecondOffset, kTextCount };

bool accepted(int response) { return response == SWEEP_OK || response == SWEEP_FIRST_ENTRY; }

// The selection-intent settings of the three strings, set up once per process.
struct IntentSettings {
    bool ready = false;
    UI_SC_data_s data{};
};
IntentSettings& intent(int which) {
    // One entry for each value of Intent, which is the index; a new Intent value needs a larger
    // array.
    static IntentSettings settings[3];
    return settings[which];
}
enum Intent { kAlongGuideSection, kAlongGuideGuide, kTubeGuide };

UI_SC_data_s* intent_for(Intent which, const SWEEP__ap_s& r) {
    IntentSettings& s = intent(which);
    // The curve rule and the angle tolerance are taken at the first use in the process, so a
    // preference changed afterwards has no effect here. The fields below are set again on each
    // call.
    if (!s.ready) {
        UI_SC_init_sc_data(&s.data);
        // A tube asks no preference and keeps this preset rule.
        int rule = kTubeGuideRule;
        if (which == kAlongGuideSection) PMAN_ask_int("Solids_SweepAlongGuideSectionCurveSIRule", &rule);
        if (which == kAlongGuideGuide) PMAN_ask_int("Solids_SweepAlongGuideGuideCurveSIRule", &rule);
        s.data.curve_rule = rule;
        s.data.angle_tolerance = r.tolerances[1];
        s.ready = true;
    }
    s.data.option = r.type == SWEEP_TYPE_TUBE ? kTubeEntities : kAlongGuideEntities;
    s.data.flags = kSecondOption;
    // The settings are static and outlive a command, so pointers from an earlier selection have to
    // be cleared before the next dialog.
    s.data.selection = nullptr;
    s.data.preset = nullptr;
    s.data.filter = nullptr;
    s.data.filter_data = nullptr;
    s.data.distance_tolerance = r.tolerances[3];
    s.data.chaining_tolerance = r.tolerances[0];
    return &s.data;
}

// After set_up the record points into this object's own texts, profiles and cut data, so a Command
// must stay where it is: a copy's record would still point into the first object.
struct Command {
    int type = SWEEP_TYPE_ALONG_GUIDE;
    const char* title = "";
    Norvik::UICOMP_cable* component = nullptr;
    SWEEP__ap_s record{};
    SELECT_PROFILE_UI_data_s section_select{};
    SELECT_PROFILE_UI_data_s guide_select{};
    CMP_profile_s section_profile{};
    CMP_profile_s guide_profile{};
    SWEEP_cut_data_s cut{};
    char texts[kTextCount][SWEEP_TEXT_SIZE]{};
    // The undo mark of the feature in progress; 0 means there is none.
    int mark = 0;
    int sign = CM_SIGN_CREATE;
    // Set by the section dialog's finishing choice. The feature begun with that section is still
    // made, and the command ends when the loop next comes to step 0.
    bool finish = false;
    bool undo_on_exit = true;
    bool tube() const { return type == SWEEP_TYPE_TUBE; }
};

Norvik::UICOMP_cable*& running_tube_component() {
    // Set for the length of SWEEP_create_cable_menu and null otherwise; the diameters dialog then
    // works without field data.
    static Norvik::UICOMP_cable* component = nullptr;
    return component;
}

void format_texts(Command& c) {
    SWEEP__ap_s& r = c.record;
    EXP_format_value(r.limits[0], c.texts[kOuterOrStart]);
    EXP_format_value(r.limits[1], c.texts[kInnerOrEnd]);
    EXP_format_value(r.taper_angle, c.texts[kTaper]);
    EXP_format_value(r.offsets[0], c.texts[kFirstOffset]);
    EXP_format_value(r.offsets[1], c.texts[kSecondOffset]);
}

void set_up(Command& c) {
    SWEEP__ap_s& r = c.record;
    SWEEP__init_ap(c.type, &r);
    r.mode = SWEEP_MODE_CREATE;
    // Keeps chaining a little tighter than the distance tolerance: 0.01 gives 0.0095.
    r.tolerances[0] = kChainingShare * TOLER_ask_distance_tol();
    const SWEEP_create_defaults_s& kept = SWEEP__create_defaults();
    // A sweep along a guide does not take its limits from the defaults; guide_of_sweep sets them
    // to 0.
    if (c.tube()) {
        r.limits[0] = kept.tube_diameters[0];
        r.limits[1] = kept.tube_diameters[1];
    }
    r.taper_angle = kept.taper_angle;
    r.offsets[0] = kept.offsets[0];
    r.offsets[1] = kept.offsets[1];
    r.limit_texts[0] = c.texts[kOuterOrStart];
    r.limit_texts[1] = c.texts[kInnerOrEnd];
    r.taper_text = c.texts[kTaper];
    r.offset_texts[0] = c.texts[kFirstOffset];
    r.offset_texts[1] = c.texts[kSecondOffset];
    r.section_profile = &c.section_profile;
    r.guide_profile = &c.guide_profile;
    r.cut_data = &c.cut;
    // Writes the texts from the record's numbers, so it has to come after the defaults are copied
    // in.
    format_texts(c);
    CMP_reset_cmp_profile(&c.section_profile);
    CMP_reset_cmp_profile(&c.guide_profile);
    for (SELECT_PROFILE_UI_data_s* select : {&c.section_select, &c.guide_select}) {
        CMP_select_profile_section_builders_init_data(kMaxStrings, select);
        select->title = c.title;
        select->min_strings = 1;
        select->max_strings = kMaxStrings;
        // The order differs from the record's: places 0, 1 and 2 take the record's entries 3, 0
        // and 1, which are the distance, chaining and angle tolerances.
        select->tolerances[0] = r.tolerances[3];
        select->tolerances[1] = r.tolerances[0];
        select->tolerances[2] = r.tolerances[1];
    }
}

void print(int error) {
    if (error != 0) CMERR_print_error(error);
}

// The dialog of a selection record into a profile. Answers the classic
// response; a profile that cannot be built is error 670463 in *error.
int select_string(SELECT_PROFILE_UI_data_s& select, const char* cue, UI_SC_data_s* settings,
                  CMP_profile_s& profile, int kind, int feature_type, int* error) {
    *error = 0;
    select.cue = cue;
    select.collector = settings;
    // Shifts the dialog's answer to the numbers the SWEEP_ responses use; an answer of -2 becomes
    // 3.
    const int response = CMP_select_profile_section_builders_dialog(&select) + 5;
    if (response != SWEEP_OK || select.error != 0) {
        *error = response == SWEEP_OK ? select.error : 0;
        return response;
    }
    if (CMP_build_cmp_profile_from_sections(false, false, nullptr, kind, feature_type, select.n_sections,
                                            select.sections, nullptr, &profile) != 0) {
        *error = SWEEP_ERR_SECTION_BUILD;
        // Frees what the failed build left in the profile. The response is still SWEEP_OK, so a
        // caller has to look at *error as well.
        CMP_free_cmp_profile(&profile);
    }
    return response;
}

// A profile without strings counts 0, and so does a list that cannot be counted.
int string_count(const CMP_profile_s& profile) {
    int count = 0;
    if (profile.strings != NULL_TAG) KI_colist(profile.strings, &count);
    return count;
}

void drop_last_section(SELECT_PROFILE_UI_data_s& select, CMP_profile_s& profile) {
    // On the first pass nothing has been selected yet and there is nothing to drop.
    if (select.n_sections <= 0) return;
    CMP_unselect_profiles(&profile, true);
    CMP_sc_profile_delete_last_section(&select);
}

// Step 0 of a sweep along a guide: the section string, its loops and the
// region point of a cut. Answers the step's response.
int section_step(Command& c) {
    SWEEP__ap_s& r = c.record;
    // A region face chosen for an earlier feature must not carry over to this one.
    c.cut = SWEEP_cut_data_s{};
    for (;;) {
        int error = 0;
        // Set before each dialog, so a finishing choice read after it comes from this dialog and
        // not from an earlier one.
        c.section_select.completion = 1;
        int response = select_string(c.section_select, "Select section string", intent_for(kAlongGuideSection, r),
                                     c.section_profile, kSectionKind, kSectionFeatureType, &error);
        if (c.section_select.completion == kFinishing) c.finish = true;
        if (response == SWEEP_OK && error != 0) {
            print(error);
            continue;
        }
        lock_undo_button();
        if (!accepted(response)) return response;
        // The dialog admits up to kMaxStrings strings, but the sweep takes one: a second string is
        // reported, the selection dropped and the dialog shown again.
        if (string_count(c.section_profile) > 1) {
            print(SWEEP_ERR_MANY_SECTIONS);
            CMP_unselect_profiles(&c.section_profile, true);
            continue;
        }
        error = SWEEP__ask_init_section(&r);
        // May replace the response as well as the error. Back from the region point is handled
        // below: it returns to the section selection and does not leave the step.
        if (error == 0) SWEEP__define_region_point(&r, &response, &error);
        if (error != 0) {
            print(error);
            CMP_unselect_profiles(&c.section_profile, true);
            continue;
        }
        if (response == SWEEP_BACK) {
            SWEEP__free_ap_frec(&r, 1);
            continue;
        }
        if (accepted(response) && c.cut.face != NULL_TAG) cmdisplay(c.cut.face, 1, 3);
        return response;
    }
}

// Clears what belonged to the last feature. Limits, taper and offsets stay, so the next feature
// starts with the same numbers, written out again as texts.
void reset_for_next_feature(Command& c) {
    SWEEP__ap_s& r = c.record;
    r.limit_flags = 0;
    r.option_flags = 0;
    r.section_count = 0;
    r.solid_section = 1;
    r.section_planar = 0;
    r.feature = nullptr;
    r.temporary_display = NULL_TAG;
    r.direction_tag = NULL_TAG;
    r.target_body_ref = NULL_TAG;
    format_texts(c);
}

int step_zero(Command& c) {
    reset_for_next_feature(c);
    drop_last_section(c.section_select, c.section_profile);
    // Each feature gets its own mark, set after the previous feature is complete, so undoing to it
    // leaves that earlier feature in place.
    c.mark = CMERR_set_undo_mark(c.title);
    lock_undo_button();
    if (c.tube()) {
        int response = SWEEP_CANCEL;
        SWEEP__tube_diameters_dialog(&c.record, nullptr, &response);
        return response;
    }
    return section_step(c);
}

// The tangent of the first guide curve at its start (or end) and the
// section normal: a warning when they are not parallel.
void check_perpendicular(Command& c) {
    SWEEP__ap_s& r = c.record;
    // Without a planar section or a guide curve there is nothing to compare, and the check ends
    // with no message.
    if (!r.section_planar || r.guide_count == 0 || r.guide_curves == nullptr) return;
    SWEEP_recomp_swept_profile_normal(&r);
    void* evaluator = nullptr;
    if (EVC_initialize(r.guide_curves[0], &evaluator) != 0) return;
    // Frees the evaluator on each of the returns that follow.
    brevel::ScopeExit free_evaluator{[&] { EVC_free(evaluator); }};
    double limits[2] = {0, 0}, values[6] = {};
    EVC_ask_curve_limits(evaluator, limits);
    const double t = (r.guide_snapshot_flags & SWEEP_GUIDE_AT_END) ? limits[1] : limits[0];
    if (EVC_evaluate(evaluator, 1, t, values) != 0) return;
    // The evaluation with one derivative fills six numbers: the point in 0 to 2 and the tangent
    // from 3 on.
    const double* d = values + 3;
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // A tangent of length zero has no direction and would be divided by below.
    if (length <= 0) return;
    const double* n = r.section_normal;
    // The cross product of normal and tangent, divided by the tangent's length. For a normal of
    // length 1 its own length is the sine of the angle between the two, 0 when they are parallel.
    const double x[3] = {(n[1] * d[2] - n[2] * d[1]) / length, (n[2] * d[0] - n[0] * d[2]) / length,
                         (n[0] * d[1] - n[1] * d[0]) / length};
    // The squared length is compared. With a tolerance of 0.0095 and a unit normal, a sine of 0.05
    // gives 0.0025 and no message, while a sine of 0.1 gives 0.01 and the message.
    if (x[0] * x[0] + x[1] * x[1] + x[2] * x[2] > r.tolerances[0])
        mtStatusArea(nat110("Guide is not perpendicular to section"));
}

// Orients and snapshots the guide after a good selection; false after a
// snapshot error (reported).
bool take_guide(Command& c, tag_t first_section) {
    SWEEP__ap_s& r = c.record;
    // Has to come before the snapshot, which takes the curves and the start or end flag from the
    // profile as it is then oriented. A tube has no section string and passes NULL_TAG.
    SKIN_toward_first_profile(r.tolerances[0], first_section, nullptr, &c.guide_profile);
    int loops = 0, error = 0;
    SWEEP__ask_cmp_snapshot(nullptr, &c.guide_profile, 1, &loops, &r.guide_count, &r.guide_curves,
                            &r.guide_snapshot_flags, &error);
    if (error != 0) {
        cmerr(error);
        return false;
    }
    return true;
}

int guide_of_sweep(Command& c) {
    SWEEP__ap_s& r = c.record;
    // Clears the limits, trim faces and direction choice that an earlier pass through this step
    // may have left in the record.
    r.limit_flags &= ~SWEEP_LIM_DATUM_PLANE;
    r.trim_faces[0] = r.trim_faces[1] = NULL_TAG;
    r.limits[0] = r.limits[1] = 0;
    r.direction_from_object = 0;
    for (;;) {
        int error = 0;
        int response = select_string(c.guide_select, "Select guide string", intent_for(kAlongGuideGuide, r),
                                     c.guide_profile, kGuideKind, kGuideFeatureType, &error);
        // A guide that cannot be built is reported and then treated as Back, so guide_step drops
        // the section's data too. Other errors that come with an OK ask for the guide again.
        if (error == SWEEP_ERR_SECTION_BUILD) response = SWEEP_BACK;
        if (error != 0) cmerr(error);
        if (response != SWEEP_OK) return response;
        if (error != 0) continue;
        if (!take_guide(c, c.section_profile.strings)) continue;
        // The user is asked for a direction just when the snapshot could not tell it. The answer
        // can replace the response, so this step may still end in Back or Cancel.
        if (!(r.guide_snapshot_flags & SWEEP_GUIDE_DIRECTION_KNOWN)) SWEEP__choose_guide_direction(&r, &response);
        mtClearStatusArea();
        return response;
    }
}

int guide_of_tube(Command& c) {
    SWEEP__ap_s& r = c.record;
    for (;;) {
        int error = 0;
        int response = select_string(c.guide_select, "Select guide string", intent_for(kTubeGuide, r),
                                     c.guide_profile, kGuideKind, kGuideFeatureType, &error);
        if (error == SWEEP_ERR_SECTION_BUILD) response = SWEEP_BACK;
        if (error != 0) cmerr(error);
        if (response != SWEEP_OK) return response;
        if (error != 0) continue;
        // A tube needs no direction question; after a snapshot error the selection is shown again.
        if (take_guide(c, NULL_TAG)) return response;
    }
}

int guide_step(Command& c) {
    SWEEP__ap_s& r = c.record;
    // With no guide counted, check_perpendicular and the guide copy in create_step do not take
    // curves from an earlier pass.
    r.guide_count = 0;
    drop_last_section(c.guide_select, c.guide_profile);
    if (c.tube()) {
        const int response = guide_of_tube(c);
        if (response == SWEEP_BACK) {
            SWEEP__clear_trim_faces(&r);
            SWEEP__free_ap_frec(&r, 1);
        }
        return response;
    }
    const int response = guide_of_sweep(c);
    if (response == SWEEP_BACK) {
        // Back to the section step drops the data of both stages, 2 before 1. Back from the
        // offsets step drops stage 2 alone, since the section is still wanted there.
        SWEEP__free_ap_frec(&r, 2);
        SWEEP__free_ap_frec(&r, 1);
    }
    // Gives a message at most; the response stays as it was.
    if (accepted(response)) check_perpendicular(c);
    return response;
}

int offsets_step(Command& c) {
    int response = SWEEP_OK;
    if (!c.tube()) {
        SWEEP__sweep_offsets_dialog(c.title, &c.record, &response);
        if (response == SWEEP_BACK) SWEEP__free_ap_frec(&c.record, 2);
    }
    // Applies to a tube too, though it has no offsets dialog. With nothing to show again, a tube
    // goes back a step, while a sweep repeats this one through kShowAgain.
    if (accepted(response) && stop_offsets_with_inner_loops(&c.record)) {
        print(SWEEP_ERR_OFFSET_LOOPS);
        return c.tube() ? SWEEP_BACK : kShowAgain;
    }
    return response;
}

int boolean_step(Command& c) {
    logical solid = false;
    tag_t target = NULL_TAG;
    SWEEP__ask_solid_condition(&c.record, &solid, &target);
    // Without a solid result there is no boolean to choose, so the menu is skipped and the sign
    // put back to plain creation, which also clears a choice made for an earlier feature.
    if (!solid) {
        c.sign = CM_SIGN_CREATE;
        return SWEEP_OK;
    }
    int response = SWEEP_CANCEL;
    CM_boolean_menu(target, &c.sign, &response);
    if (response == SWEEP_CANCEL) SWEEP__free_ap_frec(&c.record, 2);
    if (response == SWEEP_BACK && c.tube()) SWEEP__unselect_strings(response, &c.record);
    return response;
}

// The copies of the loops after the first and of the guide, each a stored
// profile given back at the end.
struct LoopCopies {
    // Entry 0 stays null, because the first loop is already in the record. create_step clears an
    // entry once its copy is deleted, so the destructor handles just what an error left behind.
    std::vector<CM_profile*> sections;  // loop j + 1 at [j]
    CM_profile* guide = nullptr;
    // Deleting a profile may throw; without noexcept(false) an exception leaving the destructor
    // would end the program.
    ~LoopCopies() noexcept(false) {
        for (CM_profile* p : sections)
            if (p) CMP_delete_profile(1, nullptr, p);
        if (guide) CMP_delete_profile(1, nullptr, guide);
    }
};

// Makes loop j (from 1) the record's section.
void take_loop(Command& c, LoopCopies& copies, int j) {
    SWEEP__ap_s& r = c.record;
    // The profile is emptied first, so a loop whose copy could not be made leaves it empty and
    // does not repeat the loop before.
    CMP_reset_cmp_profile(&c.section_profile);
    if (CM_profile* copy = copies.sections[static_cast<std::size_t>(j)]) CMP_set_cmp_from_cm(copy, &c.section_profile);
    if (copies.guide) {
        // The guide is loaded again from its copy for each later loop, so the loop does not depend
        // on what the previous creation did to the profile.
        CMP_reset_cmp_profile(&c.guide_profile);
        CMP_set_cmp_from_cm(copies.guide, &c.guide_profile);
    }
    // The record's section curves still belong to the previous loop until this snapshot replaces
    // them.
    int loops = 0, error = 0;
    SWEEP__ask_cmp_snapshot(nullptr, &c.section_profile, 0, &loops, &r.section_count, &r.section_curves,
                            &r.section_snapshot_flags, &error);
    r.option_flags |= SWEEP_OPT_LATER_LOOP;
    if (!SWEEP__ask_cut_condition(&r)) r.temporary_display = NULL_TAG;
}

bool keep_partial_result() {
    const char* lines[] = {nat110("Multiple profile loops: Some may not create any geometry."),
                           nat110("Do you want to continue?")};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "&Yes"};
    buttons.button[1] = {true, "&No"};
    return mtWarningDialog("Sweep Profile", lines, 2, false, &buttons) == MT_OK_RESPONSE;
}

void keep_defaults(const SWEEP__ap_s& r, bool tube) {
    SWEEP_create_defaults_s& kept = SWEEP__create_defaults();
    // A sweep along a guide must not overwrite the diameters, because its limits mean something
    // else.
    if (tube) {
        kept.tube_diameters[0] = r.limits[0];
        kept.tube_diameters[1] = r.limits[1];
    }
    kept.taper_angle = r.taper_angle;
    kept.offsets[0] = r.offsets[0];
    kept.offsets[1] = r.offsets[1];
}

int create_step(Command& c) {
    SWEEP__ap_s& r = c.record;
    SWEEP__unselect_strings(SWEEP_OK, &r);
    // The selection data can go before the features are made, since creation works from the
    // profiles and the record.
    CMP_select_profile_section_builders_free_data(&c.section_select);
    CMP_select_profile_section_builders_free_data(&c.guide_select);
    // A count of 0 is treated as one loop, so at least one creation is tried.
    const int loops = r.loop_count > 0 ? r.loop_count : 1;
    int error = 0, failures = 0;
    {
        // The inner block ends the copies' life before the results are reported and the profiles
        // reset.
        LoopCopies copies;
        copies.sections.assign(static_cast<std::size_t>(loops), nullptr);
        if (loops > 1) {
            // All copies are taken before the first creation, because take_loop overwrites the
            // profile they come from. The last argument counts loops from 1: with three loops,
            // entries 1 and 2 take loops 2 and 3.
            for (int j = 1; j < loops; ++j)
                copies.sections[static_cast<std::size_t>(j)] =
                    CMP_set_cm_from_cmp(&c.section_profile, 0, 5, nullptr, r.tolerances[0], j + 1);
            if (r.guide_count > 0) copies.guide = CMP_set_cm_from_cmp(&c.guide_profile, 0, 5, nullptr, r.tolerances[0], 1);
        }
        for (int j = 0; j < loops; ++j) {
            int temporary = 0;
            // A mark for each loop lets a failed one be undone without touching the loops already
            // made.
            CMERR_set_temp_undo_mark(&temporary, kCreateMark);
            if (j > 0) take_loop(c, copies, j);
            SWEEP__release_trim_faces(&r);
            const int failed = SWEEP__create_sweeps(&r, c.sign);
            if (failed != 0) {
                // Cleared before the undo, so the record keeps no pointer to a feature that the
                // undo takes away.
                r.feature = nullptr;
                CMERR_undo_and_delete_mark(&temporary);
                ++failures;
                // The last failure is the one reported.
                error = failed;
            } else {
                SWEEP__delete_temp_mark(temporary);
            }
            // The copy goes once the loop's mark is settled: an undo of a
            // failed loop would bring back a copy deleted under its mark.
            CM_profile*& copy = copies.sections[static_cast<std::size_t>(j)];
            if (copy) CMP_delete_profile(1, nullptr, copy);
            // Stops the destructor from deleting the same copy a second time.
            copy = nullptr;
        }
    }
    // The question comes up just for a mixed result. With three loops and one failure, a Yes
    // clears the error; when all three fail there is nothing to keep and the error is reported.
    if (failures > 0 && failures < loops && loops > 1 && keep_partial_result()) error = 0;
    SWEEP__clear_trim_faces(&r);
    if (error != 0) {
        CMERR_print_error(error);
        CMP_reset_cmp_profile(&c.section_profile);
        CMP_reset_cmp_profile(&c.guide_profile);
    } else {
        SWEEP__report_body_type(r.solid_section != 0);
        CMP_reset_cmp_profile(&c.section_profile);
        CMP_reset_cmp_profile(&c.guide_profile);
        // The defaults change after a success alone, so numbers that failed are not offered to the
        // next command.
        keep_defaults(r, c.tube());
    }
    SWEEP_free_ap_if_success(&r, error);
    // Answers OK after a failure too: the error has been shown, and the command goes on instead of
    // ending.
    return SWEEP_OK;
}

// Does not end the command. The end comes through finish_command, which repeats the trim-face
// calls and finds the tags already NULL_TAG.
void on_cancel(Command& c) {
    SWEEP__unselect_strings(SWEEP_CANCEL, &c.record);
    SWEEP__release_trim_faces(&c.record);
    SWEEP__clear_trim_faces(&c.record);
    c.undo_on_exit = true;
}

// The command's end: what it holds goes and the feature in progress is
// undone (not after the finishing choice). Every part runs whichever fails;
// the first error then leaves.
void finish_command(Command& c, bool roll_back) {
    SWEEP__ap_s& r = c.record;
    brevel::end_all([&r] { SWEEP__unselect_strings(SWEEP_CANCEL, &r); },
                    [&r] { SWEEP__release_trim_faces(&r); }, [&r] { SWEEP__clear_trim_faces(&r); },
                    [&c] { CMP_select_profile_section_builders_free_data(&c.section_select); },
                    [&c] { CMP_select_profile_section_builders_free_data(&c.guide_select); },
                    [&c, roll_back] {
                        // Without a roll-back the mark is just forgotten and the features made so
                        // far stay. With one, the work since the mark is undone while the profiles
                        // still exist.
                        if (roll_back) SWEEP__release_undo_mark(&c.mark, c.undo_on_exit);
                        c.mark = 0;
                    },
                    [&c] { CMP_free_cmp_profile(&c.section_profile); },
                    [&c] { CMP_free_cmp_profile(&c.guide_profile); }, [&r] { SWEEP__free_ap_frec(&r, 1); },
                    [&r] { SWEEP__free_ap_frec(&r, 2); }, [] { mtClearStatusArea(); });
}

int run_step(Command& c, int step) {
    switch (step) {
        case kSectionStep: return step_zero(c);
        case kGuideStep: return guide_step(c);
        case kOffsetsStep: return offsets_step(c);
        case kBooleanStep: return boolean_step(c);
        default: return create_step(c);
    }
}

}  // namespace

SWEEP_create_defaults_s& SWEEP__create_defaults() {
    // Lives as long as the process: outer diameter 1, inner 0, no taper and no offsets at first,
    // then the numbers of the last successful creation.
    static SWEEP_create_defaults_s kept{{1.0, 0.0}, 0.0, {0.0, 0.0}};
    return kept;
}

void SWEEP__unselect_strings(int response, SWEEP__ap_s* record) {
    const bool cancel = response == SWEEP_CANCEL;
    // A record not yet connected to its profiles is allowed; a null one is skipped. Cancel is
    // passed on as a flag.
    if (record->section_profile) CMP_unselect_profiles(record->section_profile, cancel);
    if (record->guide_profile) CMP_unselect_profiles(record->guide_profile, cancel);
    if (!SWEEP__is_debug_mode()) DSS_REFRSH_refresh_display();
}

void SWEEP__report_body_type(bool solid) {
    mtStatusArea(nat110(solid ? "Solid body created" : "Sheet body created"));
}

// Undoes first, while the mark exists, then deletes the marks back to it, or this one alone when
// that fails. A mark that no longer exists is just forgotten. The caller's variable ends as 0, so
// a second call does nothing.
void SWEEP__release_undo_mark(int* mark, bool undo) {
    if (*mark == 0) return;
    if (UNDO_QJ_ask_mark_exist(*mark, nullptr)) {
        if (undo) UNDO_QJ_undo_to_mark(*mark, nullptr);
        if (UNDO_QJ_delete_to_mark(*mark, nullptr) != 0) UNDO_QJ_delete_mark(*mark, nullptr);
    }
    *mark = 0;
}

// The counterpart for a loop that is kept: the mark goes and the work stays.
void SWEEP__delete_temp_mark(int mark) {
    if (mark != 0 && CMERR_delete_to_mark(mark, nullptr) != 0) UNDO_QJ_delete_mark(mark, nullptr);
}

// Leaves the tags in the record, so a further release repeats the call for the same faces;
// SWEEP__clear_trim_faces is the one that forgets them.
void SWEEP__release_trim_faces(SWEEP__ap_s* record) {
    for (tag_t face : record->trim_faces)
        if (face != NULL_TAG) qm9008(face);
}

void SWEEP__clear_trim_faces(SWEEP__ap_s* record) {
    SWEEP__release_trim_faces(record);
    record->trim_faces[0] = record->trim_faces[1] = NULL_TAG;
}

void SWEEP__tube_diameters_dialog(SWEEP__ap_s* r, void*, int* response) {
    Norvik::UICOMP_cable* component = running_tube_component();
    void* fields[2] = {nullptr, nullptr};
    if (component) component->AskFieldData(2, fields);
    char texts[2][SWEEP_TEXT_SIZE];
    // Just the value part of a stored text is offered for editing; a missing text gives an empty
    // field.
    for (int i = 0; i < 2; ++i) SWEEP_value_part(r->limit_texts[i] ? r->limit_texts[i] : "", texts[i], SWEEP_TEXT_SIZE);
    static const char* const kOutputTypes[] = {"Multiple Segment", "Single Segment"};
    int output = 0;
    MT_item_s items[3];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    const int expression_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    if (expression_kind <= 0) {  // the host has no expression fields: nothing can be typed
        *response = SWEEP_CANCEL;
        return;
    }
    mtVaAddItems(expression_kind, &items[0], texts[0], SWEEP_TEXT_SIZE, "Outer Diameter", expression_kind,
                 &items[1], texts[1], SWEEP_TEXT_SIZE, "Inner Diameter", MT_OPTION_MENU_ITEM, &items[2], &output,
                 "Output Type", 2, kOutputTypes, 0);
    items[0].application_data = fields[0];
    items[1].application_data = fields[1];
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    int result = MT_OK_RESPONSE;
    // Repeats until both entries evaluate or the user leaves. Faulty entries are gathered in one
    // message, so two wrong diameters show together.
    for (;;) {
        result = mtDialogExtended("Enter tube cross-section diameters", "Tube", 3, items, &attributes);
        if (result != MT_OK_RESPONSE) break;
        char message[kMessageSize] = "";
        for (int i = 0; i < 2; ++i) {
            double value = 0;
            if (!SWEEP_evaluate_entry(texts[i], &value)) {
                SWEEP_note_invalid(message, kMessageSize, texts[i]);
                continue;
            }
            // A longer text is cut to the field.
            if (r->limit_texts[i] && std::snprintf(r->limit_texts[i], SWEEP_TEXT_SIZE, "%s", texts[i]) < 0)
                r->limit_texts[i][0] = '\0';
            // A good entry is stored at once, even when the other one is refused and the dialog
            // comes back.
            r->limits[i] = value;
        }
        if (message[0] == '\0') break;
        mtStatusArea(message);
    }
    mtClearStatusArea();
    // The output type is taken over on OK alone; after another answer the record's option stays as
    // it was.
    if (result == MT_OK_RESPONSE) {
        if (output == 1)
            r->option_flags |= SWEEP_OPT_TUBE_ONE_SEGMENT;
        else
            r->option_flags &= ~SWEEP_OPT_TUBE_ONE_SEGMENT;
    }
    *response = result + 5;
}

void SWEEP__create_menu(int type, const char* title) {
    Command c;
    c.type = type;
    c.title = title;
    set_up(c);
    // The steps lock Undo as they go; the button is put back as the command
    // found it however the command ends, after everything else it held.
    brevel::UndoButtonSetting undo_button(true);
    // Set before each regular call of finish_command, so an error thrown inside it does not make
    // on_error run the clean-up a second time.
    bool ended = false;
    // A host error inside the steps still ends the command.
    brevel::ScopeExit on_error{[&] {
        if (!ended) finish_command(c, true);
    }};
    int step = kSectionStep, done = 0;
    while (!done) {
        // Tested before run_step, so no new section dialog or undo mark is begun after the
        // finishing choice. No roll-back here: the last feature has to stay.
        if (step == kSectionStep && c.finish) {
            ended = true;
            finish_command(c, false);
            return;
        }
        const int response = run_step(c, step);
        if (response == SWEEP_CANCEL) on_cancel(c);
        // Moves to the next or previous step, keeps the step for kShowAgain, or sets done; the
        // steps themselves do not change the index.
        UI_FEAT_increment_index(response, &step, UI_FEAT_step_count{kSteps}, &done);
    }
    ended = true;
    finish_command(c, true);
}

void SWEEP_create_swp_menu() {
    brevel::HelpContext help{"DSN_swept_feature"};
    SWEEP__create_menu(SWEEP_TYPE_ALONG_GUIDE, "Sweep along Guide");
}

int SWEEP_create_cable_menu(Norvik::UICOMP_cable* component) {
    running_tube_component() = component;
    // Runs after an error too, so no pointer to this component is left for a later command.
    brevel::ScopeExit forget{[] { running_tube_component() = nullptr; }};
    brevel::HelpContext help{"DSN_tube_feature"};
    SWEEP__create_menu(SWEEP_TYPE_TUBE, "Tube");
    return 0;
}
