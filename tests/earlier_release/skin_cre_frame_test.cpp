// The step frame of the menu-driven skin commands, driven by a small
// command of three steps (strings, a question, create): how Back, Cancel
// and a failed creation treat the command's undo mark, its strings and
// its builder.
#include "earlier_release/surfaces/skin_cre_frame.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxundo/undo.h"
#include "hxmodel/skin_parms.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "surfaces_from_curves/skin_fixture.h"

namespace {

// The frame names the command's undo mark after this title, which lets a test recognise the mark
// by name.
constexpr const char* kTitle = "Sample Skin";

// The command: the question step answers from `answers`; the create step
// commits the builder.
struct SampleCommand {
    std::deque<int> answers;
    UI_SC_data_s collector{};
    // Counts entries into the first step, including repeats after a refused string, so it tells a
    // retry from a single run.
    int passes = 0;
    int committed = 0;
};

// The frame calls this once per step and reads two things afterwards: the return value, which says
// whether to repeat the step, and run.response, which says whether to go forward, go back or
// leave.
SKIN_step_end sample_step(SKIN_menu_run_s& run, void* data) {
    auto& c = *static_cast<SampleCommand*>(data);
    switch (run.step) {
    case 0: {
        ++c.passes;
        const SKIN_string_selection_s how{0, "Select section string", 1, 1, {0, 0}, 1, 1, &c.collector, 111, 5,
                                          0.01, 0.5, true};
        SKIN_menu_first_step(run, run.profiles[0], [&] { SKIN_select_menu_strings(run, how, run.profiles[0]); });
        // The step repeats only when the selection failed although the user meant to go on. With
        // Back or Cancel the response must win, or the user could not leave a step that keeps
        // failing.
        return run.error != 0 && SKIN_menu_is_forward(run.response) ? SKIN_step_end::again : SKIN_step_end::advance;
    }
    case 1:
        // A script that has run out answers Cancel, so a test with too few answers ends the
        // command and does not loop in it.
        run.response = c.answers.empty() ? SKIN_MENU_CANCEL : c.answers.front();
        if (!c.answers.empty()) c.answers.pop_front();
        // Going back must release both the strings and the mark, because the first step will pick
        // strings again and set a new mark.
        if (run.response == SKIN_MENU_BACK) {  // as the commands' second steps do
            SKIN_menu_unselect(run.profiles[0]);
            SKIN_menu_drop_mark(run);
        }
        return SKIN_step_end::advance;
    default: {
        unsigned feature = 0;
        run.error = JA_FEATURE_BUILDER_commit_feature(run.builder, &feature);
        // Deselecting comes before the reset or the release, while the profiles still hold the
        // strings that are to be deselected.
        SKIN_unselect_menu_profiles(run.response, &run.deselect, run.profiles);
        if (run.error != 0)
            SKIN_reset_menu_profiles(run.profiles);
        else
            ++c.committed, SKIN_free_menu_profiles(run.profiles);
        // The response is OK even after a failed commit. The frame then starts another pass at the
        // first step, where any other response could take the user back or out of the command.
        run.response = SKIN_MENU_OK;
        return SKIN_step_end::advance;
    }
    }
}

// Returns the names of the marks still set, oldest state included, so an empty list means the
// command left no undo step behind.
std::vector<std::string> live_mark_names() {
    std::vector<std::string> names;
    for (const auto& m : hx::undo::marks()) names.push_back(m.name);
    return names;
}

class SkinMenuFrameTest : public SkinTest {
protected:
    void run(SampleCommand& c) {
        // The address of the sample command travels through the frame as untyped data and is cast
        // back in sample_step, so it must stay valid until the run returns.
        const SKIN_menu_command_s command{kTitle, "DSN_fff_thru_curves", 3, 3, 3, &sample_step, &c};
        SKIN_run_menu(command, &tolerances);
    }
    SKIN_menu_tolerances_s tolerances{};
};

TEST_F(SkinMenuFrameTest, BackAndCancelTakeTheCommandBackToItsMark) {
    const struct {
        const char* what;
        bool picks;              // the user picks a string in the first step
        // Zero means no answer is scripted. In the last case both fields are used: the string is
        // picked, the question answers Back, and this answer then leaves the first step that comes
        // up again.
        int first_answer;        // the first step's answer when it picks none
        std::deque<int> answers;  // of the question step
    } cases[] = {
        {"Back at the first step", false, 1, {}},
        {"Cancel at the first step", false, 2, {}},
        {"Cancel at the question", true, 0, {2}},
        {"Back at the question, then Back at the first step", true, 1, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        SampleCommand command;
        // The command gets its own copy of the answers and takes entries off it, so the case's
        // list is still whole when it is checked after the run.
        command.answers = c.answers;
        if (c.picks) hx::user().select({curves[0]});
        if (c.first_answer != 0) hx::user().answer(c.first_answer);
        run(command);
        EXPECT_EQ(command.committed, 0);
        EXPECT_TRUE(live_mark_names().empty()) << "the command's mark stays behind";
        EXPECT_EQ(hx::builders::live_count(), 0u);
        EXPECT_TRUE(journal().contains("HELP_push_primary_context", "DSN_fff_thru_curves"));
        EXPECT_TRUE(journal().contains("UNDO_QJ_set_mark_visibility"));
        // The test on picks comes first because the cases without a pick have no answers, and
        // front() on an empty deque is undefined.
        if (c.picks && c.answers.front() == 2) {
            EXPECT_TRUE(journal().contains("CMP_unselect_profiles", "1")) << "Cancel deselects the strings";
        }
    }
}

TEST_F(SkinMenuFrameTest, AFailedCreationLeavesItsMarkToTheNextPass) {
    SampleCommand command;
    command.answers = {3, 3};
    // The failure is programmed for the next commit alone, so the commit of the second pass goes
    // through.
    hx::program_next("JA_FEATURE_BUILDER_commit_feature").returns(1920002);
    // Pass 1 fails, pass 2 makes the skin, pass 3 ends at its first step.
    hx::user().select({curves[0]}).select({curves[1]}).answer(1);
    run(command);
    EXPECT_EQ(command.passes, 3);
    EXPECT_EQ(command.committed, 1);
    // Three passes set two marks. Pass 1 sets one and fails, pass 2 builds the skin under that
    // same mark, and pass 3 sets its own and removes it when the user leaves.
    EXPECT_EQ(journal().count("CMERR_set_undo_mark"), 2u) << "the failed pass's mark served the next";
    EXPECT_EQ(live_mark_names(), std::vector<std::string>{kTitle}) << "the skin's mark stays its undo step";
    EXPECT_EQ(hx::builders::live_count(), 0u);
}

TEST_F(SkinMenuFrameTest, AStringTheBuilderRefusesIsReportedAndAskedAgainUnderTheSameMark) {
    SampleCommand command;
    command.answers = {2};
    // The first curve is refused, so the first step runs again and takes the second curve. The
    // question then answers Cancel, which gives two passes under one mark.
    hx::program_next("JA_MESH_SURFACE_BUILDER_build_profile_from_sections").returns(CMP_ERR_BAD_STRINGS);
    hx::user().select({curves[0]}).select({curves[1]});
    run(command);
    EXPECT_EQ(command.passes, 2);
    EXPECT_TRUE(journal().contains("cmerr", std::to_string(SKIN_ERR_PROFILE_NOT_BUILT)));
    EXPECT_EQ(journal().count("CMERR_set_undo_mark"), 1u);
    EXPECT_TRUE(live_mark_names().empty());
}

TEST_F(SkinMenuFrameTest, AHostErrorInTheSelectionUndoesTheMarkAndGoesOn) {
    SampleCommand command;
    hx::program_next("CMP_select_profile_section_builders_dialog").throws(670321);
    try {
        run(command);
        ADD_FAILURE() << "the host error did not reach the caller";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 670321);
        // The exception has to carry the frame's own source among its locations, which shows that
        // it passed through the frame's cleanup on its way to the caller.
        EXPECT_NE(e.askLocations().find(SKIN_MENU_SOURCE), std::string::npos) << e.askLocations();
    }
    EXPECT_TRUE(live_mark_names().empty());
    EXPECT_EQ(hx::builders::live_count(), 0u);
    // The callback must be removed on this path too, or it would stay registered after the command
    // has gone.
    EXPECT_TRUE(journal().contains("CALLBACK_remove_function"));
}

TEST_F(SkinMenuFrameTest, TheUndoButtonEndsAsTheCommandFoundIt) {
    // Both starting states are tried because a frame that simply unlocked the button at its end
    // would pass the unlocked case.
    for (const bool locked : {true, false}) {
        SCOPED_TRACE(locked ? "locked" : "unlocked");
        locked ? lock_undo_button() : unlock_undo_button();
        SampleCommand command;
        hx::user().answer(1);
        run(command);
        EXPECT_EQ(undo_is_unlocked(), !locked);
    }
    // The last case already ends unlocked when all is well; this keeps a failure here from locking
    // the button for later tests.
    unlock_undo_button();
}

}  // namespace

