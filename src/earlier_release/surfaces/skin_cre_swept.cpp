// Swept from the classic menu: guides, sections, interpolation, alignment
// and section location, alignment points, the orientation and scaling of a
// one-guide sweep, a spine where the host says one applies, the boolean;
// then the host's skin creation, and the steps start over for the next
// surface. The strings are classic profiles of the command (no builder).
#include <algorithm>
#include <cstddef>
#include <vector>

#include "earlier_release/surfaces/skin_cre_frame.h"
#include "earlier_release/surfaces/skin_cre_menu.h"
#include "earlier_release/surfaces/skin_cre_swept.h"
#include "earlier_release/surfaces/skin_cre_tables.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/skin_alignment.h"
#include "hxmodel/skin_conditions.h"
#include "hxmodel/skin_create.h"
#include "hxpartdoc/exp.h"
#include "surfaces_from_curves/skin_edit.h"

namespace {

// The numbers from here down are arguments of the host's calls. The two kinds and the two limits
// go to the profile selection dialog: one pick takes at most 3 guide strings and at most 150
// section strings.
constexpr const char* kTitle = "Swept";
constexpr int kGuideKind = 2;
constexpr int kSectionKind = 1;
constexpr int kMaxGuides = 3;
constexpr int kMaxSections = 150;
constexpr int kSweptType = 1;
constexpr int kNewFeatureVersion = 44;
constexpr int kSingleSectionInterpolation = 3;
// Index into run.profiles. The create step and the boolean step pick the profiles out by these
// names, so the order is only a slot assignment and not the order of the questions.
enum Profile { SECTIONS = 0, GUIDES = 1, SPINE = 2, ORIENTATION = 3, SCALE = 4 };
// The order is the order of the questions and must match the kSteps table in run_swept_step, which
// is indexed by the step number. STEP_COUNT must stay last, because it sizes that table and gives
// the frame its number of steps.
enum Step {
    GUIDE_STRINGS,
    SECTION_STRINGS,
    INTERPOLATION,
    SWEPT_DATA,
    ALIGNMENT_POINTS,
    ORIENTATION_STEP,
    SCALING,
    SPINE_STEP,
    BOOLEAN,
    CREATE,
    STEP_COUNT
};
// Index into the words array that SKIN_ui_create receives. A step writes its answer straight into
// its word, so a later step can read it, as the spine question does with ORIENT and SCALE_METHOD.
enum Word { ALIGNMENT = 0, FIT = 1, INTERPOLATE = 2, ORIENT = 3, SCALE_METHOD = 4 };

// What the command keeps for the host process.
struct SweptMenuMemory {
    SKIN_menu_tolerances_s tolerances{};
    double vector[3] = {1, 0, 0};
    double scale[3] = {1, 1, 1};
    // The text buffers must outlive a run: create stores their addresses in the shared menu
    // parameters instead of copying the characters.
    char vector_texts[3][SKIN_TEXT_SIZE] = {};
    char scale_texts[3][SKIN_TEXT_SIZE] = {};
    char zero_texts[2][SKIN_TEXT_SIZE] = {};
    CMP_profile_s empty{};  // the reference profile of the guide selection
    // Receives the cut profile of both the guide selection and the section selection.
    CMP_profile_s cut{};
    int two_guide_default = 1;
    int two_guide_choice = 0;
};
// The function-local static is built at the first call and lives until the process ends, so
// tolerances, menu defaults and texts carry over from one run of the command to the next.
SweptMenuMemory& memory() {
    static SweptMenuMemory m;
    return m;
}

// One run's own state.
struct SweptMenu {
    int guides = 0;
    int sections = 0;
    int alignment_option = 0;
    int location = 0;
    int blending = 0;
    // Owned by the run until a feature is made with them. Whoever gives them up must set both to
    // null, or the guard in SKIN_create_swept_menu frees them again.
    SKIN_swept_laws laws = {nullptr, nullptr};
    SKIN_boolean_choice_s boolean{};
};

int* words() { return SKIN_menu_parameters().words; }

// Answers for a step that has nothing to ask. A Back coming in is kept, so the user who goes
// backward passes this step as well; any other answer becomes OK. Overwriting Back here would trap
// the user in front of the skipped step.
void pass_over(SKIN_menu_run_s& run) {
    if (run.response != SKIN_MENU_BACK) run.response = SKIN_MENU_OK;
}

// Both the spine step and the Back branch of the boolean step ask this, so they agree on whether a
// spine was asked for. It reads the ORIENT and SCALE_METHOD words, so those steps must have run
// first.
bool spine_applies(const SweptMenu& c) {
    return SKIN_ask_swept_spine_condition(c.guides, words()[ORIENT], words()[SCALE_METHOD]) != 0;
}

SKIN_step_end select_guides(SKIN_menu_run_s& run, SweptMenu& c) {
    SweptMenuMemory& m = memory();
    CMP_profile_s* guides = run.profiles[GUIDES];
    // The string count comes back from the frame's first-step helper, while the lambda only runs
    // the dialog and hands its error to the run.
    c.guides = SKIN_menu_first_step(run, guides, [&] {
        int error = 0;
        CMP_select_profiles_dialog(false, kGuideKind, kMaxGuides, nat110("Swept*Select guide string"), nullptr, 1, 0,
                                   0, 0, 0, &m.empty, &m.empty, run.tolerances->values, false, guides, &m.cut,
                                   &run.response, &error);
        run.error = error;
    });
    // An error matters only when the user wanted to go on; then the guides are asked again. With
    // Back or Cancel the answer stands and the step is left.
    if (run.error != 0 && SKIN_menu_is_forward(run.response)) return SKIN_step_end::again;
    return SKIN_step_end::advance;
}

SKIN_step_end select_sections(SKIN_menu_run_s& run, SweptMenu& c) {
    SweptMenuMemory& m = memory();
    CMP_profile_s* sections = run.profiles[SECTIONS];
    int error = 0;
    // Cancel is set beforehand, so a dialog that returns without an answer counts as left and not
    // as accepted.
    run.response = SKIN_MENU_CANCEL;
    // The guides already picked are given as the reference profile, where the guide selection had
    // only the empty one.
    CMP_select_profiles_dialog(false, kSectionKind, kMaxSections, nat110("Swept*Select section string"), nullptr, 1,
                               0, 0, 0, 0, run.profiles[GUIDES], &m.empty, run.tolerances->values, false, sections,
                               &m.cut, &run.response, &error);
    if (error != 0) cmerr(error);
    c.sections = SKIN_menu_string_count(sections);
    if (run.response == SKIN_MENU_BACK) {
        // Going back asks the guides afresh, so their selection is taken off before the mark is
        // dropped.
        SKIN_menu_unselect(run.profiles[GUIDES]);
        SKIN_menu_drop_mark(run);
        // Laws are made after the mark: the undo took them.
        c.laws[0] = c.laws[1] = nullptr;
    } else if (SKIN_menu_is_forward(run.response) && c.sections > 0) {
        // The guides are turned to suit the first section string, not the other way round. This
        // has to wait until a section exists, hence the count test, and it comes before
        // orientation and scaling, which use the guides.
        SKIN_toward_first_profile(run.tolerances->values[0], sections->strings, nullptr, run.profiles[GUIDES]);
    }
    return SKIN_step_end::advance;
}

SKIN_step_end ask_interpolation(SKIN_menu_run_s& run, SweptMenu& c) {
    int* w = words();
    // One section leaves nothing to interpolate between, so the word is set without a question.
    // ask_swept_data may change it again once the section location is known.
    if (c.sections == 1) {
        w[INTERPOLATE] = kSingleSectionInterpolation;
        pass_over(run);
        return SKIN_step_end::advance;
    }
    SKIN_select_blending_method(&w[INTERPOLATE], &run.response);
    // Only the asked question takes the sections off. When the step was passed over for a single
    // section, ask_swept_data has already done it.
    if (run.response == SKIN_MENU_BACK) SKIN_menu_unselect(run.profiles[SECTIONS]);
    return SKIN_step_end::advance;
}

SKIN_step_end ask_swept_data(SKIN_menu_run_s& run, SweptMenu& c) {
    int* w = words();
    int count = 0;
    int codes[8] = {};
    // The host lists the alignment methods that suit these sections; codes holds the method behind
    // each menu entry.
    SKIN_ask_alignment_condition(nullptr, 0, 1, run.profiles[SECTIONS], &count, codes);
    char* texts[3] = {run.tolerances->texts[0], run.tolerances->texts[1], run.tolerances->texts[2]};
    // The location goes in as the section count and comes back as the user's choice.
    c.location = c.sections;
    SKIN_ask_swept_data(std::clamp(count, 0, 8), codes, &c.alignment_option, &w[FIT], run.tolerances->values, texts,
                        &c.location, &run.response);
    if (run.response == SKIN_MENU_BACK) {
        // With one section the interpolation step before this one asks nothing, so Back runs
        // through it to the section selection and the strings must be released here. With more
        // sections, Back stops at the interpolation question, which still needs them.
        if (c.sections == 1) SKIN_menu_unselect(run.profiles[SECTIONS]);
        return SKIN_step_end::advance;
    }
    if (!SKIN_menu_is_forward(run.response)) return SKIN_step_end::advance;
    // The dialog answers with a position in the menu, which is translated to the host's code:
    // option 1 stores codes[1]. An option outside the list leaves the word as it was.
    if (c.alignment_option >= 0 && c.alignment_option < count) w[ALIGNMENT] = codes[c.alignment_option];
    // For one section the location decides the interpolation word: location 1 gives 3, any other
    // location gives 1. This replaces the value set by ask_interpolation.
    if (c.sections == 1) w[INTERPOLATE] = c.location == 1 ? kSingleSectionInterpolation : 1;
    return SKIN_step_end::advance;
}

SKIN_step_end ask_alignment_points(SKIN_menu_run_s& run, SweptMenu&) {
    if (words()[ALIGNMENT] != SKIN_ALIGN_BY_POINTS) {
        pass_over(run);
        return SKIN_step_end::advance;
    }
    int error = 0;
    SKIN_select_alignment_points(0, kSweptType, run.profiles[SECTIONS], nullptr, run.tolerances->values,
                                 &run.response, &error);
    if (error != 0) {
        CMERR_print_error(error);
        // A failed point selection is turned into Back, so the user returns to the alignment
        // question and can choose another method.
        run.response = SKIN_MENU_BACK;
    }
    return SKIN_step_end::advance;
}

// Back from the orientation after By Points: every section's points go,
// from the last string to the first, so the points step asks them afresh.
void remove_alignment_points(CMP_profile_s* sections) {
    const std::vector<tag_t> strings = SKIN_list_entries(sections->strings);
    const std::vector<tag_t> lists = SKIN_list_entries(sections->alignments);
    // Strings and point lists are paired by position, so only as many as both have are visited.
    // Going backward keeps the remaining positions valid while entries are removed; host positions
    // count from 1, so three entries are removed as 3, 2, 1.
    for (std::size_t i = std::min(strings.size(), lists.size()); i-- > 0;) {
        SKIN_unhilite_alignment_points(0, strings[i], nullptr, lists[i]);
        // The inner list is deleted only after it has left the outer one; deleting it while still
        // listed would leave a dead entry behind.
        if (KI_delivl(sections->alignments, static_cast<int>(i) + 1, 1) == 0) KI_delist(lists[i]);
    }
}

void format_values(const double values[3], char texts[3][SKIN_TEXT_SIZE]) {
    for (int i = 0; i < 3; ++i) EXP_format_value(values[i], texts[i]);
}

SKIN_step_end ask_orientation(SKIN_menu_run_s& run, SweptMenu& c) {
    SweptMenuMemory& m = memory();
    int* w = words();
    // Word and profile are cleared before the guide count is looked at, so a sweep with two or
    // three guides carries no orientation from an earlier answer.
    w[ORIENT] = 0;
    CMP_reset_cmp_profile(run.profiles[ORIENTATION]);
    if (c.guides != 1) {
        pass_over(run);
        return SKIN_step_end::advance;
    }
    SKIN_select_orientation(run.profiles[SECTIONS], run.profiles[GUIDES], 1, run.tolerances->values, &w[ORIENT],
                            run.profiles[ORIENTATION], m.vector, c.laws, &run.response);
    if (run.response == SKIN_MENU_BACK && w[ALIGNMENT] == SKIN_ALIGN_BY_POINTS)
        remove_alignment_points(run.profiles[SECTIONS]);
    // The creation takes the vector as text, so the numbers are formatted as soon as the answer is
    // accepted.
    if (SKIN_menu_is_forward(run.response)) format_values(m.vector, m.vector_texts);
    return SKIN_step_end::advance;
}

SKIN_step_end ask_scaling(SKIN_menu_run_s& run, SweptMenu& c) {
    SweptMenuMemory& m = memory();
    int* w = words();
    // Cleared on each entry, also when the step is only passed on the way back, so no old scale
    // method reaches the spine condition.
    w[SCALE_METHOD] = 0;
    c.blending = 0;
    CMP_reset_cmp_profile(run.profiles[SCALE]);
    if (c.guides == 1) {
        SKIN_select_scale(run.profiles[SECTIONS], run.profiles[GUIDES], 1, run.tolerances->values, &w[SCALE_METHOD],
                          run.profiles[SCALE], &c.blending, m.scale, c.laws, &run.response);
        if (run.response == SKIN_MENU_BACK) SKIN_menu_unselect(run.profiles[ORIENTATION]);
    } else if (c.guides == 2 && run.response != SKIN_MENU_BACK) {
        // The two-guide question is skipped when coming back and falls to pass_over. Going
        // forward, the scale values are zeroed, since this choice consists of the method word
        // alone.
        std::fill_n(m.scale, 3, 0.0);
        SKIN_choose_two_guide_scaling(&run.response, &w[SCALE_METHOD]);
    } else {
        pass_over(run);
    }
    if (SKIN_menu_is_forward(run.response)) format_values(m.scale, m.scale_texts);
    return SKIN_step_end::advance;
}

SKIN_step_end ask_spine(SKIN_menu_run_s& run, SweptMenu& c) {
    CMP_reset_cmp_profile(run.profiles[SPINE]);
    if (!spine_applies(c)) {
        pass_over(run);
        return SKIN_step_end::advance;
    }
    const C_MSG_s title = C_MSG_title(nat110("Swept*Select spine"));
    // Mode 1 has the picked spine turned toward the first section string.
    SKIN_select_skin_spine(kSweptType, nat110("Select spine"), &title, 1, run.profiles[SECTIONS], run.profiles[GUIDES],
                           run.tolerances->values, run.profiles[SPINE], &run.response);
    // The step before this one asks for a scale only with one guide, so only then is there a scale
    // string to release.
    if (run.response == SKIN_MENU_BACK && c.guides == 1) SKIN_menu_unselect(run.profiles[SCALE]);
    return SKIN_step_end::advance;
}

SKIN_step_end ask_boolean(SKIN_menu_run_s& run, SweptMenu& c) {
    // The boolean step takes the profiles in the slot order of the Profile enum with SPINE moved
    // to the end.
    CMP_profile_s* const ordered[SKIN_MENU_PROFILES] = {run.profiles[SECTIONS], run.profiles[GUIDES],
                                                        run.profiles[ORIENTATION], run.profiles[SCALE],
                                                        run.profiles[SPINE]};
    SKIN_menu_boolean_step(run, ordered, &c.boolean);
    if (run.response == SKIN_MENU_BACK) {
        // Back releases what the nearest earlier question picked: the spine where one applies,
        // otherwise the scale string of a one-guide sweep.
        if (spine_applies(c))
            SKIN_menu_unselect(run.profiles[SPINE]);
        else if (c.guides == 1)
            SKIN_menu_unselect(run.profiles[SCALE]);
        else if (c.sections == 1)
            SKIN_menu_unselect(run.profiles[GUIDES]);
    }
    return SKIN_step_end::advance;
}

SKIN_step_end create(SKIN_menu_run_s& run, SweptMenu& c) {
    if (!SKIN_menu_is_forward(run.response)) return SKIN_step_end::advance;
    SweptMenuMemory& m = memory();
    SKIN_menu_parameters_s& p = SKIN_menu_parameters();
    // The eight texts are laid out as vector in 0 to 2, scale in 3 to 5 and two zeros in 6 and 7.
    // For i = 1 the vector text goes to 1 and the scale text to 4.
    for (int i = 0; i < 3; ++i) {
        p.texts[i] = m.vector_texts[i];
        p.texts[3 + i] = m.scale_texts[i];
    }
    for (int i = 0; i < 2; ++i) {
        EXP_format_value(0.0, m.zero_texts[i]);
        p.texts[6 + i] = m.zero_texts[i];
    }
    char* const texts[3] = {run.tolerances->texts[0], run.tolerances->texts[1], run.tolerances->texts[2]};
    int created = 0;
    run.error = 0;
    SKIN_ui_create(kSweptType, c.boolean.sign, texts, p.words, p.texts, run.profiles[SECTIONS], run.profiles[GUIDES],
                   run.profiles[SPINE], run.profiles[ORIENTATION], run.profiles[SCALE], c.laws, kNewFeatureVersion,
                   c.boolean.word, &created, &run.error);
    if (run.error == 0) {
        // The feature keeps the laws it was made with.
        c.laws[0] = c.laws[1] = nullptr;
    }
    // The highlighting has to go while the profiles still hold their strings, so this precedes
    // both the reset and the free below.
    SKIN_unselect_menu_profiles(run.response, &run.deselect, run.profiles);
    if (run.error != 0) {
        cmerr(run.error);
        SKIN_reset_menu_profiles(run.profiles);
        // A failed creation leaves the laws with the command. Freeing also clears the pointers, so
        // the guard at the end of the command finds nothing more to free.
        SKIN_free_swept_law(c.laws[0]);
        SKIN_free_swept_law(c.laws[1]);
    } else {
        SKIN_display_body_type();
        SKIN_free_menu_profiles(run.profiles);
    }
    // Success and failure both answer OK; the error has been reported by now and does not end the
    // command.
    run.response = SKIN_MENU_OK;
    return SKIN_step_end::advance;
}

SKIN_step_end run_swept_step(SKIN_menu_run_s& run, void* data) {
    using StepFn = SKIN_step_end (*)(SKIN_menu_run_s&, SweptMenu&);
    static constexpr StepFn kSteps[STEP_COUNT] = {&select_guides,    &select_sections,      &ask_interpolation,
                                                  &ask_swept_data,   &ask_alignment_points, &ask_orientation,
                                                  &ask_scaling,      &ask_spine,            &ask_boolean,
                                                  &create};
    // The frame hands back the untyped pointer it was given, which must be the SweptMenu set in
    // SKIN_create_swept_menu.
    return kSteps[run.step](run, *static_cast<SweptMenu*>(data));
}

}  // namespace

