// The classic move-pole command as the designer drives it.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "handles/bs_edit.h"
#include "hxdialog/git.h"
#include "hxdialog/mt_inspect.h"
#include "hxcore/file_root.h"
#include "hxdisplay/dss_view.h"
#include "hxsteps/srf_animate.h"
#include "hxeval/bsurf.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// The tag names no real entity. It is only the key under which make_face() binds a surface and the
// command looks it up, so no part or body is needed.
constexpr tag_t kFace = 9101;
constexpr int kApplyItem = 11;  // the edit dialog's own "Apply" button, not the navigation one

// Each test queues the whole dialogue on hx::user() first and starts the command last, because the
// command consumes the queued picks, typed values and button presses while it runs. Results are
// read back from the surface bound to kFace and from the journal.
class MovePoleTest : public HostTest {
protected:
    // A flat grid of n_u x n_v poles at (i, j, 0), optionally closed in u.
    void make_face(int n_u = 4, int n_v = 4, bool closed_u = false) {
        // Four doubles per pole (x, y, z, weight), with u running fastest: pole (i, j) starts at 4
        // * (j * n_u + i), so pole (1, 1) of the 4 x 4 grid starts at 20.
        std::vector<double> poles;
        for (int j = 0; j < n_v; ++j)
            for (int i = 0; i < n_u; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        // Order 4 means cubic, which needs at least four poles in each direction; smaller values
        // of n_u or n_v do not fit this helper.
        ASSERT_EQ(BSURF_create(n_u, n_v, 4, 4, nullptr, nullptr, poles.data(), false, false, &s), 0);
        // Only the flag changes. The poles still form an open, flat grid, which is enough to steer
        // the command into its handling of a closed surface.
        s->closed_u = closed_u;
        ASSERT_TRUE(hx::geom::bind_face_surface(kFace, s));
        // From here on the tests reach the surface through face_surface(kFace), never through s.
        ev4350(s);
    }
    void TearDown() override {
        // This runs for every test, including the one that binds no surface, and it comes before
        // the host itself is torn down.
        hx::geom::unbind_face_surface(kFace);
        HostTest::TearDown();
    }
    const double* pole(int i, int j) { return BSURF_pole(hx::geom::face_surface(kFace), i, j); }
    // Hands back the command's own result code. In these tests 3 follows a final OK, 2 a Cancel or
    // a face that cannot be edited, and 5 a failed delta edit.
    int run(int kind, bool* changed) {
        tag_t face = kFace, hidden = NULL_TAG;
        int flag = 0;
        return bs_edit_move_pole_pt(&face, &hidden, &flag, kind, changed);
    }
    std::string write_file(const std::string& text) {
        // The running test's name keeps the files of different tests apart. Two calls within one
        // test write the same path, so the later text replaces the earlier.
        std::string name = hx::files::root() + "/points_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the command opens the file.
        std::ofstream(name) << text;
        return name;
    }
};

// Each Apply adds the delta to where the pole is now: x goes 1, 2, 3. The OK after it must not add
// the delta again, or x would end at 4.
TEST_F(MovePoleTest, TwoAppliesOfOneDeltaMoveThePoleByTwiceTheDelta) {
    make_face();
    bool changed = false;
    hx::user().position(1, 1, 0).set("DXC", "1").press(kApplyItem).press(kApplyItem).press("OK").press("OK");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 3);
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(pole(1, 1)[0], 3.0);
    EXPECT_DOUBLE_EQ(pole(1, 1)[1], 1.0);
    EXPECT_DOUBLE_EQ(pole(2, 1)[0], 2.0);  // a neighbour stays
}

