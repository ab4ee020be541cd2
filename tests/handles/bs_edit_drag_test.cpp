// The drag dialog's per-move undo marks, micro positioning, line drag and
// constraint rules, against the host's undo service.
#include "handles/bs_edit_drag.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "handles/bs_edit.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_view.h"
#include "hxsteps/srf_animate.h"
#include "hxeval/bsurf.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_edit.h"
#include "standin/scripted_user.h"
#include "hxcore/error.h"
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
    // The undo comes first because it needs the mark to exist, and deleting the mark is a separate
    // call. A failed ASSERT leaves this helper only, so the calling test still runs on with the
    // failure recorded.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    ASSERT_EQ(UNDO_QJ_delete_to_mark(mark, nullptr), 0);
}

// Follows one numbering through add, undo and publish. Three moves take the numbers 1 to 3, one
// undo brings the count to 2, and the next move is number 3 again under a new mark id.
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
        EXPECT_NE(set[k].args().find(name), std::string::npos) << set[k].args();
    }
    for (int id : ids) {
        int visibility = -1;
        ASSERT_EQ(UNDO_QJ_ask_mark_visibility(id, nullptr, &visibility), 0);
        EXPECT_EQ(visibility, UNDO_QJ_invisible);
    }

    // Stepping back takes two calls here: host_undo works on the host's marks, and undone() lowers
    // the count that MoveMarks keeps. With the first alone, the next mark would be named with 4
    // instead of 3.
    host_undo(ids[2]);
    marks.undone();
    EXPECT_EQ(marks.moves(), 2);
    EXPECT_EQ(marks.next_name(), "Move Pole-3");
    const int again = marks.add_move();
    ASSERT_NE(again, 0);
        EXPECT_TRUE(hx::journal().named("mark.set").back().args().find("Move Pole-3") != std::string::npos);

    marks.publish();
    // The list leaves out ids[2], since host_undo deleted that mark, and uses the replacement
    // instead. Publishing makes the held marks visible and also ends the series, so the count
    // falls to zero.
    for (int id : {ids[0], ids[1], again}) {
        int visibility = -1;
        ASSERT_EQ(UNDO_QJ_ask_mark_visibility(id, nullptr, &visibility), 0);
        EXPECT_EQ(visibility, UNDO_QJ_visible) << id;
    }
    EXPECT_EQ(marks.moves(), 0);
}

TEST_F(MoveMarksTest, AMarkTheHostRefusesIsNotCountedAsAMove) {
    MoveMarks marks;
    // A mark id of 0 means that no mark was set. The count must stay at 0 then, otherwise the
    // first real mark would carry the number 2 and a later undo would look for a mark that does
    // not exist.
    hx::program_next("UNDO_QJ_set_mark").returns(0);
    EXPECT_EQ(marks.add_move(), 0);
    EXPECT_EQ(marks.moves(), 0);
    EXPECT_EQ(marks.next_name(), "Move Pole-1");
    // Undo with nothing held changes nothing.
    marks.undone();
    EXPECT_EQ(marks.moves(), 0);
}

// The factor is 0.1 divided by ten once per step, so choice 2 gives 0.001. Values just outside 0
// to 3 on both sides, -1 and 4, fall back to 0.1.
TEST(MicroFactor, ChoicesDivideByTenEachAndUnknownChoicesKeepTheCoarsest) {
    const struct {
        int choice;
        double factor;
    } cases[] = {{0, 0.1}, {1, 0.01}, {2, 0.001}, {3, 0.0001}, {-1, 0.1}, {4, 0.1}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(micro_factor(c.choice), c.factor) << c.choice;
}

// The selection matters only together with ON_TANGENT_PLANE: a row, column or array gets
// ALONG_NORMAL in its place. The last two cases show that the other constraints pass through
// unchanged.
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
    // The first motion after a press only fixes the reference, here 0.7, so the next one gives 0.9
    // - 0.7 = 0.2. The 0.1 handed to press() has no effect while its first argument is false.
    EXPECT_DOUBLE_EQ(drag.motion(0.7).value(), 0.0);  // grabbed far from the pole: no jump
    EXPECT_DOUBLE_EQ(drag.motion(0.9).value(), 0.2);  // then it follows the cursor's travel
    const double p[3] = {1, 2, 3}, q[3] = {1, 2, 5};
    double at[3];
    // The parameter is a fraction of the way from p to q, not a length. The two points lie 2 apart
    // in Z, so 0.2 gives 3 + 0.2 * 2 = 3.4.
    point_on_line(p, q, drag.last(), at);
    EXPECT_DOUBLE_EQ(at[2], 3.4);
}

