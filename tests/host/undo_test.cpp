// Undo marks over the shared undo log. The object manager's and the model's
// own undo tests exercise real objects; here a plain value stands for state.
#include <string>

#include "hxcore/error.h"
#include "hxfeature/cmerr.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "support/host_fixture.h"

namespace {

// A piece of host state that logs its changes as every stateful service does.
struct LoggedValue {
    int value = 0;
    int forgotten = 0;
    // The previous value is read before the write and captured by copy, so each log entry carries
    // its own way back. With value 1, set(2) and set(3) log the old values 1 and 2, and taking
    // them back newest first goes from 3 to 2 to 1.
    void set(int v) {
        int old = value;
        value = v;
        // Both callbacks hold this, so a LoggedValue must outlive its entries in the log. The
        // first takes the change back; the second only counts a change that has become final.
        hx::undo::log_change("value", [this, old] { value = old; }, [this] { ++forgotten; });
    }
};

class UndoTest : public HostTest {};

TEST_F(UndoTest, UndoToMarkRestoresChangesSinceTheMarkAndKeepsIt) {
    LoggedValue v;
    int outer = UNDO_QJ_set_mark(UNDO_QJ_visible, "Outer");
    v.set(1);
    int inner = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Inner");
    v.set(2);
    v.set(3);
    // Two changes were logged after Inner, so the value returns to 1 and not to 0. The mark
    // survives the undo and could be undone to again.
    EXPECT_EQ(UNDO_QJ_undo_to_mark(inner, nullptr), 0);
    EXPECT_EQ(v.value, 1);
    EXPECT_TRUE(UNDO_QJ_ask_mark_exist(inner, nullptr));
    // Going back to an earlier mark drops the marks set after it: Inner is gone, while Outer stays
    // until it is deleted.
    EXPECT_EQ(UNDO_QJ_undo_to_mark(outer, nullptr), 0);
    EXPECT_EQ(v.value, 0);
    EXPECT_FALSE(UNDO_QJ_ask_mark_exist(inner, nullptr));
    EXPECT_EQ(UNDO_QJ_delete_mark(outer, nullptr), 0);
    EXPECT_TRUE(journal().has_subsequence({"mark.set", "mark.set", "mark.undone", "mark.undone", "mark.deleted"}));
}

TEST_F(UndoTest, DeleteToMarkKeepsChangesUnderTheEarlierMark) {
    LoggedValue v;
    int outer = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Outer");
    int inner = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Inner");
    v.set(5);
    // Deleting Inner takes nothing back. Its change passes to Outer, which is why the value stays
    // 5 here and the undo to Outer can still bring it to 0.
    EXPECT_EQ(UNDO_QJ_delete_to_mark(inner, nullptr), 0);
    EXPECT_EQ(v.value, 5);
    EXPECT_EQ(UNDO_QJ_undo_to_mark(outer, nullptr), 0);
    EXPECT_EQ(v.value, 0);
    EXPECT_EQ(UNDO_QJ_delete_to_mark(outer, nullptr), 0);
    EXPECT_EQ(hx::undo::logged_changes(), 0u);
}

TEST_F(UndoTest, ChangesNoMarkCanReachAreForgotten) {
    LoggedValue v;
    v.set(1);  // no mark: final at once
    EXPECT_EQ(v.forgotten, 1);
    int m = UNDO_QJ_set_mark(UNDO_QJ_invisible, "M");
    v.set(2);
    // While M exists the second change can still be undone, so it is held and the count stays at
    // 1.
    EXPECT_EQ(v.forgotten, 1);
    UNDO_QJ_delete_mark(m, nullptr);
    // Deleting the only mark makes the change final: its forget callback runs and the value stays
    // 2.
    EXPECT_EQ(v.forgotten, 2);
    EXPECT_EQ(v.value, 2);
}

TEST_F(UndoTest, UnknownMarkAnswersAnErrorCode) {
    EXPECT_EQ(UNDO_QJ_undo_to_mark(999, nullptr), UNDO_QJ_ERR_NO_MARK);
    EXPECT_EQ(UNDO_QJ_delete_to_mark(999, nullptr), UNDO_QJ_ERR_NO_MARK);
    // The start value -1 shows that a failed query leaves its output argument alone.
    int visibility = -1;
    EXPECT_EQ(UNDO_QJ_ask_mark_visibility(999, nullptr, &visibility), UNDO_QJ_ERR_NO_MARK);
    EXPECT_EQ(visibility, -1);
}

TEST_F(UndoTest, FixtureCatchesAnInvisibleMarkLeftBehind) {
    int m = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Forgotten");
    // The balance is asked for while the mark still exists, so the leftover comes back as text to
    // examine; the mark is deleted afterwards.
    auto problems = hx::check_balance();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("1 invisible mark(s) left"), std::string::npos);
    UNDO_QJ_delete_mark(m, nullptr);
}