TEST_F(MovePoleTest, AfterADeltaApplyOnlyTheDeltaControlsStayUsable) {
    make_face();
    bool changed = false;
    hx::user().position(1, 1, 0).set("DZC", "0.5").press(kApplyItem).inspect([] {
        auto d = hx::dialog::current();
        EXPECT_FALSE(d.item("Move to a Point").sensitive);
        EXPECT_FALSE(d.item("Define Drag Vector").sensitive);
        EXPECT_FALSE(d.item("Drag").sensitive);
        EXPECT_FALSE(d.item("Distance").sensitive);
        EXPECT_TRUE(d.item("DXC").sensitive);
    }).press("Cancel");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 2);
    // Cancel ends the command with 2 but does not take back what Apply has already done: z keeps
    // the 0.5.
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.5);
}

// A row at constant v fixes j and runs over i. The pick at (2, 2) therefore selects poles (0..3,
// 2), and a single target point would make no sense for four poles.
TEST_F(MovePoleTest, RowSelectionForcesDeltaAndMovesTheWholeRow) {
    make_face();
    bool changed = false;
    hx::user().choose("Poles to Move", {"Entire Row (constant v)"}).position(2, 2, 0).inspect([] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.at(0).value, "0");  // Delta
        EXPECT_FALSE(d.item("Move to a Point").sensitive);
    }).set("DZC", "2").press("OK").press("OK");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 3);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(pole(i, 2)[2], 2.0) << i;
    // A pole of the neighbouring row shows that the edit stopped at row 2.
    EXPECT_DOUBLE_EQ(pole(0, 1)[2], 0.0);
}

// The method chosen for the first selection must not survive into a row selection, where only a
// delta is offered. Without the reset, the dialog would come up with Distance enabled and the
// delta fields greyed.
TEST_F(MovePoleTest, ARowSelectionForcesDeltaAfterDistanceAlongNormalWasChosen) {
    make_face();
    bool changed = false;
    hx::user().position(1, 1, 0).choose(0, {"Distance Along Normal"}).inspect([] {
        EXPECT_FALSE(hx::dialog::current().item("DXC").sensitive);
    }).press("Reselect Points");
    // The selection item is called "Points to Move" here because the command runs with
    // BS_EDIT_POINTS; with BS_EDIT_POLES the same item reads "Poles to Move".
    hx::user().choose("Points to Move", {"Entire Row (constant v)"}).position(1, 1, 0).inspect([] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.at(0).value, "0");  // Delta
        EXPECT_FALSE(d.at(0).sensitive);
        EXPECT_TRUE(d.item("DXC").sensitive);
        EXPECT_FALSE(d.item("Distance").sensitive);
    }).press("Cancel");
    EXPECT_EQ(run(BS_EDIT_POINTS, &changed), 2);
}

// Two corners fix a rectangle on an open surface. Around a closed direction they leave two
// possible stretches, so a third pick between them is needed to tell which one is meant.
TEST_F(MovePoleTest, ARectangularArrayAsksForTheInteriorPointOnlyOnAClosedSurface) {
    for (bool closed_u : {false, true}) {
        SCOPED_TRACE(closed_u);
        make_face(4, 4, closed_u);
        bool changed = false;
        hx::user().choose("Poles to Move", {"Rectangular Array"}).position(0, 0, 0).position(1, 1, 0);
        // The pick lies between the corners (0, 0) and (1, 1). It is queued only for the closed
        // pass, since on the open one it would be left over.
        if (closed_u) hx::user().position(0.4, 0.4, 0);
        hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().title, "Move Defining Pole"); }).press("Cancel");
        EXPECT_EQ(run(BS_EDIT_POLES, &changed), 2);
        EXPECT_EQ(journal().count("gt133"), closed_u ? 2u : 1u);
        // An empty queue proves that the command asked for exactly the picks supplied, the
        // interior one included.
        EXPECT_EQ(hx::user().pending(), 0u);
        // The gt133 count is per pass, so the journal must start empty for the next one.
        journal().clear();
    }
}