TEST(LineDrag, MicroPositioningFollowsAtTheFactorAndAGrabAgainContinuesWherethePoleStopped) {
    LineDrag drag;
    drag.press(true, micro_factor(0));
    EXPECT_DOUBLE_EQ(drag.motion(0.5).value(), 0.0);
    EXPECT_NEAR(drag.motion(1.5).value(), 0.1, 1e-12);  // one unit of cursor travel, a tenth of it for the pole
    // Released; grabbed again without Ctrl somewhere else on the line.
    drag.press(false, micro_factor(0));
    // A new press takes a new reference but keeps the parameter reached so far. The reference
    // becomes -3.0 while the pole stays at 0.1, and one unit of travel at full rate then gives 0.1
    // + 1.0 = 1.1.
    EXPECT_NEAR(drag.motion(-3.0).value(), 0.1, 1e-12);
    EXPECT_NEAR(drag.motion(-2.0).value(), 1.1, 1e-12);
}

TEST(LineDrag, AParameterTheHostRejectsIsIgnoredAndTheDragContinuesFromTheLastGoodOne) {
    LineDrag drag;
    drag.press(false, 0.1);
    ASSERT_DOUBLE_EQ(drag.motion(0.0).value(), 0.0);
    ASSERT_DOUBLE_EQ(drag.motion(1.0).value(), 1.0);
    EXPECT_FALSE(drag.motion(5e6).has_value());  // far beyond the line: refused
    EXPECT_DOUBLE_EQ(drag.last(), 1.0);
    // A refused motion may change neither the last parameter nor the reference. The result is
    // therefore still measured from the 0.0 of the first motion: 1.5 - 0.0 = 1.5.
    EXPECT_DOUBLE_EQ(drag.motion(1.5).value(), 1.5);
}

// press() alone carries the parameter on, which is right for grabbing the same pole again. For
// another pole reset() has to come before it, or the motion at 5.0 would answer 2.0 instead of
// 0.0.
TEST(LineDrag, ASecondPoleStartsFromItsOwnPositionNotTheFirstPolesOffset) {
    LineDrag drag;
    drag.press(false, 0.1);
    drag.motion(0.0);
    drag.motion(2.0);
    ASSERT_DOUBLE_EQ(drag.last(), 2.0);
    drag.reset();  // the edit dialog opens on the next pole
    drag.press(false, 0.1);
    EXPECT_DOUBLE_EQ(drag.motion(5.0).value(), 0.0);
    EXPECT_DOUBLE_EQ(drag.motion(5.5).value(), 0.5);
}

}  // namespace

// ---- the command as the designer drives it ----

