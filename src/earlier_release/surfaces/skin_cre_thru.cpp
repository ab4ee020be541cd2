// Through Curves from the classic menu: two to 150 section strings, the
// surface parameters, alignment points or geometry, the faces the
// constrained ends meet, a template for the Simple construction and the
// boolean; then the skin is committed through the feature builder and the
// steps start over for the next surface.
#include <cstdio>
#include <vector>

#include "earlier_release/surfaces/skin_cre_commands.h"
#include "earlier_release/surfaces/skin_cre_frame.h"
#include "earlier_release/surfaces/skin_cre_menu.h"
#include "earlier_release/surfaces/skin_cre_tables.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxfeature/cmerr.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

// Runs the menu as a table of seven step functions that the shared frame calls by step number,
// handing each the run state and one ThruMenu record. The strings come first, because their count
// limits the V degree and their flags choose the fit word; the parameters then decide which of the
// later steps ask something and which pass themselves over. Steps report the direction of travel
// in run.response, while their return value only says whether to repeat the step. The create step
// hands the gathered words, texts and faces to the builder and commits. Values in memory() last
// for the process; ThruMenu lasts for one run.
constexpr const char* kTitle = "Through Curves";
constexpr int kFeatureType = 3;
constexpr int kMaxStrings = 150;
constexpr unsigned kStringFitFlag = 0x10;
// Indexes into run.profiles. This command selects nothing into EMPTY_1 and EMPTY_2 itself; they
// fill their places in the list that ask_boolean passes on.
enum Profile { SECTIONS = 0, SPINE = 1, TEMPLATE = 2, EMPTY_1 = 3, EMPTY_2 = 4 };
// The order must match kSteps in run_thru_step, which is indexed with these values; STEP_COUNT
// sizes that table and tells the frame how many steps there are.
enum Step { STRINGS, PARAMETERS, ALIGNMENT_POINTS, ALIGNMENT_GEOMETRY, CONSTRAINTS, BOOLEAN, CREATE, STEP_COUNT };
// Indexes into the shared parameter words. The dialog writes ALIGNMENT and FIT directly, while
// PATCH, DEGREE and CLOSED are derived afterwards by accept_parameters.
enum Word { ALIGNMENT = 0, PATCH = 1, FIT = 2, DEGREE = 3, CLOSED = 4 };

// What the command keeps for the host process.
struct ThruMenuMemory {
    // Set once the collector has been initialised, so later runs in the same process go on with
    // the collector as it stands.
    bool collector_ready = false;
    UI_SC_data_s collector{};
    SKIN_menu_tolerances_s tolerances{};
    int patch = 1;  // 0 Single, 1 Multiple, 2 Match String; plus 10 with Simple
    int simple = 0;
    double geometry[6] = {};
    char geometry_texts[6][SKIN_TEXT_SIZE] = {};
};
ThruMenuMemory& memory() {
    static ThruMenuMemory m;
    return m;
}

// One run's own state.
struct ThruMenu {
    // A cubic is the default; ask_parameters lowers it when there are fewer than four strings.
    int v_degree = 3;
    int closed = 0;
    // First and last end, as indexes into the constraint labels: 0 is no constraint, 1 tangency, 2
    // curvature.
    int constraints[2] = {0, 0};
    int direction = 0;
    int unused = 0;
    // One SM block holds the faces of both ends together; its length is the sum of the two
    // face_counts.
    tag_t* faces = nullptr;
    int face_counts[2] = {0, 0};
    int strings = 0;
    // Number of strings in the spine profile, kept so that ask_constraints knows whether there is
    // a spine to unselect on the way back.
    int spines = 0;
    SKIN_boolean_choice_s boolean{};
};

int* words() { return SKIN_menu_parameters().words; }

// Used by steps that have nothing to ask. BACK is left standing so that a user going backward
// travels on through the skipped step; answering OK there would turn the run forward again.
void pass_over(SKIN_menu_run_s& run) {
    if (run.response != SKIN_MENU_BACK) run.response = SKIN_MENU_OK;
}

// Clearing the pointer and counts lets this run repeatedly: before each new asking, after a
// commit, and from the scope guard when the command ends.
void free_faces(ThruMenu& c) {
    SM_free(c.faces);
    c.faces = nullptr;
    c.face_counts[0] = c.face_counts[1] = 0;
}