namespace {

// With nothing to offer, the step must pass in the direction the user was going: Back stays 1, OK
// stays 3, and an option answer such as 5 is turned into 3.
TEST_F(SkinMenuFrameTest, TheBooleanStepAsksOnlyWhatTheHostOffers) {
    const struct {
        const char* what;
        int offered;     // the host's boolean choice (0: none)
        int response;    // on entry
        int expected;    // after the step
        bool menu;
    } cases[] = {
        {"nothing offered going forward", 0, 3, 3, false},
        {"nothing offered going back", 0, 1, 1, false},
        {"an option answer goes on as OK", 0, 5, 3, false},
        {"offered: the menu's OK", 1, 3, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        hx::program_next("SKIN_ask_boolean_condition").returns(0).out(7, c.offered);  // choice
        if (c.menu) hx::user().answer(3);
        SKIN_menu_run_s run;
        run.tolerances = &tolerances;
        run.response = c.response;
        CMP_profile_s* const ordered[SKIN_MENU_PROFILES] = {&profiles[0], &profiles[1], &profiles[2], &profiles[3],
                                                            &profiles[4]};
        SKIN_boolean_choice_s choice;
        // The sign starts at a value other than 0, so the later check shows that the step resets
        // it when no menu is offered.
        choice.sign = 2;
        SKIN_menu_boolean_step(run, ordered, &choice);
        EXPECT_EQ(run.response, c.expected);
        EXPECT_EQ(journal().contains("CM_boolean_menu"), c.menu);
        EXPECT_TRUE(journal().contains("SKIN_set_plane_tol_condition"));
        if (!c.menu) { EXPECT_EQ(choice.sign, 0); }
    }
}

TEST_F(SkinMenuFrameTest, TheBodyTypeFollowsTheSkinsSolidBit) {
    for (const bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "solid" : "sheet");
        journal().clear();
        make_skin({});
        Norvik::OM::OM__log(parms);
        // Bit value 2 in the edit flags marks the skin as solid. The announcement must read it
        // from the feature's parameters, since the two skins are made alike in all else.
        parms->edit_flags = static_cast<std::uint16_t>(solid ? 2 : 0);
        SKIN_menu_announce_body(feature);
        EXPECT_TRUE(journal().contains("status", solid ? "Solid Body Created" : "Sheet Body Created"));
    }
}

}  // namespace
