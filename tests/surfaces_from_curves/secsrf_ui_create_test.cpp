// The section surface command's cycle: the options, one creation per
// accepted cycle with the table's method, the rollback of a cycle left or
// failed, the section type the method forces and the swoop mode's types.
#include <gmock/gmock.h>

#include "hxdialog/mt_inspect.h"
#include "hxfeature/fmi.h"
#include "hxfeature/secsrf_parms.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "surfaces_from_curves/secsrf_fixture.h"
#include "surfaces_from_curves/secsrf_parm_steps.h"
#include "surfaces_from_curves/secsrf_swoop.h"
#include "surfaces_from_curves/secsrf_ui_create.h"

namespace {

using namespace brevel::secsrf;

// Runs the command from a script: a test queues the answers for the dialogs and selections, calls
// the menu function once, then reads from the journal what was created, marked and undone. The
// menu loops back to its options after a cycle, so a script has to end with a Cancel, either at
// the options or inside the steps. The remembered settings outlive a command and are reset before
// each test.
class SecsrfCommandTest : public SecsrfTest {
protected:
    void SetUp() override {
        SecsrfTest::SetUp();
        // Both stores are returned by reference and keep what the last command left, so without
        // this reset a test's result would depend on the tests run before it.
        remembered() = Remembered{};
        parameter_memory() = ParameterMemory{};
    }

    // The options dialog: the method's palette bitmap, then OK.
    void pick_method(const char* bitmap) { hx::user().choose(0, {bitmap}).press("OK"); }
    // Two edges and a spine, then the radius dialog's OK.
    void two_points_radius() { hx::user().select({curves[0]}).select({curves[1]}).select({curves[2]}).press("OK"); }
    // Needed after a cycle that was accepted, failed or left by Back, because the options dialog
    // then opens again and waits for an answer.
    void close_options() { hx::user().press("Cancel"); }
};

TEST_F(SecsrfCommandTest, AnAcceptedCycleCreatesOneFeatureWithTheTablesMethod) {
    // Looks at the first options dialog before a bitmap is chosen: with fresh settings there is no
    // method yet, so OK cannot be pressed.
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().ok_sensitive); });
    pick_method("two-points-radius");
    two_points_radius();
    // Runs when the options come back after the creation. The method picked before still stands,
    // so OK is available at once.
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); });
    close_options();
    SECSRF_cre_option_menu(0);
    const auto calls = journal().named("SECSRF_create_frec");
    ASSERT_EQ(calls.size(), 1u);
    // Field 0 of the call is the method number; the two-points-radius bitmap stands for method 14.
    EXPECT_EQ(calls[0].fields[0], "14");
    EXPECT_TRUE(journal().contains_fields("status", {"Sheet body created"}));
    EXPECT_TRUE(journal().contains_fields("mark.set", {}));
    EXPECT_FALSE(journal().contains("mark.undone"));
    EXPECT_TRUE(undo_is_unlocked());
    // The mark of the finished creation stays set after the command, so the check that marks come
    // out even does not apply here.
    skip_balance_check("marks");
}

TEST_F(SecsrfCommandTest, BackAtTheFirstStepRollsBackAndReopensTheOptions) {
    pick_method("two-points-radius");
    hx::user().answer(1);
    // This inspection is reached only if Back led to the options again; the cue shows that it is
    // that dialog.
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().cue, "Specify creation options"); });
    close_options();
    SECSRF_cre_option_menu(0);
    EXPECT_FALSE(journal().contains("SECSRF_create_frec"));
    EXPECT_EQ(journal().count("mark.undone"), 1u);
    // One opening for the start and one after Back.
    EXPECT_EQ(journal().count("mtDialogExtended"), 2u);
}

TEST_F(SecsrfCommandTest, ACreationErrorIsReportedAndRolledBackAndTheNextCycleStarts) {
    // The creation itself fails with this code, after the steps were answered normally. The same
    // number must then turn up in the printed error.
    hx::program("SECSRF_create_frec").returns(670030);
    pick_method("two-points-radius");
    two_points_radius();
    // The error does not end the command: this Cancel answers the options dialog of the next
    // cycle.
    close_options();
    SECSRF_cre_option_menu(0);
    EXPECT_TRUE(journal().contains_fields("error.print", {"670030"}));
    EXPECT_EQ(journal().count("mark.undone"), 1u);
    EXPECT_FALSE(journal().contains_fields("status", {"Sheet body created"}));
}