// Exact fitting with Parameter alignment when a string has corners the
// host's fit flag does not allow.
bool any_string_without_fit_flag(const CMP_profile_s* profile) {
    // The flags are kept in a tag list, one entry tested at a time as a bit mask. An empty list
    // gives false.
    for (const tag_t flag : SKIN_list_entries(profile->flags))
        if ((static_cast<unsigned>(flag) & kStringFitFlag) == 0) return true;
    return false;
}

SKIN_step_end select_strings(SKIN_menu_run_s& run, ThruMenu& c) {
    int* w = words();
    // Each pass through this step begins from the defaults, and these are journaled before any
    // string is picked, so nothing chosen for the previous surface carries over in the words set
    // here.
    w[ALIGNMENT] = SKIN_ALIGN_PARAMETER;
    c.v_degree = 3;
    c.closed = 0;
    w[FIT] = 2;
    SKIN_reset_menu_profiles(run.profiles);
    SKIN_journal_feature_parameters(run.builder, run.parameters_data, kFeatureType, w);
    ThruMenuMemory& m = memory();
    if (!m.collector_ready) {
        UI_SC_init_sc_data(&m.collector);
        m.collector.face_rule = 0;
        m.collector.face_rule_mask = 0;
        m.collector.curve_rule = 4;
        m.collector_ready = true;
    }
    const SKIN_string_selection_s how{0,     "Select section string", 2, kMaxStrings, {0, 0}, kMaxStrings, 1,
                                      &m.collector, 111, 5, run.tolerances->values[0], run.tolerances->values[1],
                                      true};
    CMP_profile_s* sections = run.profiles[SECTIONS];
    c.strings = SKIN_menu_first_step(run, sections, [&] { SKIN_select_menu_strings(run, how, sections); });
    // An error repeats the selection only if the user meant to go forward; a back or cancel answer
    // is still honoured.
    if (run.error != 0 && SKIN_menu_is_forward(run.response)) return SKIN_step_end::again;
    // Fit word 1 makes the parameter dialog open with a tolerance of 0. If it is still 1
    // afterwards, ask_alignment_geometry passes itself over, since it asks only at 2.
    if (w[ALIGNMENT] == SKIN_ALIGN_PARAMETER && c.strings > 0 && any_string_without_fit_flag(sections)) w[FIT] = 1;
    return SKIN_step_end::advance;
}

// The patch choice and the V degree into the parameter words.
bool accept_parameters(ThruMenu& c) {
    // The menu's patch value carries Simple as an offset of 10. A value of 12 splits into Simple
    // and index 2 (Match String), which becomes word 4 and, with the offset put back, 14.
    ThruMenuMemory& m = memory();
    int* w = words();
    m.simple = m.patch >= 10 ? 1 : 0;
    const int index = m.patch % 10;
    // The degree must lie in 1 to 24 and below the number of strings: four strings allow at most
    // 3. False makes ask_parameters show the dialog again.
    if (c.v_degree < 1 || c.v_degree > 24 || c.v_degree >= c.strings) {
        const char* lines[] = {nat110("Invalid degree")};
        mtMessage(MT_MESSAGE_ERROR, lines, 1);
        return false;
    }
    switch (index) {
    // Single ignores the entered degree and takes one less than the string count, so five strings
    // give degree 4.
    case 0: w[DEGREE] = c.strings - 1, w[PATCH] = 1; break;
    case 1: w[DEGREE] = c.v_degree, w[PATCH] = 2; break;
    default: w[DEGREE] = c.v_degree, w[PATCH] = 4; break;
    }
    if (m.simple) w[PATCH] += 10;
    w[CLOSED] = c.closed;
    // Tested after the Simple offset is added, so closing changes only plain Multiple, from 2 to
    // 3. Multiple with Simple stays 12, and there closing shows in the CLOSED word alone.
    if (w[PATCH] == 2 && c.closed) w[PATCH] = 3;
    return true;
}