namespace {

constexpr tag_t kFace = 9102;
constexpr int kApplyItem = 10;  // the edit dialog's own "Apply" button

// Runs the whole command against one bound face. A test first queues the user's steps, then calls
// run(), which plays them through the dialogs in that order; the checks read the poles and the
// host journal afterwards. In these tests run() gives 3 when the selection dialog ends with OK and
// 2 after a Cancel.
class DragMovePoleTest : public HostTest {
protected:
    // A flat grid of 4 x 4 poles at (i, j, slope * i): the plane z = slope * x.
    void make_face(double slope = 0) {
        std::vector<double> poles;
        // The first index runs fastest, so pole (i, j) is entry j * 4 + i, with four numbers per
        // pole and a weight of 1. With slope 0.5, pole (2, 1) lies at (2, 1, 1). Swapping the
        // loops would exchange rows and columns in the tests that move a whole row.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), slope * i, 1.0});
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(kFace, s));
        ev4350(s);
    }
    void TearDown() override {
        hx::geom::unbind_face_surface(kFace);
        HostTest::TearDown();
    }
    // Asks for the face's surface on each call, so a check made after an edit or an undo reads
    // what the face holds at that moment. A pointer from here should not be kept across an edit,
    // which can put another surface on the face.
    const double* pole(int i, int j) { return BSURF_pole(hx::geom::face_surface(kFace), i, j); }
    // The work view looks along +Y: screen (x, y) shows model (x, z), so a
    // drag along Z is seen in full.
    static void look_from_front() {
        hx::view::ViewSetup front;
        // Each row gives one screen axis in model coordinates: right is X, up is Z and depth is
        // -Y. Model point (5, 5, 3) appears at (5, 3), and a change in Y alone cannot be seen.
        const double rows[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
        std::copy(rows, rows + 9, front.matrix);
        ASSERT_TRUE(hx::view::set_work_view(front));
    }
    // Picks are screen positions and, seen from the front, the pole rows lie
    // one behind the other: the user picks a pole from the top, then drags
    // it seen from the front.
    static void look_from_top() { ASSERT_TRUE(hx::view::set_work_view(hx::view::ViewSetup{})); }
    int run(bool* changed) {
        // The command takes the face and the hidden entity by address, so it gets local variables.
        // There is no hidden entity here; a test that needs one calls the command itself.
        tag_t face = kFace, hidden = NULL_TAG;
        int flag = 0;
        return bs_edit_move_pole_pt_new(&face, &hidden, &flag, BS_EDIT_POLES, changed);
    }
};

TEST_F(DragMovePoleTest, EveryAcceptedMoveHasItsOwnMarkMadeVisibleAtTheEnd) {
    make_face();
    bool changed = false;
    // The delta is typed once and is still in the dialog for the next two poles, so their OK moves
    // them by 1 as well. Each edit dialog takes one OK, and the extra one at the end closes the
    // selection dialog.
    hx::user().position(1, 1, 0).set("DZC", "1").press("OK");
    hx::user().position(2, 2, 0).press("OK");
    hx::user().position(3, 3, 0).press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.0);
    EXPECT_DOUBLE_EQ(pole(2, 2)[2], 1.0);  // the typed delta stays; no offset of the first pole carried
    EXPECT_DOUBLE_EQ(pole(3, 3)[2], 1.0);
    const auto set = hx::journal().named("mark.set");
    ASSERT_EQ(set.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NE(set[k].args().find("Move Pole-" + std::to_string(k + 1)), std::string::npos) << set[k].args();
        EXPECT_NE(set[k].args().find("invisible"), std::string::npos) << set[k].args();
    }
    EXPECT_EQ(hx::journal().count("UNDO_QJ_set_mark_visibility"), 3u);
    // Undo to the second mark takes back the second and third moves only.
    const int second = std::stoi(set[1].args());
    // The mark's id stands at the front of its journal text, where std::stoi stops at the first
    // character that cannot belong to the number. A mark is set before its move, so going back to
    // the second one also takes back the move it is named for.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(second, nullptr), 0);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.0);
    EXPECT_DOUBLE_EQ(pole(2, 2)[2], 0.0);
    EXPECT_DOUBLE_EQ(pole(3, 3)[2], 0.0);
}

TEST_F(DragMovePoleTest, OnTangentPlaneIsBarredForAColumnAndAStoredChoiceBecomesAlongNormal) {
    make_face();
    bool changed = false;
    // Stores the tangent plane as the constraint while a single pole is selected, where it is
    // allowed. The next dialog opens for a column and has to replace that stored choice.
    hx::user().position(1, 1, 0).choose(0, {"On Tangent Plane"}).press("OK");
    hx::user().choose("Poles to Move", {"Entire Column (constant u)"}).position(2, 2, 0).inspect([] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.at(0).value, "1");  // Along Normal
        // The size is asserted first because the next lines index the list. A failed ASSERT inside
        // the lambda leaves the lambda only, and the script goes on to the Cancel.
        ASSERT_EQ(d.at(0).entry_sensitive.size(), 3u);
        EXPECT_TRUE(d.at(0).entry_sensitive[1]);
        EXPECT_FALSE(d.at(0).entry_sensitive[2]);
        EXPECT_FALSE(d.item("Move to a Point").sensitive);
        EXPECT_TRUE(d.item("Drag Along Tangent").sensitive);
    }).press("Cancel");
    EXPECT_EQ(run(&changed), 2);
}

TEST_F(DragMovePoleTest, TheSinglePoleDialogOffersEveryConstraintAndLocksUndo) {
    make_face();
    bool changed = false;
    hx::user().position(1, 1, 0).inspect([] {
        auto d = hx::dialog::current();
        for (bool on : d.at(0).entry_sensitive) EXPECT_TRUE(on);
        EXPECT_TRUE(d.item("Move to a Point").sensitive);
        EXPECT_FALSE(d.item("Drag Along Tangent").sensitive);  // rows and columns only
        EXPECT_FALSE(d.item("Keep Curvature").sensitive);      // the host does not allow it here
        EXPECT_TRUE(hx::undo::undo_button_locked());
        EXPECT_EQ(hx::messages::status_text(), "Use Ctrl+MB1 for micro positioning");
    }).press("Cancel");
    EXPECT_EQ(run(&changed), 2);
    EXPECT_FALSE(hx::undo::undo_button_locked());
    EXPECT_TRUE(hx::journal().contains("SEL_set_defaults", "8194"));
}