TEST_F(SecsrfCommandTest, CancelInTheStepsEndsTheCommandWithoutAMark) {
    pick_method("two-points-radius");
    // Cancel comes at the second step. No Cancel for the options is queued after it, since leaving
    // the steps this way ends the whole command.
    hx::user().select({curves[0]}).answer(2);
    SECSRF_cre_option_menu(0);
    EXPECT_FALSE(journal().contains("SECSRF_create_frec"));
    EXPECT_EQ(journal().count("mark.undone"), 1u);
}

TEST_F(SecsrfCommandTest, ACubicMethodTurnsAConicSectionCubicAndRemembersIt) {
    pick_method("ends-slopes-cubic");
    // The method takes five strings and asks for no dialog afterwards, so the fifth pick completes
    // the cycle.
    hx::user().select({curves[0]}).select({curves[1]}).select({curves[2]}).select({curves[3]}).select({curves[4]});
    close_options();
    SECSRF_cre_option_menu(0);
    const auto calls = journal().named("SECSRF_create_frec");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].fields[0], "15");
    // Field 1 is the section type handed to the creation. The forced type must reach this call and
    // also the remembered settings, checked next.
    EXPECT_EQ(calls[0].fields[1], "1");
    EXPECT_EQ(remembered().settings.section_type, section_cubic);
    skip_balance_check("marks");
}

TEST_F(SecsrfCommandTest, ApexCurvesAreExtractedExceptForApexMethods) {
    hx::program("QX_face_ask_type").returns(0).out(1, 4006);
    struct Case {
        const char* bitmap;
        int strings;
        bool extracted;
    };
    for (const Case c : {Case{"two-points-radius", 0, true}, Case{"ends-apex-shoulder", 5, false}}) {
        SCOPED_TRACE(c.bitmap);
        journal().clear();
        // Set again for each case, so that the second does not rely on what the first command left
        // in the settings.
        remembered().settings.apex_curve = 1;
        pick_method(c.bitmap);
        // Zero strings means the script of the radius method, three picks and a dialog; any other
        // number is the count of plain picks, here five.
        if (c.strings == 0)
            two_points_radius();
        else
            for (int i = 0; i < c.strings; ++i) hx::user().select({curves[i]});
        close_options();
        SECSRF_cre_option_menu(0);
        // The journal was cleared for this case, so the count covers this pass alone.
        ASSERT_EQ(journal().count("SECSRF_create_frec"), 1u);
        EXPECT_EQ(journal().contains("APEX_extract_apex_curve"), c.extracted);
    }
    skip_balance_check("marks");
}

TEST_F(SecsrfCommandTest, SwoopModeTakesItsTypesFromTheSwoopDegree) {
    struct Case {
        int degree_mode;
        int section_type, fitting_type;
    };
    // Mode 0 gives a cubic section with fitting type 0. Mode 1 gives a quintic with fitting type
    // 1, and so does 7, which shows that the choice does not hang on the value 1 alone.
    for (const Case c : {Case{0, section_cubic, 0}, Case{1, section_quintic, 1}, Case{7, section_quintic, 1}}) {
        SCOPED_TRACE(c.degree_mode);
        journal().clear();
        SECSRF_save_swoop_deg_mode(c.degree_mode);
        hx::user().answer(2);  // Cancel at the rectangle's first corner
        SECSRF_cre_swoop_menu();
        // The cycle was cancelled at its first pick, yet the types are in the settings: they are
        // taken from the degree mode whether or not a surface is made.
        EXPECT_EQ(remembered().settings.section_type, c.section_type);
        EXPECT_EQ(remembered().settings.fitting_type, c.fitting_type);
        // The cycle's "Swoop" mark is undone: nothing was made.
        EXPECT_TRUE(journal().contains_fields("mark.undone", {}));
        EXPECT_FALSE(journal().contains("SECSRF_create_frec"));
    }
    // The saved mode is kept outside the fixture's reset, so the 7 of the last case is replaced
    // for whatever runs next.
    SECSRF_save_swoop_deg_mode(1);
}

}  // namespace