TEST_F(UndoTest, VisibleMarkMayStayUnlessTheTestSaysOtherwise) {
    UNDO_QJ_set_mark(UNDO_QJ_visible, "Reverse Normal");
    EXPECT_TRUE(hx::check_balance().empty());
    // Without a stated count one visible mark passes. Once two are stated, the single mark is a
    // mismatch and gives one problem; the last call states the true number.
    hx::undo::expect_marks_left(0, 2);
    EXPECT_EQ(hx::check_balance().size(), 1u);
    hx::undo::expect_marks_left(0, 1);
}

TEST_F(UndoTest, FeatureMarksOfTheFeatureLibrary) {
    LoggedValue v;
    int mark = 0;
    ASSERT_EQ(CMERR_set_temp_undo_mark(&mark, "Edit Sweep"), 0);
    v.set(4);
    // Takes the mark by address: the change to 4 goes back to 0, and the caller's variable is
    // cleared to 0 with it.
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, "Edit Sweep"), 0);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(v.value, 0);
    int visible = CMERR_set_undo_mark("Chamfer");
    EXPECT_NE(visible, 0);
    EXPECT_TRUE(journal().contains_fields("mark.set", {std::to_string(visible), "Chamfer", "visible"}));
    hx::undo::expect_marks_left(0, 1);
}

// A mark the host refuses to undo to or to delete stays; that is the host's
// doing, so the balance leaves it out. A mark the command never asked to
// delete is still its own leftover.
TEST_F(UndoTest, MarkTheHostRefusedToTakeBackIsNotTheCommandsLeftover) {
    // function names the host call that is programmed to refuse, which need not be the one
    // take_back calls: the last case reaches UNDO_QJ_undo_to_mark through
    // CMERR_undo_and_delete_mark. thrown chooses whether the code 7 arrives as an exception or as
    // the return value.
    struct Case {
        const char* function;
        bool thrown;
        int (*take_back)(int mark);
    };
    const Case cases[] = {
        {"UNDO_QJ_delete_mark", false, [](int m) { return UNDO_QJ_delete_mark(m, nullptr); }},
        {"UNDO_QJ_delete_mark", true, [](int m) { return UNDO_QJ_delete_mark(m, nullptr); }},
        {"UNDO_QJ_undo_to_mark", true, [](int m) { return UNDO_QJ_undo_to_mark(m, nullptr); }},
        {"UNDO_QJ_undo_to_mark", true,
         [](int m) {
             int mark = m;
             return CMERR_undo_and_delete_mark(&mark, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + (c.thrown ? " thrown" : " answered"));
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Refused");
        if (c.thrown) {
            hx::program(c.function).throws(7);
            EXPECT_THROW(c.take_back(mark), Norvik::Error::Exception);
        } else {
            hx::program(c.function).returns(7);
            EXPECT_EQ(c.take_back(mark), 7);
        }
        // The mark is still there, yet the balance is empty, because the attempt to take it back
        // was made and refused.
        EXPECT_EQ(hx::undo::marks().size(), 1u);
        EXPECT_TRUE(hx::check_balance().empty());
        // Clears the refused mark between rounds; otherwise the next round would find two marks
        // where it expects one.
        hx::reset_host();
    }
    UNDO_QJ_set_mark(UNDO_QJ_invisible, "Never taken back");
    EXPECT_EQ(hx::check_balance().size(), 1u);
    hx::reset_host();
}

TEST_F(UndoTest, ProgrammedMarkFailureReachesTheCaller) {
    hx::program("UNDO_QJ_set_mark").returns(0);
    // The programmed 0 reaches the caller in place of a mark number, and no mark is made behind
    // it.
    EXPECT_EQ(UNDO_QJ_set_mark(UNDO_QJ_visible, "X"), 0);
    EXPECT_TRUE(hx::undo::marks().empty());
}

}  // namespace