TEST_F(DragMovePoleTest, ADeltaApplyLeavesOnlyTheDeltaControlsAndMicroPositioningOff) {
    make_face();
    bool changed = false;
    hx::user().position(1, 1, 0).set("DXC", "0.5").press(kApplyItem).inspect([] {
        auto d = hx::dialog::current();
        for (const char* off : {"Drag Along Tangent", "Keep Curvature", "Move to a Point", "Define Drag Vector",
                                "Micro Positioning"})
            EXPECT_FALSE(d.item(off).sensitive) << off;
        EXPECT_FALSE(d.at(0).sensitive);
        for (const char* on : {"DXC", "DYC", "DZC"}) EXPECT_TRUE(d.item(on).sensitive) << on;
        EXPECT_EQ(hx::messages::prompt_text(), "Apply new delta");
        EXPECT_EQ(hx::messages::status_text(), "");
    }).press(kApplyItem).press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    EXPECT_TRUE(changed);
    // The typed 0.5 stays in the field, so the second Apply adds it again: 1 + 0.5 + 0.5 = 2.0.
    // The OK that follows adds nothing, and both Applies share a single mark because they belong
    // to one edit dialog.
    EXPECT_DOUBLE_EQ(pole(1, 1)[0], 2.0);  // two Applies of 0.5
    EXPECT_EQ(hx::journal().count("mark.set"), 1u);
}

TEST_F(DragMovePoleTest, TheMicroPositioningChoiceIsKeptForTheNextCommand) {
    make_face();
    bool changed = false;
    // The choice outlives the command even though the dialog is cancelled. The second run sees it
    // as entry 2, the index for which micro_factor gives 0.001.
    hx::user().position(1, 1, 0).choose("Micro Positioning", {"0.001"}).press("Cancel");
    EXPECT_EQ(run(&changed), 2);
    hx::user().position(1, 1, 0).inspect([] { EXPECT_EQ(hx::dialog::current().item("Micro Positioning").value, "2"); })
        .press("Cancel");
    EXPECT_EQ(run(&changed), 2);
}

TEST_F(DragMovePoleTest, AFaceThatCannotBeLoadedIsRefusedWithTheMessage) {
    // Starts as true so that the check below proves the command wrote false. No face is made in
    // this test, so loading fails before a mark is set, and the queued answer closes the message.
    bool changed = true;
    hx::user().answer(1);
    EXPECT_EQ(run(&changed), 2);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(hx::journal().contains("message", "Could not edit surface"));
    EXPECT_EQ(hx::journal().count("mark.set"), 0u);
}

// A drag of the picked pole: press, motions and release at model points.
void drag_pole(std::vector<hx::GesturePoint> path, int modifier = 0) {
    // The path is taken by value so that its points can be flagged as model positions without
    // touching the caller's list. The drag joins the same queue as the dialog steps, so it must be
    // called between the steps it belongs to.
    for (auto& p : path) p.model = true;
    hx::drag(kFace, std::move(path), modifier);
}

TEST_F(DragMovePoleTest, TheFirstPressDoesNotJumpAndThePoleFollowsAlongTheDragVector) {
    make_face();
    bool changed = false;
    // The view changes are queued as inspect steps because they have to happen while the command
    // runs, one before the pick and one before the drag. Called directly, both would take effect
    // before run() and the pick would be made in the front view.
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{5, 5, 2}, {5, 5, 3}, {5, 5, 3.5}});  // grabbed far from the pole
    hx::user().press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(pole(1, 1)[0], 1.0);
    EXPECT_DOUBLE_EQ(pole(1, 1)[1], 1.0);
    // The travel counts from the press at Z 2 to the release at 3.5, which is 1.5. The pole starts
    // at 0 and ends at 1.5 rather than at the cursor, and X and Y keep their values although the
    // cursor is at 5.
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.5);
    EXPECT_EQ(hx::journal().count("mark.set"), 1u);
}

