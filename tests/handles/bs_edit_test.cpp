// The classic move-pole command as the designer drives it.
#include <cstdio>
#include <fstream>
#include <string>

#include "handles/bs_edit.h"
#include "hxdialog/mt_inspect.h"
#include "hxeval/bsurf.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

constexpr tag_t kFace = 9101;
constexpr int kApplyItem = 11;  // the edit dialog's own "Apply" button, not the navigation one

class MovePoleTest : public HostTest {
protected:
    // A flat grid of n_u x n_v poles at (i, j, 0), optionally closed in u.
    void make_face(int n_u = 4, int n_v = 4, bool closed_u = false) {
        std::vector<double> poles;
        for (int j = 0; j < n_v; ++j)
            for (int i = 0; i < n_u; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(n_u, n_v, 4, 4, nullptr, nullptr, poles.data(), false, false, &s), 0);
        s->closed_u = closed_u;
        ASSERT_TRUE(hx::geom::bind_face_surface(kFace, s));
        ev4350(s);
    }
    void TearDown() override {
        hx::geom::unbind_face_surface(kFace);
        HostTest::TearDown();
    }
    const double* pole(int i, int j) { return BSURF_pole(hx::geom::face_surface(kFace), i, j); }
    int run(int kind, bool* changed) {
        tag_t face = kFace, hidden = NULL_TAG;
        int flag = 0;
        return bs_edit_move_pole_pt(&face, &hidden, &flag, kind, changed);
    }
    std::string write_file(const std::string& text) {
        std::string name = ::testing::TempDir() + "points_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
        std::ofstream(name) << text;
        return name;
    }
};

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
        EXPECT_FALSE(d.item("Distance").sensitive);
        EXPECT_TRUE(d.item("DXC").sensitive);
    }).press("Cancel");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 2);
    EXPECT_DOUBLE_EQ(pole(1, 1)[2], 0.5);
}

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
    EXPECT_DOUBLE_EQ(pole(0, 1)[2], 0.0);
}

TEST_F(MovePoleTest, ARectangularArrayAsksForTheInteriorPointOnlyOnAClosedSurface) {
    for (bool closed_u : {false, true}) {
        SCOPED_TRACE(closed_u);
        make_face(4, 4, closed_u);
        bool changed = false;
        hx::user().choose("Poles to Move", {"Rectangular Array"}).position(0, 0, 0).position(1, 1, 0);
        if (closed_u) hx::user().position(0.4, 0.4, 0);
        hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().title, "Move Defining Pole"); }).press("Cancel");
        EXPECT_EQ(run(BS_EDIT_POLES, &changed), 2);
        EXPECT_EQ(journal().count("gt133"), closed_u ? 2u : 1u);
        EXPECT_EQ(hx::user().pending(), 0u);
        journal().clear();
    }
}

TEST_F(MovePoleTest, ASecondPoleDoesNotCarryTheFirstPolesOffset) {
    make_face();
    bool changed = false;
    hx::user().position(1, 1, 0).set("DXC", "1").press("OK");  // first pole moved by 1
    hx::user().position(2, 2, 0).press("OK").press("OK");      // second pole, same delta
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 3);
    EXPECT_DOUBLE_EQ(pole(1, 1)[0], 2.0);
    EXPECT_DOUBLE_EQ(pole(2, 2)[0], 3.0);
}

TEST_F(MovePoleTest, MoveToAPointPlacesTheSinglePole) {
    make_face();
    bool changed = false;
    hx::user().position(3, 3, 0).press("Move to a Point").position(3, 3, 4).press("OK").press("OK");
    EXPECT_EQ(run(BS_EDIT_POLES, &changed), 3);
    EXPECT_DOUBLE_EQ(pole(3, 3)[2], 4.0);
}

TEST_F(MovePoleTest, AFailedEditStopsTheCommand) {
    make_face();
    hx::program("j4319").returns(1);
    bool changed = true;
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
    EXPECT_EQ(s->order_v, 3);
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
    make_face();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string file = write_file(c.text);
        bool changed = true;
        hx::user().press("Points From File").type({file}).answer(1).press("Cancel");
        EXPECT_EQ(run(BS_EDIT_POLES, &changed), 2);
        EXPECT_FALSE(changed);
        EXPECT_TRUE(journal().contains("message", c.message));
        EXPECT_EQ(hx::geom::face_surface(kFace)->n_poles_v, 4);
        journal().clear();
        std::remove(file.c_str());
    }
}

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
        int order_u = 4, order_v = 4;
        const char* message =
            brevel::bsedit::check_points_file(c.rows, c.min_points, c.max_points, c.closed_u, c.closed_v, &order_u, &order_v);
        EXPECT_STREQ(message, c.message);
        if (!c.message) {
            EXPECT_EQ(order_u, c.order_u);
            EXPECT_EQ(order_v, c.order_v);
        }
    }
}

}  // namespace