void SKIN_choose_two_guide_scaling(int* response, int* method) {
    if (response == nullptr || method == nullptr) return;
    *method = 0;
    SweptMenuMemory& m = memory();
    const C_MSG_s title = C_MSG_title(nat110("Swept*Choose scaling method"));
    const C_MSG_s options = C_MSG_entries(nat110("Scale Laterally*Scale Uniformly*"));
    int answer = SKIN_MENU_CANCEL;
    gt101(&title, &options, &m.two_guide_default, &m.two_guide_choice, &answer);
    *response = answer;
    // Answers from SKIN_MENU_OPTION up are menu entries: the first gives method 0, a later one
    // method 1. The answer is then levelled to SKIN_MENU_OPTION, so callers see one value for any
    // choice, while Back and Cancel pass through with method 0.
    if (answer >= SKIN_MENU_OPTION) {
        *method = answer == SKIN_MENU_OPTION ? 0 : 1;
        *response = SKIN_MENU_OPTION;
    }
}

void SKIN_create_swept_menu() {
    SweptMenu command;
    // Runs on every way out, an exception included, and frees the laws no feature has taken over.
    // It is declared after command, so it is destroyed first and its reference is still good.
    brevel::ScopeExit laws([&command] {
        brevel::end_all([&] { SKIN_free_swept_law(command.laws[0]); }, [&] { SKIN_free_swept_law(command.laws[1]); });
    });
    // Word 1, the fit choice, starts as 2 (within tolerance).
    words()[FIT] = 2;
    // The frame keeps only a pointer to command, which lives until SKIN_run_menu has returned.
    const SKIN_menu_command_s frame{kTitle, "DSN_fff_swept", 0, STEP_COUNT, 0, &run_swept_step, &command};
    SKIN_run_menu(frame, &memory().tolerances);
}