// The typed delta stays in the dialog for the second pole, but the movement already made does not:
// pole (2, 2) goes from 2 to 3, not to 4.
TEST_F(MovePoleTest, ASecondPoleDoesNotCarryTheFirstPolesOffset) {
    make_face();
    bool changed = false;
    hx::user().position(1, 1, 0).set("DXC", "1").press("OK");  // first pole moved by 1
    hx::user().position(2, 2, 0).press("OK").press("OK");      // second pole, same delta
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 3);
    EXPECT_DOUBLE_EQ(pole(1, 1)[0], 2.0);
    EXPECT_DOUBLE_EQ(pole(2, 2)[0], 3.0);
}

// There is no make_face() here, so the lookup of the surface fails before any dialog is opened.
// Starting changed at true shows that the command itself writes false.
TEST_F(MovePoleTest, AFaceWithoutASurfaceReportsTheKernelErrorAndCancels) {
    bool changed = true;
    tag_t face = kFace, hidden = NULL_TAG;
    int flag = 0;
    EXPECT_EQ(bs_edit_move_pole_pt(&face, &hidden, &flag, BS_EDIT_POLES, &changed), 2);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(hx::journal().contains("qxerr"));
    EXPECT_FALSE(hx::journal().contains("mtDialog"));
}

TEST_F(MovePoleTest, MoveToAPointPlacesTheSinglePole) {
    make_face();
    bool changed = false;
    // The first position picks the pole, the second gives its target.
    hx::user().position(3, 3, 0).press("Move to a Point").position(3, 3, 4).press("OK").press("OK");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 3);
    EXPECT_DOUBLE_EQ(pole(3, 3)[2], 4.0);
}

TEST_F(MovePoleTest, AFailedEditStopsTheCommand) {
    make_face();
    hx::program("j4319").returns(1);
    bool changed = true;
    // The answer dismisses the error message. No further button is queued because the command must
    // end by itself after the failure.
    hx::user().position(1, 1, 0).set("DXC", "1").press("OK").answer(1);
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 5);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(journal().contains("message", "Could not edit surface"));
}

TEST_F(MovePoleTest, PointsFileReplacesTheSurfaceWithLoweredDegree) {
    make_face();
    // 3 rows of 4 poles: the row-direction degree 3 is lowered to 2.
    std::string file = write_file("0 0 0\n1 0 0\n2 0 1\n3 0 0\n\n0 1 0\n1 1 1\n2 1 0\n3 1 0\n\n0 2 0\n1 2 0\n2 2 0\n3 2 5\n");
    bool changed = false;
    hx::user().press("Points From File").type({file}).press("OK");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 3);
    EXPECT_TRUE(changed);
    const BSURF_DATA* s = hx::geom::face_surface(kFace);
    EXPECT_EQ(s->n_poles_v, 3);
    // Order is degree plus one: three rows carry at most order 3, while the four points in a row
    // leave the u order at 4.
    EXPECT_EQ(s->order_v, 3);
    // The last point of the last row, (3, 2, 5), must land at pole (3, 2). Swapped directions
    // would show up here.
    EXPECT_DOUBLE_EQ(BSURF_pole(s, 3, 2)[2], 5.0);
    EXPECT_TRUE(journal().contains("PT_FILE_add_fname_obj_attr", "points_"));
    std::remove(file.c_str());
}

TEST_F(MovePoleTest, BadPointsFilesAreRefusedAndTheSurfaceKept) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"0 0 0\n1 0 0\n", "Not enough rows"},
        {"0 0 0\n\n0 1 0\n", "Not enough points in a row"},
        {"0 0 0\n1 0 0\n\n0 1 zero\n1 1 0\n", "is not a number"},
        {"0 0\n1 0 0\n\n0 1 0\n1 1 0\n", "3 or 4 numbers"},
        {"0 0 0\n1 0 0\n\n0 1 0\n1 1 0\n2 1 0\n", "Could not edit surface"},  // rows of unequal length
    };
    // The face is made once, outside the loop, because every refused file must leave it as it was.
    // The files have at most two rows, so a wrongly accepted one would change the count of 4.
    make_face();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string file = write_file(c.text);
        bool changed = true;
        // The answer closes the message. The dialog is then still open, so Cancel is needed to
        // leave the command.
        hx::user().press("Points From File").type({file}).answer(1).press("Cancel");
        EXPECT_EQ(run(BS_EDIT_POLES, &changed), 2);
        EXPECT_FALSE(changed);
        EXPECT_TRUE(journal().contains("message", c.message));
        EXPECT_EQ(hx::geom::face_surface(kFace)->n_poles_v, 4);
        journal().clear();
        std::remove(file.c_str());
    }
}

