// The Edit Feature commands: the marks each protocol sets, undoes and
// deletes; Suppress Feature's warning about features that expressions
// control; the edit launchers of four feature classes.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "feature_editing/ui_editf_commands.h"
#include "hxcore/error.h"
#include "hxdialog/mb.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/hollow.h"
#include "hxmodel/trex.h"
#include "hxmodel/rpo.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Marks = std::vector<std::string>;

// What the journal shows of the marks: "set NAME", "undone NAME", "deleted NAME".
Marks mark_events(hx::Journal& journal) {
    // Keeps the journal's order and skips its other entries. Nested marks of one command share a
    // name, so the lists below tell them apart by position only.
    Marks out;
    for (const auto& e : journal.entries()) {
        if (e.name == "mark.set") out.push_back("set " + e.fields.at(1));
        if (e.name == "mark.undone") out.push_back("undone " + e.fields.at(1));
        if (e.name == "mark.deleted") out.push_back("deleted " + e.fields.at(1));
    }
    return out;
}

class EditFeatureCommandsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("bracket");
        body = part->solid(6);
        block = part->feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
    }
    std::optional<FixturePart> part;
    tag_t body = NULL_TAG;
    tag_t block = NULL_TAG;
};

// One row is one run of a command: the scripted answers going in and the mark events expected out.
struct ProtocolCase {
    const char* what;
    void (*command)();
    // In the rows below 3 is OK, 2 is Cancel and 1 is Back. Back needs a further answer, because
    // the step is shown again.
    std::vector<int> answers;  // the step's menu answers
    int update_mode;
    Marks marks;
    // True when the outer mark is expected to outlive the command.
    bool edit_mark_stays;
};

// With two marks the outer one spans the edit and the inner one the pass. OK deletes both. Cancel
// undoes to the outer mark, which takes the inner one with it, so one deletion is enough; in
// update mode 2 that deletion is left out and the mark remains. With a mark per pass, the single
// mark is undone and then deleted, or kept in mode 2.
TEST_F(EditFeatureCommandsTest, EachProtocolSetsUndoesAndDeletesItsMarksInOrder) {
    const std::string rpo = "Edit Positioning Dimension";
    const std::string move = "Move Feature";
    const ProtocolCase cases[] = {
        {"two marks, OK", UI_EDITF_rpo, {3}, 1, {"set " + rpo, "set " + rpo, "deleted " + rpo, "deleted " + rpo}, false},
        {"two marks, Cancel", UI_EDITF_rpo, {2}, 1, {"set " + rpo, "set " + rpo, "undone " + rpo, "deleted " + rpo}, false},
        {"two marks, Cancel in update mode 2 keeps the edit mark", UI_EDITF_rpo, {2}, 2,
         {"set " + rpo, "set " + rpo, "undone " + rpo}, true},
        {"two marks, Back goes on with the same marks", UI_EDITF_rpo, {1, 3}, 1,
         {"set " + rpo, "set " + rpo, "deleted " + rpo, "deleted " + rpo}, false},
        {"a mark per pass, Cancel", UI_EDITF_move, {2}, 1, {"set " + move, "undone " + move, "deleted " + move}, false},
        {"a mark per pass, Cancel in update mode 2", UI_EDITF_move, {2}, 2, {"set " + move, "undone " + move}, true},
    };
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The marks and the menu calls are read from the journal as a whole, so each row starts
        // with an empty one.
        journal().clear();
        hx::program("UI_EDITF_get_update_mode").returns(c.update_mode);
        for (int answer : c.answers) hx::user().answer(answer);
        c.command();
        EXPECT_EQ(mark_events(journal()), c.marks);
        // Two calls: the menu entry is taken away for the length of the command and given back
        // after it.
        EXPECT_EQ(journal().count("MB_set_availability"), 2u);
        EXPECT_TRUE(MB_ask_sensitivity(MB_ask_main_menubar(), 19617));
        // Stays 0 when the host has no mark left.
        int newest = 0;
        UNDO_QJ_ask_latest_mark(&newest);
        EXPECT_EQ(newest != 0, c.edit_mark_stays);
        // Removes the mark a mode 2 row leaves, so that the next row again starts from a host
        // without marks.
        if (newest != 0) UNDO_QJ_delete_to_mark(newest, nullptr);
    }
}

TEST_F(EditFeatureCommandsTest, AHostExceptionInTheStepTakesTheMarksBackAndTheEntryComesBack) {
    hx::program("edit_rpo_dim_menu").throws(4711);
    EXPECT_THROW(UI_EDITF_rpo(), Norvik::Error::Exception);
    // The last event is a deletion, so the cleanup ran to its end before the exception reached the
    // caller.
    EXPECT_EQ(mark_events(journal()).back(), "deleted Edit Positioning Dimension");
    EXPECT_TRUE(MB_ask_sensitivity(MB_ask_main_menubar(), 19617));
}