TEST_F(DragMovePoleTest, CtrlMovesAtTheMicroFactorAndAGrabAgainContinuesFromThere) {
    make_face();
    bool changed = false;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{1, 1, 0}, {1, 1, 1}}, 1);  // Ctrl held: a tenth
    drag_pole({{9, 9, 7}, {9, 9, 8}});     // without: full travel, from where the pole stopped
    hx::user().press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    EXPECT_NEAR(pole(1, 1)[2], 1.1, 1e-12);
}

TEST_F(DragMovePoleTest, ASecondPoleDragDoesNotCarryTheFirstPolesOffset) {
    make_face();
    bool changed = false;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{1, 1, 0}, {1, 1, 2}});
    // OK commits the first pole and returns to the selection dialog, where the top view is needed
    // again for the next pick. The second drag travels from 5 to 6, so its pole must end at 1;
    // with the first pole's 2 carried along it would end at 3.
    hx::user().press("OK").inspect(look_from_top).position(2, 2, 0).inspect(look_from_front);
    drag_pole({{2, 2, 5}, {2, 2, 6}});
    hx::user().press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 2.0);
    EXPECT_DOUBLE_EQ(pole(2, 2)[2], 1.0);
    EXPECT_EQ(hx::journal().count("mark.set"), 2u);
}

TEST_F(DragMovePoleTest, DragsAreIgnoredAfterATypedDeltaWasApplied) {
    make_face();
    bool changed = false;
    // The Apply moves the pole by 1 in X and ends dragging for this dialog. The drag after it
    // covers 5 units in Z, yet Z must still be 0 at the end.
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front).set("DXC", "1").press(kApplyItem);
    drag_pole({{2, 1, 0}, {2, 1, 5}});
    hx::user().press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    EXPECT_DOUBLE_EQ(pole(1, 1)[0], 2.0);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.0);
}

TEST_F(DragMovePoleTest, CancelDropsADrag) {
    make_face();
    bool changed = false;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{1, 1, 0}, {1, 1, 2}});
    // A single Cancel is enough: given in the edit dialog, it ends the whole command, so no step
    // is queued for the selection dialog.
    hx::user().press("Cancel");
    EXPECT_EQ(run(&changed), 2);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.0);
}


TEST_F(DragMovePoleTest, UndoInTheSelectionDialogStepsBackOneMoveAndTheNextMarkReusesItsNumber) {
    make_face();
    bool changed = false;
    hx::user().inspect([] { EXPECT_TRUE(hx::undo::undo_button_locked()); })  // no move yet: nothing to step back
        .position(1, 1, 0).set("DZC", "1").press("OK");
    hx::user().position(2, 2, 0).press("OK");
    hx::user().position(3, 3, 0).press("OK");
    // Three moves are held by now, so the button is free in the selection dialog, where the undo
    // is given. It takes back the third move and its mark together.
    hx::user().inspect([] { EXPECT_FALSE(hx::undo::undo_button_locked()); }).undo();
    hx::user().inspect([&] {
        EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.0);
        EXPECT_DOUBLE_EQ(pole(2, 2)[2], 1.0);
        EXPECT_DOUBLE_EQ(pole(3, 3)[2], 0.0);  // the third move is taken back
        // The face is loaded again before the undone surface is shown.
        EXPECT_GT(hx::journal().last_named({"ANIMBB_instant_animation"}), hx::journal().last_named({"j4311"}));
    });
    hx::user().position(0, 3, 0).press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    EXPECT_DOUBLE_EQ(pole(3, 3)[2], 0.0);
    EXPECT_DOUBLE_EQ(pole(0, 3)[2], 1.0);
    const auto set = hx::journal().named("mark.set");
    ASSERT_EQ(set.size(), 4u);
    // This is the fourth mark set but the third still held, since the undo freed number 3. The
    // typed delta of 1 is still in force, which is why pole (0, 3) ends at 1 without new input.
    EXPECT_EQ(set[3].fields.at(1), "Move Pole-3");
    EXPECT_EQ(hx::journal().count("ANIMBB_instant_animation"), 5u);  // four edits and the undo
    EXPECT_FALSE(hx::undo::undo_button_locked());
}