// Calls the check alone, which allows row counts no test could write to a file. The shortest row
// decides "not enough" and the longest "too many"; four rows of 536870900 points pass, and one
// point more per row is refused.
TEST(MovePoleCounts, DegreesAreLoweredAndLimitsChecked) {
    struct Case {
        int rows, min_points, max_points, closed_u, closed_v;
        const char* message;
        int order_u, order_v;
    } cases[] = {
        {3, 5, 5, 0, 0, nullptr, 4, 3},
        {5, 2, 2, 0, 0, nullptr, 2, 4},
        {1, 5, 5, 0, 0, "Not enough rows", 4, 4},
        {5, 1, 1, 0, 0, "Not enough points in a row", 4, 4},
        {2147483600, 5, 5, 0, 1, "Too many rows", 4, 4},
        {2147483597, 5, 5, 0, 0, nullptr, 4, 4},
        {4, 5, 2147483600 / 4 + 1, 0, 0, "Too many points in a row", 4, 4},
        {4, 5, 2147483600 / 4, 0, 0, nullptr, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        // The orders go in as wishes and come back lowered to the number of poles available, never
        // raised: 3 rows turn order_v 4 into 3, while 5 rows leave it at 4.
        int order_u = 4, order_v = 4;
        const char* message =
            brevel::bsedit::check_points_file(c.rows, c.min_points, c.max_points, c.closed_u, c.closed_v, &order_u, &order_v);
        EXPECT_STREQ(message, c.message);
        // The order columns of the refused cases are only fillers and are not compared.
        if (!c.message) {
            EXPECT_EQ(order_u, c.order_u);
            EXPECT_EQ(order_v, c.order_v);
        }
    }
}


// ---- the classic on-screen drag ----

// Looks along +Y: screen (x, y) shows model (x, z), so the default drag
// vector (0, 0, 1) is seen in full.
void look_from_front() {
    hx::view::ViewSetup front;
    // The rows are the view's right, up and towards-the-viewer axes in model coordinates: model
    // (5, 1, 2) appears at screen (5, 2) with depth -1.
    const double rows[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    std::copy(rows, rows + 9, front.matrix);
    ASSERT_TRUE(hx::view::set_work_view(front));
}

// Picks are screen positions and, seen from the front, the pole rows lie one
// behind the other: the user picks a pole from the top, then drags it seen
// from the front.
void look_from_top() { ASSERT_TRUE(hx::view::set_work_view(hx::view::ViewSetup{})); }

// Queues one press-move-release gesture for the running command to consume. The points are marked
// as model coordinates, so the paths in the tests can be read against the pole positions.
void drag_at(std::vector<hx::GesturePoint> path) {
    for (auto& p : path) p.model = true;
    hx::drag(kFace, std::move(path));
}

// Only travel along the drag vector counts. The first gesture rises from z 2 to 3 and lifts the
// pole by 1, though it starts at x = 5; the second goes up 2 and back, so the pole ends at 1
// again.
TEST_F(MovePoleTest, TheClassicDragDoesNotJumpAtTheGrabAndReturnsWhereItWasLeft) {
    make_face();
    bool changed = false;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front).press("Drag").inspect([] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.title, "Drag");
        EXPECT_EQ(d.items.size(), 1u);
    });
    drag_at({{5, 1, 2}, {5, 1, 3}});          // grabbed far from the pole: it follows the travel only
    drag_at({{0, 1, 0}, {0, 1, 2}, {0, 1, 0}});  // back to the grab: where the first drag left it
    hx::user().inspect([] {
        const auto& poles = hx::animate::preview().last_poles;
        ASSERT_EQ(poles.size(), 1u);
        // Index 22 is the z of pole (1, 1) in the previewed array: four doubles per pole, four
        // poles per row.
        EXPECT_DOUBLE_EQ(poles[0][4 * (1 * 4 + 1) + 2], 1.0);
    }).press("OK").press("OK");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 3);
    EXPECT_TRUE(changed);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.0);
    EXPECT_DOUBLE_EQ(pole(1, 1)[0], 1.0);
    EXPECT_TRUE(hx::journal().contains("qxresu"));
    EXPECT_EQ(hx::journal().count("gt_line_end"), 1u);
}

