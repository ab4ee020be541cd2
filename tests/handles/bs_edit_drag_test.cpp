// The drag dialog's per-move undo marks, micro positioning, line drag and
// constraint rules, against the host's undo service.
#include "handles/bs_edit_drag.h"

#include <string>

#include "hxmodel/bs_face_edit.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

using namespace brevel::bsedit;

class MoveMarksTest : public HostTest {};

// The host's Undo button inside the command: back to the newest mark, which
// then goes away.
void host_undo(int mark) {
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    ASSERT_EQ(UNDO_QJ_delete_to_mark(mark, nullptr), 0);
}

TEST_F(MoveMarksTest, EachMoveGetsItsOwnInvisibleNumberedMarkAndUndoReusesTheNumber) {
    MoveMarks marks;
    int ids[3];
    for (int& id : ids) {
        id = marks.add_move();
        ASSERT_NE(id, 0);
    }
    const auto set = hx::journal().named("mark.set");
    ASSERT_EQ(set.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const std::string name = "Move Pole-" + std::to_string(k + 1);
        EXPECT_NE(set[k].args.find(name), std::string::npos) << set[k].args;
    }
    for (int id : ids) {
        int visibility = -1;
        ASSERT_EQ(UNDO_QJ_ask_mark_visibility(id, nullptr, &visibility), 0);
        EXPECT_EQ(visibility, UNDO_QJ_invisible);
    }

    host_undo(ids[2]);
    marks.undone();
    EXPECT_EQ(marks.moves(), 2);
    EXPECT_EQ(marks.next_name(), "Move Pole-3");
    const int again = marks.add_move();
    ASSERT_NE(again, 0);
        EXPECT_TRUE(hx::journal().named("mark.set").back().args.find("Move Pole-3") != std::string::npos);

    marks.publish();
    for (int id : {ids[0], ids[1], again}) {
        int visibility = -1;
        ASSERT_EQ(UNDO_QJ_ask_mark_visibility(id, nullptr, &visibility), 0);
        EXPECT_EQ(visibility, UNDO_QJ_visible) << id;
    }
    EXPECT_EQ(marks.moves(), 0);
}

TEST_F(MoveMarksTest, AMarkTheHostRefusesIsNotCountedAsAMove) {
    MoveMarks marks;
    hx::program_next("UNDO_QJ_set_mark").returns(0);
    EXPECT_EQ(marks.add_move(), 0);
    EXPECT_EQ(marks.moves(), 0);
    EXPECT_EQ(marks.next_name(), "Move Pole-1");
    // Undo with nothing held changes nothing.
    marks.undone();
    EXPECT_EQ(marks.moves(), 0);
}

TEST(MicroFactor, ChoicesDivideByTenEachAndUnknownChoicesKeepTheCoarsest) {
    const struct {
        int choice;
        double factor;
    } cases[] = {{0, 0.1}, {1, 0.01}, {2, 0.001}, {3, 0.0001}, {-1, 0.1}, {4, 0.1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(micro_factor(c.choice), c.factor) << c.choice;
}

TEST(DragConstraint, OnTangentPlaneIsBarredForAllButSinglePoles) {
    const struct {
        int selection, constraint, expected;
    } cases[] = {
        {BS_EDIT_SINGLE, ON_TANGENT_PLANE, ON_TANGENT_PLANE},
        {BS_EDIT_ROW, ON_TANGENT_PLANE, ALONG_NORMAL},
        {BS_EDIT_COLUMN, ON_TANGENT_PLANE, ALONG_NORMAL},
        {BS_EDIT_ARRAY, ON_TANGENT_PLANE, ALONG_NORMAL},
        {BS_EDIT_COLUMN, ALONG_DEFINED_VECTOR, ALONG_DEFINED_VECTOR},
        {BS_EDIT_ROW, ALONG_NORMAL, ALONG_NORMAL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(constraint_for_selection(c.selection, c.constraint), c.expected)
            << "selection " << c.selection << " constraint " << c.constraint;
}

TEST(LineDrag, TheFirstMotionOfAPressDoesNotMoveThePole) {
    LineDrag drag;
    drag.press(false, 0.1);
    EXPECT_DOUBLE_EQ(drag.motion(0.7), 0.0);  // grabbed far from the pole: no jump
    EXPECT_DOUBLE_EQ(drag.motion(0.9), 0.2);  // then it follows the cursor's travel
    const double p[3] = {1, 2, 3}, q[3] = {1, 2, 5};
    double at[3];
    point_on_line(p, q, drag.last(), at);
    EXPECT_DOUBLE_EQ(at[2], 3.4);
}

TEST(LineDrag, MicroPositioningFollowsAtTheFactorAndAGrabAgainContinuesWherethePoleStopped) {
    LineDrag drag;
    drag.press(true, micro_factor(0));
    EXPECT_DOUBLE_EQ(drag.motion(0.5), 0.0);
    EXPECT_NEAR(drag.motion(1.5), 0.1, 1e-12);  // one unit of cursor travel, a tenth of it for the pole
    // Released; grabbed again without Ctrl somewhere else on the line.
    drag.press(false, micro_factor(0));
    EXPECT_NEAR(drag.motion(-3.0), 0.1, 1e-12);
    EXPECT_NEAR(drag.motion(-2.0), 1.1, 1e-12);
}

TEST(LineDrag, ASecondPoleStartsFromItsOwnPositionNotTheFirstPolesOffset) {
    LineDrag drag;
    drag.press(false, 0.1);
    drag.motion(0.0);
    drag.motion(2.0);
    ASSERT_DOUBLE_EQ(drag.last(), 2.0);
    drag.reset();  // the edit dialog opens on the next pole
    drag.press(false, 0.1);
    EXPECT_DOUBLE_EQ(drag.motion(5.0), 0.0);
    EXPECT_DOUBLE_EQ(drag.motion(5.5), 0.5);
}

}  // namespace