SKIN_step_end ask_parameters(SKIN_menu_run_s& run, ThruMenu& c) {
    ThruMenuMemory& m = memory();
    // Three strings give degree 2 and two give degree 1, so the dialog opens with a value that
    // accept_parameters takes.
    if (c.strings < 4) c.v_degree = c.strings - 1;
    // Brings the offset in the patch value into line with the remembered Simple setting before
    // showing it: 1 becomes 11 with Simple on, and 11 becomes 1 with it off.
    if (m.simple && m.patch < 10) m.patch += 10;
    if (!m.simple && m.patch >= 10) m.patch -= 10;
    int* w = words();
    char* texts[3] = {run.tolerances->texts[0], run.tolerances->texts[1], run.tolerances->texts[2]};
    SKIN_ask_thru_curve_data(&m.patch, &w[ALIGNMENT], &w[FIT], &c.closed, &c.v_degree, run.tolerances->values, texts,
                             c.constraints, &c.direction, &c.unused, &run.response);
    // Back leads to the string step, which resets the profiles, so their selection is undone here
    // first. The return is still advance, as the direction lies in the response.
    if (run.response == SKIN_MENU_BACK) {
        SKIN_menu_unselect(run.profiles[SECTIONS]);
        SKIN_unselect_menu_profiles(run.response, &run.deselect, run.profiles);
        SKIN_menu_drop_mark(run);
        return SKIN_step_end::advance;
    }
    if (SKIN_menu_is_forward(run.response) && !accept_parameters(c)) return SKIN_step_end::again;
    return SKIN_step_end::advance;
}

SKIN_step_end ask_alignment_points(SKIN_menu_run_s& run, ThruMenu&) {
    // Points are asked for only with By Points alignment; any other alignment passes the step
    // over.
    if (words()[ALIGNMENT] != SKIN_ALIGN_BY_POINTS) {
        pass_over(run);
        return SKIN_step_end::advance;
    }
    int error = 0;
    SKIN_select_alignment_points(1, kFeatureType, run.profiles[SECTIONS], nullptr, run.tolerances->values,
                                 &run.response, &error);
    if (error != 0) {
        CMERR_print_error(error);
        run.response = SKIN_MENU_BACK;  // back to the parameters
        return SKIN_step_end::advance;
    }
    if (run.response != SKIN_MENU_CANCEL && run.response != SKIN_MENU_BACK)
        SKIN_journalx_point_alignment(run.builder, run.profiles[SECTIONS], true);
    return SKIN_step_end::advance;
}

SKIN_step_end ask_alignment_geometry(SKIN_menu_run_s& run, ThruMenu& c) {
    ThruMenuMemory& m = memory();
    const int* w = words();
    const C_MSG_s title = C_MSG_title(nat110("Through Curves*Select spine"));
    CMP_profile_s* spine = run.profiles[SPINE];
    // A spine from an earlier pass is dropped even when this step is then passed over, since the
    // alignment may have changed in the meantime. The count taken at the end follows the profile
    // as it now stands.
    CMP_reset_cmp_profile(spine);
    if (w[FIT] == 2)
        SKIN_select_thru_spine(kFeatureType, w[ALIGNMENT], &title, run.profiles[SECTIONS], run.tolerances->values,
                               spine, m.geometry, &run.response);
    else
        pass_over(run);
    if (SKIN_menu_is_forward(run.response))
        SKIN_menu_apply_alignment_geometry(run, w[ALIGNMENT], m.geometry, m.geometry_texts);
    c.spines = SKIN_menu_string_count(spine);
    return SKIN_step_end::advance;
}

SKIN_step_end ask_constraints(SKIN_menu_run_s& run, ThruMenu& c) {
    // The boundary call below fills c.faces anew, so the block of an earlier pass has to go first
    // or its only pointer would be lost.
    free_faces(c);
    if (c.constraints[0] != 0 || c.constraints[1] != 0) {
        // The remainder catches Match String both plain (2) and with Simple (12). Answering BACK
        // turns the run toward the parameters, where the patch type or the constraints can be
        // changed.
        if (memory().patch % 10 == 2) {
            const char* lines[] = {nat110("Constraint not allowed for match string patch type")};
            mtMessage(MT_MESSAGE_ERROR, lines, 1);
            run.response = SKIN_MENU_BACK;
            return SKIN_step_end::advance;
        }
        SKIN_ask_thru_curve_boundary(c.closed, c.constraints, &c.faces, c.face_counts, &run.response);
    } else {
        pass_over(run);
    }
    // A template is asked for only with Simple, and only if the constraint question was not
    // answered with back or cancel.
    if (SKIN_menu_is_forward(run.response) && memory().simple)
        SKIN_select_template(kFeatureType, 0, run.profiles[SECTIONS], run.tolerances->values,
                             run.profiles[TEMPLATE], &run.response);
    if (run.response == SKIN_MENU_BACK && c.spines > 0) SKIN_menu_unselect(run.profiles[SPINE]);
    return SKIN_step_end::advance;
}