TEST_F(DragMovePoleTest, TheUndoButtonIsLockedInsideTheEditDialogAndPutBackAfterwards) {
    make_face();
    // The lock is taken before the command starts, to show that the command restores the state it
    // found instead of simply unlocking. In between, the button is free in the selection dialog
    // once a move exists and locked in the edit dialog. The test gives back its own lock at the
    // end.
    ASSERT_FALSE(lock_undo_button());  // the designer's session has it locked already
    bool changed = false;
    hx::user().position(1, 1, 0).set("DZC", "1").press("OK");
    hx::user().inspect([] { EXPECT_FALSE(hx::undo::undo_button_locked()); }).position(2, 2, 0).inspect([] {
        EXPECT_TRUE(hx::undo::undo_button_locked());
    }).press("Cancel");
    EXPECT_EQ(run(&changed), 2);
    EXPECT_TRUE(hx::undo::undo_button_locked());
    unlock_undo_button();
}

TEST_F(DragMovePoleTest, TheDragAlongTheNormalMovesThePoleAlongTheSurfaceNormal) {
    const struct {
        const char* name;
        bool degenerate;  // the host finds no normal: the drag runs along X
        double expected[3];
    } cases[] = {
        {"plane z = x, normal (-1, 0, 1) / sqrt 2", false, {0.5, 1, 1.5}},
        {"no normal", true, {1.5, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand for each case, in addition to the framework's own call. make_face then
        // binds a fresh plane, so the second case does not begin with the pole the first one
        // moved. The case without a normal comes last because its programmed answer is set partway
        // through the loop.
        SetUp();
        make_face(1.0);
        if (c.degenerate) hx::program("bs_get_normal").returns(0);  // answers without writing a normal
        bool changed = false;
        hx::user().inspect(look_from_top).position(1, 1, 1).inspect(look_from_front).choose(0, {"Along Normal"});
        // On screen the normal runs up-left: half a unit left and up is 1/sqrt 2 along it.
        drag_pole(c.degenerate ? std::vector<hx::GesturePoint>{{1, 1, 1}, {1.5, 1, 1}}
                               : std::vector<hx::GesturePoint>{{1, 1, 1}, {0.75, 1, 1.25}, {0.5, 1, 1.5}});
        hx::user().press("OK").press("OK");
        EXPECT_EQ(run(&changed), 3);
        EXPECT_TRUE(changed);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(pole(1, 1)[k], c.expected[k], 1e-9) << k;
        EXPECT_DOUBLE_EQ(pole(2, 1)[2], 2.0);  // a neighbour stays
    }
}

TEST_F(DragMovePoleTest, DragAlongTangentKeepsARowInTheTangentPlane) {
    make_face(1.0);  // the plane z = x
    bool changed = false;
    hx::user().choose("Poles to Move", {"Entire Row (constant v)"}).inspect(look_from_top).position(1, 1, 1).inspect(look_from_front);
    // The drag vector is reduced to its part within the plane. For (0, 0, 1) and the normal (-1,
    // 0, 1) / sqrt 2, the part along the normal is (-0.5, 0, 0.5); taking it away leaves (0.5, 0,
    // 0.5).
    hx::user().set("Drag Along Tangent", "1").inspect([] {
        EXPECT_FALSE(hx::dialog::current().at(0).sensitive);  // the tangent decides the direction
    });
    // The defined vector (0, 0, 1) within the plane is (0.5, 0, 0.5): on screen up-right.
    drag_pole({{1, 1, 1}, {1.25, 1, 1.25}, {1.5, 1, 1.5}});
    hx::user().press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    // Every pole of the row gets the same shift of 0.5 in X and Z, so pole i goes from (i, 1, i)
    // to (i + 0.5, 1, i + 0.5) and Z still equals X. The row next to it must not move.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pole(i, 1)[0], i + 0.5, 1e-9) << i;
        EXPECT_NEAR(pole(i, 1)[2], pole(i, 1)[0], 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(pole(1, 2)[0], 1.0);
}

TEST_F(DragMovePoleTest, OnTheTangentPlaneThePoleStaysInThePlane) {
    make_face(0.5);  // the plane z = x / 2; the default view looks down Z
    bool changed = false;
    hx::user().position(2, 1, 1).choose(0, {"On Tangent Plane"});
    // Calls hx::drag directly because these are screen positions, not model points. The pole
    // follows in two directions at once, from (2, 1) to (3, 2), and its height comes from the
    // plane: 0.5 * 3 = 1.5.
    hx::drag(kFace, {{2, 1}, {2.5, 1.5}, {3, 2}});
    hx::user().press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    const double* p = pole(2, 1);
    EXPECT_NEAR(p[0], 3.0, 1e-9);
    EXPECT_NEAR(p[1], 2.0, 1e-9);
    EXPECT_NEAR(p[2], 0.5 * p[0], 1e-9);
}

TEST_F(DragMovePoleTest, AFailedSurfaceReplacementIsReportedAndLeavesTheFaceUnchanged) {
    make_face();
    bool changed = true;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{1, 1, 0}, {1, 1, 2}});
    hx::user().press("OK").answer(1);
    // Fails the next surface replacement only, which is the one made by the edit dialog's OK. No
    // OK is queued for the selection dialog, because the failure ends the command as a Cancel
    // would.
    hx::program_next("qxresu").returns(1);
    EXPECT_EQ(run(&changed), 2);  // the commit turned OK into Cancel
    EXPECT_FALSE(changed);
    EXPECT_TRUE(hx::journal().contains("message", "Could not edit surface"));
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.0);
    EXPECT_TRUE(hx::animate::preview().entities.empty());
}