// A host error once the pass is over (the update mode asked before the
// update or before a Cancel takes the pass back) still undoes and deletes
// every mark the command holds: none is left for the user.
TEST_F(EditFeatureCommandsTest, AHostErrorAfterThePassTakesEveryMarkBack) {
    const std::string rpo = "Edit Positioning Dimension";
    const std::string move = "Move Feature";
    // The update mode column is unused here, since asking for the mode throws. After OK the inner
    // mark is already deleted when the error comes, so only the outer one is undone and deleted.
    // After Cancel both are still held, and each is undone and deleted, the inner one first.
    const ProtocolCase cases[] = {
        {"two marks, OK", UI_EDITF_rpo, {3}, 0, {"set " + rpo, "set " + rpo, "deleted " + rpo, "undone " + rpo, "deleted " + rpo}, false},
        {"two marks, Cancel", UI_EDITF_rpo, {2}, 0,
         {"set " + rpo, "set " + rpo, "undone " + rpo, "deleted " + rpo, "undone " + rpo, "deleted " + rpo}, false},
        {"a mark per pass, OK", UI_EDITF_move, {3}, 0, {"set " + move, "undone " + move, "deleted " + move}, false},
        {"a mark per pass, Cancel", UI_EDITF_move, {2}, 0, {"set " + move, "undone " + move, "deleted " + move}, false},
    };
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // The throw sits in the question for the update mode, which is asked only after the user
        // has answered the step.
        hx::program("UI_EDITF_get_update_mode").throws(4711);
        for (int answer : c.answers) hx::user().answer(answer);
        EXPECT_THROW(c.command(), Norvik::Error::Exception);
        EXPECT_EQ(mark_events(journal()), c.marks);
        int newest = 0;
        UNDO_QJ_ask_latest_mark(&newest);
        // Holds for all four rows: unlike a normal Cancel in mode 2, an error leaves no mark
        // behind.
        EXPECT_EQ(newest, 0);
        EXPECT_TRUE(MB_ask_sensitivity(MB_ask_main_menubar(), 19617));
        // Drops anything still queued, so that a row cut short by the exception cannot feed the
        // next.
        hx::user().clear();
    }
}

TEST_F(EditFeatureCommandsTest, FeatureDimensionOutsideUpdateModeTwoOnlyCreatesTheBlockCommand) {
    // No update mode is programmed, so the command takes its ordinary path, which hands the work
    // to the block command and sets no marks itself.
    UI_EDITF_dimensions();
    EXPECT_TRUE(journal().contains("UIFW_create_command", "Norvik::ModlFeatureUI::EditDimension"));
    EXPECT_TRUE(mark_events(journal()).empty());
}

TEST_F(EditFeatureCommandsTest, FeatureDimensionCancelledInModeTwoUndoesToTheKeptEditMark) {
    // All three answers are needed to get here: mode 2, the application allowed, and the block
    // command coming back with -3 for a cancelled edit.
    hx::program("UI_EDITF_get_update_mode").returns(2);
    hx::program("Norvik::ModlFeature::AllowFeatureDimensionApp").returns(1);
    hx::program("UIFW_edit_command").returns(-3);
    UI_EDITF_dimensions();
    // Undone to the outer mark with no deletion after it: in this mode the edit mark is kept.
    EXPECT_EQ(mark_events(journal()), (Marks{"set Feature Dimension", "set Feature Dimension", "undone Feature Dimension"}));
    // The kept mark would otherwise count against the fixture's balance check.
    skip_balance_check("undo marks");
}

// --- Suppress Feature ------------------------------------------------------

class SuppressWarningTest : public EditFeatureCommandsTest {
protected:
    // A feature kept unsuppressed by an expression of value 1, on `parent`.
    tag_t controlled(const std::string& name, tag_t parent) {
        const tag_t f = part->feature(Norvik::BLOCK_PARMSClassId, name, {body});
        // The parent link is what lets a suppression of the parent reach this feature.
        hx::feature::set_parents(f, {parent});
        SUP_set_suppress_exp(FREC_ask_frec_of_tag(f), one);
        return f;
    }
    // Runs the filter on the chosen features and returns its verdict: 0 lets the suppression go
    // on, 1 refuses it.
    int confirm(const std::vector<tag_t>& features) {
        Norvik::CM_LIST* list = CM_create_list();
        for (tag_t f : features) CM_append_node(list, FREC_ask_frec_of_tag(f));
        // Neither verdict is -1, so a filter that wrote nothing would be noticed.
        int answer = -1;
        UI_MODL_filter_for_suppress(list, 0, &answer);
        // The list was created here and is released here; the features in it belong to the part.
        CM_delete_list(list);
        return answer;
    }
    // Takes the most recent message only, and gives an empty list when there was none.
    std::vector<std::string> warning_lines() {
        auto messages = journal().named("message");
        return messages.empty() ? std::vector<std::string>{} : messages.back().fields;
    }
    tag_t one = NULL_TAG;
    void SetUp() override {
        // The part must exist before an expression can be created in it.
        EditFeatureCommandsTest::SetUp();
        one = part->expression("s", "1");
    }
};