SKIN_step_end ask_boolean(SKIN_menu_run_s& run, ThruMenu& c) {
    // The shared boolean step takes the profiles in this order, which is not the order of the
    // Profile indexes: the template comes before the spine.
    CMP_profile_s* const ordered[SKIN_MENU_PROFILES] = {run.profiles[SECTIONS], run.profiles[EMPTY_1],
                                                        run.profiles[EMPTY_2], run.profiles[TEMPLATE],
                                                        run.profiles[SPINE]};
    SKIN_menu_boolean_step(run, ordered, &c.boolean);
    return SKIN_step_end::advance;
}

SKIN_step_end create(SKIN_menu_run_s& run, ThruMenu& c) {
    if (!SKIN_menu_is_forward(run.response)) return SKIN_step_end::advance;
    ThruMenuMemory& m = memory();
    SKIN_menu_parameters_s& p = SKIN_menu_parameters();
    CMP_select_profile_section_builders_free_data(&run.sections[0]);
    for (int i = 0; i < 6; ++i) p.texts[i] = m.geometry_texts[i];
    // The builder receives the tolerances as strings, so the texts are brought up to date before
    // they are journaled and set.
    SKIN_menu_format_tolerances(run.tolerances);
    SKIN_journal_feature_parameters(run.builder, run.parameters_data, kFeatureType, p.words);
    const char* const texts[3] = {run.tolerances->texts[0], run.tolerances->texts[1], run.tolerances->texts[2]};
    JA_MESH_SURFACE_BUILDER_set_tolerance_string(run.builder, 3, texts);
    // The faces go over as one flat array with a count for each end: counts of 2 and 1 pass a
    // total of 3.
    JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(run.builder, 2, c.face_counts,
                                                           c.face_counts[0] + c.face_counts[1], c.faces, 2,
                                                           c.constraints);
    JA_MESH_SURFACE_BUILDER_set_face_constraint_direction(run.builder, c.direction);
    unsigned feature = 0;
    run.error = JA_FEATURE_BUILDER_commit_feature(run.builder, &feature);
    // The selection and the faces are released whether or not the commit worked; the next surface
    // collects its own.
    SKIN_unselect_menu_profiles(run.response, &run.deselect, run.profiles);
    free_faces(c);
    if (run.error != 0) {
        cmerr(run.error);
        SKIN_reset_menu_profiles(run.profiles);
    } else {
        SKIN_menu_announce_body(feature);
        SKIN_free_menu_profiles(run.profiles);
    }
    // A failed commit also answers OK, so after the message the command carries on and does not
    // end.
    run.response = SKIN_MENU_OK;
    return SKIN_step_end::advance;
}

// The data pointer is the ThruMenu that SKIN_create_thru_menu put into the frame. The step number
// is not checked here and must be below STEP_COUNT.
SKIN_step_end run_thru_step(SKIN_menu_run_s& run, void* data) {
    using StepFn = SKIN_step_end (*)(SKIN_menu_run_s&, ThruMenu&);
    static constexpr StepFn kSteps[STEP_COUNT] = {&select_strings,        &ask_parameters,  &ask_alignment_points,
                                                  &ask_alignment_geometry, &ask_constraints, &ask_boolean,
                                                  &create};
    return kSteps[run.step](run, *static_cast<ThruMenu*>(data));
}

}  // namespace

void SKIN_create_thru_menu() {
    ThruMenu command;
    // Declared after the command record, so it runs while that record still exists and frees the
    // faces however the menu is left.
    brevel::ScopeExit faces([&command] { free_faces(command); });
    const SKIN_menu_command_s frame{kTitle, "DSN_fff_thru_curves", kFeatureType, STEP_COUNT, 3, &run_thru_step,
                                    &command};
    // The tolerances come from the process-wide memory, so what one run leaves there is what the
    // next run starts with.
    SKIN_run_menu(frame, &memory().tolerances);
}