TEST_F(DragMovePoleTest, KeepCurvatureAfterADragCommitsItAndReopensOnTheSamePoleWithoutANewMark) {
    make_face();
    // Without this answer the Keep Curvature item is greyed out, as the single pole dialog test
    // shows. Switching it on commits the pending drag at once, so the later OK has nothing left to
    // replace and the count of replacements stays at 1.
    hx::program("BS_can_preserve_crvtr").returns(1);
    bool changed = false;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{1, 1, 0}, {1, 1, 1}});
    hx::user().set("Keep Curvature", "1").inspect([&] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.title, "Move Defining Pole");
        for (const char* off : {"DXC", "DYC", "DZC", "Move to a Point"}) EXPECT_FALSE(d.item(off).sensitive) << off;
        EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.0);  // committed
    });
    hx::user().press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.0);
    EXPECT_EQ(hx::journal().count("mark.set"), 1u);
    EXPECT_EQ(hx::journal().count("qxresu"), 1u);
}

TEST_F(DragMovePoleTest, ARowDraggedInTwoPressesMovesByTheWholeTravelOnce) {
    make_face();
    bool changed = false;
    hx::user().choose("Poles to Move", {"Entire Row (constant v)"}).inspect(look_from_top).position(1, 2, 0).inspect(look_from_front);
    // Each press travels 1, so the row must end at 2. The total is applied to the row's starting
    // position; adding the running totals of both drags would give 1 + 2 = 3.
    drag_pole({{1, 2, 0}, {1, 2, 1}});
    drag_pole({{3, 2, 5}, {3, 2, 6}});
    hx::user().press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(pole(i, 2)[2], 2.0, 1e-9) << i;
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.0);
}

TEST_F(DragMovePoleTest, TheVectorDialogsOkEndsTheEditDialogAndCommitsTheDrag) {
    make_face();
    bool changed = false;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{1, 1, 0}, {1, 1, 0.5}});
    // No OK is queued for the edit dialog. The vector dialog's result, programmed below as 2, ends
    // the edit dialog with a commit, and the OK queued here closes the selection dialog.
    hx::user().press("Define Drag Vector").press("OK");
    hx::program_next("b600").returns(2);
    EXPECT_EQ(run(&changed), 3);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.5);
    EXPECT_EQ(hx::journal().count("mark.set"), 1u);
}

TEST_F(DragMovePoleTest, AHostExceptionIsAnnotatedAndLeavesNothingRunning) {
    make_face();
    bool changed = false;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{1, 1, 0}, {1, 1, 0.5}});
    hx::user().press("OK");
    // The exception strikes during the commit and must reach the caller with its code and a
    // location added. The checks after the catch show that the clean-up still ran: the preview is
    // empty, the undo button is free and the mark was made visible.
    hx::program_next("qxresu").throws(9001);
    try {
        run(&changed);
        ADD_FAILURE() << "the host exception was swallowed";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 9001);
        EXPECT_NE(e.askLocations().find("bs_edit_new:803"), std::string::npos) << e.askLocations();
    }
    EXPECT_TRUE(hx::animate::preview().entities.empty());
    EXPECT_FALSE(hx::undo::undo_button_locked());
    EXPECT_EQ(hx::journal().count("UNDO_QJ_set_mark_visibility"), 1u);
}

