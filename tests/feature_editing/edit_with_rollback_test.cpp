// Edit with Rollback: a feature redefined in place or rolled back to the
// feature before it, several features as a temporary group, and what a
// cancelled or failed redefinition leaves (nothing).
#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "feature_editing/ui_editf_commands.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxfeature/editf.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/hollow.h"
#include "hxpartdoc/duc.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The tests queue the user's selections and answers, run UI_EDITF_edit_with_rollback, then check
// two kinds of evidence: the journal of host calls and the state the command leaves behind. The
// part is built anew in SetUp for every test, with a block and a shell on one body.
class EditWithRollbackTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        HOLLOW_init_ui_method();
        part.emplace("bracket");
        body = part->solid(6);
        block = part->feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
        shell = part->feature(Norvik::HOLLOW_PARMSClassId, "Shell", {body});
        // Naming the same body does not order the two features, so the shell is given the block as
        // its parent explicitly.
        hx::feature::set_parents(shell, {block});
    }
    // Edit with Rollback of the features, the shell's edit answering `answer`.
    void edit(std::vector<tag_t> features, int answer) {
        // Both scripts must be queued before the command starts, since it consumes them while it
        // runs. `answer` is the result of the shell's own edit command: the tests pass -3 for a
        // cancelled edit and -2 for OK.
        hx::script_command("UICOMP_shell", answer);
        hx::user().select(std::move(features)).answer(3);
        UI_EDITF_edit_with_rollback();
    }
    // The query hands over a list that this function has to release, so callers get just the
    // number. The count starts at 0, so a query that writes nothing reads as no marks.
    int marks_left() {
        int count = 0;
        UNDO_QJ_mark_pair_t* marks = nullptr;
        UNDO_QJ_ask_mark_list(2, &marks, &count);
        SM_free(marks);
        return count;
    }
    std::optional<FixturePart> part;
    tag_t body = NULL_TAG, block = NULL_TAG, shell = NULL_TAG;
};

struct CancelCase {
    const char* what;
    bool to_previous;
};

TEST_F(EditWithRollbackTest, CancelTakesTheModelBackAndLeavesNoMarkNorHostState) {
    const CancelCase cases[] = {{"in place", false}, {"rolled back to the feature before", true}};
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the undo entry of the first pass would satisfy the journal check of the
        // second.
        journal().clear();
        hx::program("FMI_invoke_should_rollback_to_previous_state").returns(c.to_previous);
        edit({shell}, -3);
        EXPECT_EQ(marks_left(), 0);
        EXPECT_EQ(SUP_ask_suppress_flag(FREC_ask_frec_of_tag(shell)), 0) << "the suppression for the edit is undone";
        EXPECT_EQ(CM_part_get_current_feature(part->tag()), FREC_ask_frec_of_tag(shell));
        // From here to the reset check the test reads session-wide state, which a leftover value
        // would carry into the next edit, including the second pass of this loop.
        EXPECT_EQ(CM_ask_redef_frec(), nullptr);
        EXPECT_FALSE(DUC_is_session_delayed());
        EXPECT_TRUE(hx::editf::monitoring_marks());
        EXPECT_TRUE(hx::feature::can_reset_current_feature());
        EXPECT_TRUE(journal().contains("CMERR_undo_to_mark", "Redefine Feature"));
    }
}

TEST_F(EditWithRollbackTest, OkKeepsTheEditUnderTheEditMarkAndGivesTheFlagsBack) {
    hx::program("FMI_invoke_should_rollback_to_previous_state").returns(1);
    edit({shell}, -2);
    // The journal shows that the restore call was made with flag 32; the next check shows its
    // effect on the shell itself.
    EXPECT_TRUE(journal().contains("SUP_restore_feature_suppress_flag", "32"));
    EXPECT_EQ(SUP_ask_suppress_flag(FREC_ask_frec_of_tag(shell)), 0);
    // A cancelled edit leaves 0 marks, a confirmed one leaves exactly 1. That remaining mark is
    // intended, which is why the balance check for undo marks is skipped below.
    EXPECT_EQ(marks_left(), 1);
    EXPECT_TRUE(journal().contains("JA_SESSION_delete_undo_mark"));
    skip_balance_check("undo marks");
}

TEST_F(EditWithRollbackTest, TwoFeaturesAreEditedAsATemporaryGroupThatIsGoneAfterwards) {
    // The call itself succeeds with 0, while -3 is written to argument 1, the dialog result, so
    // the group edit counts as cancelled.
    hx::program("FMI_invoke_do_edit_dialog").returns(0).out(1, -3);
    edit({block, shell}, -3);
    // These checks prove that the calls were made, not the order in which they came.
    EXPECT_TRUE(journal().contains("FSET_create_fset", "Feature Group"));
    EXPECT_TRUE(journal().contains("FSET_replace_members"));
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_delete"));
    EXPECT_TRUE(journal().contains("CMERR_delete_to_mark"));
    skip_balance_check("undo marks");
}

TEST_F(EditWithRollbackTest, AnAbsorbedHostErrorOfTheGroupEditLeavesNoStartEditMark) {
    // Code 670099 is absorbed, so the command returns normally; code 12 in the next test leaves it
    // as an exception.
    hx::program("FSET_create_fset").throws(670099);
    edit({block, shell}, -3);
    EXPECT_EQ(marks_left(), 0);
    EXPECT_FALSE(journal().contains("CMERR_delete_to_mark"));
}

TEST_F(EditWithRollbackTest, AKernelErrorOfTheGroupEditPassesOn) {
    hx::program("FSET_create_fset").throws(12);
    // The script is written out here instead of calling edit(), so that EXPECT_THROW wraps the
    // command alone.
    hx::user().select({block, shell}).answer(3);
    EXPECT_THROW(UI_EDITF_edit_with_rollback(), Norvik::Error::Exception);
}

struct DebugCase {
    const char* what;
    int checking_level;
    bool lines;
};

TEST_F(EditWithRollbackTest, RedefineLinesGoToTheLogOnlyAtCheckingLevelOneWithTheFlag) {
    // The flag is on in both cases, so the checking level alone decides whether the lines appear.
    hx::set_debug_flag("PARTNAV_REDEF", 1);
    const DebugCase cases[] = {{"level 0", 0, false}, {"level 1", 1, true}};
    for (const DebugCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The log keeps growing across passes; remembering its length lets the check read just the
        // lines of this edit.
        const std::size_t before = hx::system_log().size();
        MACH__checking_level = c.checking_level;
        edit({shell}, -3);
        // The level is a global, so it goes back to 0 before anything else runs.
        MACH__checking_level = 0;
        std::vector<std::string> lines(hx::system_log().begin() + static_cast<long>(before), hx::system_log().end());
        const bool editing = std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Editing (") != std::string::npos; });
        const bool cancelling = std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Canceling edit (") != std::string::npos; });
        EXPECT_EQ(editing, c.lines);
        EXPECT_EQ(cancelling, c.lines);
    }
}

TEST_F(EditWithRollbackTest, ARedefinitionTheHostNoLongerReportsIsRefused) {
    hx::program_next("CM_ask_redef_frec").returns(0);
    // The 3 belongs to the selection, as in edit(); the 1 acknowledges the refusal message.
    hx::user().select({shell}).answer(3).answer(1);
    UI_EDITF_edit_with_rollback();
    EXPECT_TRUE(journal().contains("message", "Cannot redefine feature"));
    EXPECT_FALSE(journal().contains("UIFW_edit_command"));
    EXPECT_EQ(marks_left(), 0);
}

}  // namespace