TEST_F(SuppressWarningTest, AFeatureCoveredByASuppressedParentIsNotListed) {
    const tag_t rib = part->feature(Norvik::BLOCK_PARMSClassId, "Rib", {body});
    hx::feature::set_parents(rib, {block});
    // Web hangs on Rib, the feature being suppressed, so its parent's suppression covers it. No
    // warning is due, and therefore no answer is queued.
    controlled("Web", rib);
    EXPECT_EQ(confirm({rib}), 0);
    EXPECT_FALSE(journal().contains("mtWarningDialog"));
}

TEST_F(SuppressWarningTest, TwelveAffectedFeaturesShowTenLinesAndDots) {
    std::vector<tag_t> chosen;
    for (int i = 0; i < 12; ++i) chosen.push_back(controlled("F" + std::to_string(i), block));
    // Answer 1 accepts the warning, which the filter reports as 0.
    hx::user().answer(1);
    EXPECT_EQ(confirm(chosen), 0);
    const auto lines = warning_lines();
    const auto dots = std::count(lines.begin(), lines.end(), "..........");
    // A line naming a feature is recognised by the controlling expression in braces. Of the
    // twelve, ten get such a line and the other two are folded into the single line of dots.
    const auto named = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("{s}") != std::string::npos; });
    EXPECT_EQ(named, 10);
    EXPECT_EQ(dots, 1);
}

TEST_F(SuppressWarningTest, NoRefusesTheSuppression) {
    const tag_t web = controlled("Web", block);
    // In this warning 3 is No, and the filter turns it into 1.
    hx::user().answer(3);
    EXPECT_EQ(confirm({web}), 1);
    EXPECT_TRUE(journal().contains("message", "Suppress Feature"));
}

TEST_F(SuppressWarningTest, TheHostsFailureCodeIsReportedAndNoMarkStays) {
    hx::program("JA_FEATURE_suppress_features").returns(1080099);
    // Here 3 is the OK of the selection step. The block has no controlling expression, so no
    // warning comes in between.
    hx::user().select({block}).answer(3);
    UI_EDITF_suppress();
    EXPECT_TRUE(journal().contains("cmerr", "1080099"));
    // A failure code is handled like a cancel: the mark is undone and then deleted.
    EXPECT_EQ(mark_events(journal()), (Marks{"set Suppress Feature", "undone Suppress Feature", "deleted Suppress Feature"}));
}

// --- edit launchers ------------------------------------------------------------

struct LauncherCase {
    const char* what;
    // Installs the edit method for the feature class; it has to run before the edit is invoked.
    void (*registrar)();
    const Norvik::OM::ClassId* parms_class;
    const char* command;  // the block command it starts
};

TEST_F(EditFeatureCommandsTest, EachLauncherStartsItsBlockCommandAndAnswersIt) {
    const LauncherCase cases[] = {
        {"shell", HOLLOW_init_ui_method, &Norvik::HOLLOW_PARMSClassId, "UICOMP_shell"},
        {"trim and extend", TREX_init_ui_method, &Norvik::TREX_feature_parmsClassId, "Norvik::ModlFeatureUI::TrimExtend"},
        {"draft body", DSTAPER_init_ui_method, &Norvik::DSTAPER_edges_undercutClassId, "Norvik::ModlFeatureUI::DraftBody"},
    };
    for (const LauncherCase& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        c.registrar();
        const tag_t feature = part->feature(*c.parms_class, c.what, {body});
        // The scripted result has to arrive unchanged in the response, while the return code of 0
        // only says that a method was found and ran.
        hx::script_command(c.command, -3);
        int response = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(feature), &response), 0);
        EXPECT_EQ(response, -3);
        EXPECT_TRUE(journal().contains("UIFW_edit_command", c.command));
    }
}

TEST_F(EditFeatureCommandsTest, TheEdgeSweepAnswersItsDialogsResultPlusFive) {
    TRNG_init_ui_method();
    const tag_t sweep = part->feature(Norvik::TRNG_parmsClassId, "Sweep", {body});
    hx::user().press("Cancel");
    int response = 0;
    FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(sweep), &response);
    // Cancel gives -3, so the response is 2, whereas the launchers above pass -3 on as it is.
    EXPECT_EQ(response, -3 + 5);
}

}  // namespace
