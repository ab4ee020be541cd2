// Undo marks over the shared undo log. The object manager's and the model's
// own undo tests exercise real objects; here a plain value stands for state.
#include "hxfeature/cmerr.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "support/host_fixture.h"

namespace {

// A piece of host state that logs its changes as every stateful service does.
struct LoggedValue {
    int value = 0;
    int forgotten = 0;
    void set(int v) {
        int old = value;
        value = v;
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
    EXPECT_EQ(UNDO_QJ_undo_to_mark(inner, nullptr), 0);
    EXPECT_EQ(v.value, 1);
    EXPECT_TRUE(UNDO_QJ_ask_mark_exist(inner, nullptr));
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
    EXPECT_EQ(v.forgotten, 1);
    UNDO_QJ_delete_mark(m, nullptr);
    EXPECT_EQ(v.forgotten, 2);
    EXPECT_EQ(v.value, 2);
}

TEST_F(UndoTest, UnknownMarkAnswersAnErrorCode) {
    EXPECT_EQ(UNDO_QJ_undo_to_mark(999, nullptr), UNDO_QJ_ERR_NO_MARK);
    EXPECT_EQ(UNDO_QJ_delete_to_mark(999, nullptr), UNDO_QJ_ERR_NO_MARK);
    int visibility = -1;
    EXPECT_EQ(UNDO_QJ_ask_mark_visibility(999, nullptr, &visibility), UNDO_QJ_ERR_NO_MARK);
    EXPECT_EQ(visibility, -1);
}

TEST_F(UndoTest, FixtureCatchesAnInvisibleMarkLeftBehind) {
    int m = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Forgotten");
    auto problems = hx::check_balance();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("1 invisible mark(s) left"), std::string::npos);
    UNDO_QJ_delete_mark(m, nullptr);
}

TEST_F(UndoTest, VisibleMarkMayStayUnlessTheTestSaysOtherwise) {
    UNDO_QJ_set_mark(UNDO_QJ_visible, "Reverse Normal");
    EXPECT_TRUE(hx::check_balance().empty());
    hx::undo::expect_marks_left(0, 2);
    EXPECT_EQ(hx::check_balance().size(), 1u);
    hx::undo::expect_marks_left(0, 1);
}

TEST_F(UndoTest, FeatureMarksOfTheFeatureLibrary) {
    LoggedValue v;
    int mark = 0;
    ASSERT_EQ(CMERR_set_temp_undo_mark(&mark, "Edit Sweep"), 0);
    v.set(4);
    EXPECT_EQ(CMERR_undo_and_delete_mark(&mark, "Edit Sweep"), 0);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(v.value, 0);
    int visible = CMERR_set_undo_mark("Chamfer");
    EXPECT_NE(visible, 0);
    EXPECT_TRUE(journal().contains_fields("mark.set", {std::to_string(visible), "Chamfer", "visible"}));
    hx::undo::expect_marks_left(0, 1);
}

TEST_F(UndoTest, ProgrammedMarkFailureReachesTheCaller) {
    hx::program("UNDO_QJ_set_mark").returns(0);
    EXPECT_EQ(UNDO_QJ_set_mark(UNDO_QJ_visible, "X"), 0);
    EXPECT_TRUE(hx::undo::marks().empty());
}

}  // namespace