// The order keeps the face from vanishing between preview and result. MB_set_availability is
// listed twice because the last call has to come after the preview has ended.
TEST_F(MovePoleTest, AtTheEndOfAClassicDragTheFaceIsShownThenThePreviewEndsThenTheButtonReturns) {
    make_face();
    hx::program("es7034").out(2, 1);  // the hidden entity is usable: the drag hides it
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front).press("Drag");
    drag_at({{1, 1, 0}, {1, 1, 1}});
    hx::user().press("OK").press("OK");
    tag_t face = kFace, hidden = kFace;
    int flag = 0;
    bool changed = false;
    EXPECT_EQ(bs_edit_move_pole_pt(&face, &hidden, &flag, BS_EDIT_POLES, &changed), 3);
    EXPECT_TRUE(hx::journal().has_subsequence({"gt314", "SRF_ANIMATE_begin_eid", "gt_line_end",
                                               "MB_set_availability", "gt315s", "SRF_ANIMATE_end_eid",
                                               "MB_set_availability"}));
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 1.0);
}

// The drag vector is seen as a point here, so cursor travel has no component along it. The command
// must treat that as no movement, make no pole update, and still finish normally.
TEST_F(MovePoleTest, AClassicDragLineSeenEndOnIgnoresTheCursor) {
    make_face();  // the default view looks down Z, along the drag vector
    bool changed = false;
    hx::user().position(1, 1, 0).press("Drag");
    drag_at({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
    hx::user().press("OK").press("OK");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 3);
    EXPECT_EQ(hx::journal().count("bs_edit_update_pole_array"), 0u);
    for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(pole(1, 1)[k], k < 2 ? 1.0 : 0.0);
}

// The pole was dragged up by 2 in the preview only. Cancel drops that, so z is still 0 and the
// qxresu call seen after an accepted drag is absent.
TEST_F(MovePoleTest, CancellingTheClassicDragKeepsTheFaceAndEndsTheCommand) {
    make_face();
    bool changed = true;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front).press("Drag");
    drag_at({{1, 1, 0}, {1, 1, 2}});
    hx::user().press("Cancel");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 2);
    EXPECT_FALSE(changed);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.0);
    EXPECT_FALSE(hx::journal().contains("qxresu"));
}

TEST_F(MovePoleTest, AClassicDragTheKernelRefusesIsReportedAndTheFaceKept) {
    make_face();
    bool changed = true;
    hx::user().inspect(look_from_top).position(1, 1, 0).inspect(look_from_front).press("Drag");
    drag_at({{1, 1, 0}, {1, 1, 2}});
    hx::user().press("OK").answer(1);
    // The failure is set for the creation of the final surface, after the drag itself has worked.
    // The command then ends with 2, unlike the 5 of a failed delta edit.
    hx::program_next("BSRF_create_surf_with_pars").returns(1);
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 2);
    EXPECT_TRUE(hx::journal().contains("message", "Could not edit surface"));
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.0);
}

}  // namespace