// The label each call of `name` was drawn under ("" outside any label).
std::vector<std::string> labels_of(const std::string& name) {
    // Keeps a stack of the labels open at each point of the journal, so a call is credited to the
    // innermost one. An end without a begin is skipped, which keeps pop_back off an empty stack.
    std::vector<std::string> open, found;
    for (const auto& entry : hx::journal().entries()) {
        if (entry.name == "temp.begin") open.push_back(entry.args());
        else if (entry.name == "temp.end" && !open.empty()) open.pop_back();
        else if (entry.name == name) found.push_back(open.empty() ? "" : open.back());
    }
    return found;
}

TEST_F(DragMovePoleTest, ThePoleMarkersAreDrawnUnderTheirLabelWhichGoesAtTheEnd) {
    make_face();
    bool changed = false;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{1, 1, 0}, {1, 1, 1}});
    hx::user().press("OK").press("Cancel");
    EXPECT_EQ(run(&changed), 2);
    const auto labels = labels_of("j4311a");
    // The lower bound also keeps the loop below from passing on an empty list, where it would
    // check nothing.
    ASSERT_GE(labels.size(), 3u);  // selection, drag motion, selection again
    for (const auto& label : labels) EXPECT_EQ(label, "14");
    EXPECT_TRUE(hx::journal().contains_fields("temp.delete", {"14"}));
    // The Cancel falls in the selection dialog, after the edit dialog's OK had committed the move.
    // It ends the command with 2 but does not take that move back.
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.0);
}

TEST_F(DragMovePoleTest, AtTheEndOfADragTheEntityIsShownThenThePreviewEndsThenTheButtonReturns) {
    make_face();
    hx::program("es7034").out(2, 1);  // the hidden entity is usable: the drag hides it
    bool changed = false;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front);
    drag_pole({{1, 1, 0}, {1, 1, 1}});
    hx::user().press("OK").press("OK");
    // Calls the command directly because run() passes no hidden entity, and this test needs one to
    // be hidden and shown again.
    tag_t face = kFace, hidden = kFace;
    int flag = 0;
    EXPECT_EQ(bs_edit_move_pole_pt_new(&face, &hidden, &flag, BS_EDIT_POLES, &changed), 3);
    // Only the order counts, so other calls may lie between these. MB_set_availability appears
    // twice, once as the drag starts and once after the preview has ended.
    EXPECT_TRUE(hx::journal().has_subsequence({"gt314", "SRF_ANIMATE_begin_eid_with_res", "MB_set_availability",
                                               "gt315s", "SRF_ANIMATE_end_eid", "MB_set_availability"}));
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.0);
}

TEST_F(DragMovePoleTest, AKernelErrorOfAnEditIsToldAsCouldNotEditSurface) {
    const struct {
        const char* how;
        bool apply;  // else the edit dialog's OK edits the face
        int result;
    } cases[] = {{"Apply keeps the dialog", true, 2}, {"OK stops the command", false, 5}};
    make_face();
    // Set for the whole test, not just the next call, so the edit fails in both cases. As the face
    // is never changed, both cases can share it, while the journal is cleared each time so that an
    // earlier message cannot satisfy a later check.
    hx::program("j4319").returns(2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        hx::journal().clear();
        bool changed = false;
        hx::user().position(1, 1, 0).set("DZC", "1");
        if (c.apply) {
            hx::user().press(kApplyItem).answer(1).inspect([] {
                EXPECT_EQ(hx::dialog::current().title, "Move Defining Pole");
            }).press("Cancel");
        } else {
            hx::user().press("OK").answer(1);
        }
        EXPECT_EQ(run(&changed), c.result);
        EXPECT_TRUE(hx::journal().contains("message", "Could not edit surface"));
        EXPECT_FALSE(hx::journal().contains("qxerr"));
        EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.0);
    }
}

TEST_F(DragMovePoleTest, TheAnalysisDialogClosesAfterTheMarksAreMadeVisible) {
    make_face();
    bool changed = false;
    hx::user().position(1, 1, 0).set("DZC", "1").press("OK").press("OK");
    EXPECT_EQ(run(&changed), 3);
    // Fixes the closing order: the temporary markers go first, then the marks become visible, then
    // the analysis dialog ends, and the help context is dropped last.
    EXPECT_TRUE(hx::journal().has_subsequence(
        {"DSS_TEMP_delete_by_label", "UNDO_QJ_set_mark_visibility", "msao_ui_end_dlg", "HELP_pop_context"}));
}

}  // namespace
