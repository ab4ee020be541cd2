// Four Point Surface: the corners a user places and the prompts of the ones
// refused, the sheet's pole rows whichever way round the corners go, Delete
// Last Point, Apply with too few corners, and the rubber band drawn only
// through segments of some length.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "earlier_release/freeform/surf4p_ui.h"
#include "hxeval/bsurf.h"
#include "hxcore/error.h"
#include "hxmessages/messages.h"
#include "hxuihelp/rdebug.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Places corners through the command's entry points and checks the corner count, the prompt, the
// surface poles and the features the host journals. One data record carries the state of a test:
// it is initialized in SetUp, each accepted corner is added to it, Delete Last Point takes one
// off, and a successful Apply empties it. A refused corner leaves the earlier ones in place and
// changes the prompt. SURF4P_UI_make_surface and SURF4P_UI_collinear are also called directly,
// without that record.
class FourPointTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        SURF4P_UI_init_data(&data);
    }
    // The command ends while the host is still up, so the base class comes last. A test that has
    // already ended the command gets a second end here, which must do no harm.
    void TearDown() override {
        SURF4P_UI_end_command(&data);
        HostTest::TearDown();
    }
    void place(double x, double y, double z = 0) {
        const double p[3] = {x, y, z};
        SURF4P_UI_place_corner(&data, p);
    }
    // Sheets made: the body features the host journaled.
    int brep_features() {
        // The count covers the journal since it was last cleared, not the features now in the
        // part.
        int n = 0;
        for (const hx::JournalEntry& e : journal().entries())
            if (e.kind == hx::EntryKind::event && e.name == "feature.created" && e.has_leading_fields({"BREP"})) ++n;
        return n;
    }
    FixturePart part{"sheet"};
    SURF4P_UI_data_t data{};
};

struct RefusedCorner {
    // The name becomes part of the test's name, so it may hold only letters, digits and
    // underscores, and must not repeat in the list.
    const char* name;
    std::vector<std::array<double, 3>> corners;
    int kept;  // corners left after the last one
    const char* prompt;
};

class FourPointRefusalTest : public FourPointTest, public ::testing::WithParamInterface<RefusedCorner> {};

TEST_P(FourPointRefusalTest, RefusedCornerIsAskedForAgain) {
    // Only the state after the last corner is checked; the kept count also shows whether an
    // earlier one was refused.
    for (const auto& c : GetParam().corners) place(c[0], c[1], c[2]);
    EXPECT_EQ(SURF4P_UI_corner_count(&data), GetParam().kept);
    EXPECT_EQ(hx::messages::prompt_text(), GetParam().prompt);
}

// A third corner back on the first is reported as collinear, not as the same point. The fourth is
// tested against more than its neighbours: (5,0,0) lies on the line through corners 1 and 2, and
// (20,20,0) on the one through corners 1 and 3. A second corner only 0.1 away is accepted.
INSTANTIATE_TEST_SUITE_P(
    Corners, FourPointRefusalTest,
    ::testing::Values(
        RefusedCorner{"coincident_second", {{0, 0, 0}, {0, 0, 0}}, 1, "2 points are the same, Respecify Corner #2"},
        RefusedCorner{"collinear_third", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 2,
                      "3 collinear points found, Respecify Corner #3"},
        RefusedCorner{"third_back_on_first", {{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, 2,
                      "3 collinear points found, Respecify Corner #3"},
        RefusedCorner{"fourth_on_first_edge", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 0, 0}}, 3,
                      "3 collinear points found, Respecify Corner #4"},
        RefusedCorner{"fourth_on_diagonal", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 20, 0}}, 3,
                      "3 collinear points found, Respecify Corner #4"},
        RefusedCorner{"four_kept", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 4,
                      "Apply or use MB2 to Create Surface"},
        RefusedCorner{"second_kept", {{0, 0, 0}, {0.1, 0, 0}}, 2, "Specify Surface Corner #3:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FourPointCollinear, ToleranceBelowTheSmallestIsTheSystemOne) {
    // c lies 1e-9 off the line through a and b and passes with tolerance 0, which shows that 0 is
    // not used as it stands; d lies 1 off and fails.
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {2, 1e-9, 0}, d[3] = {2, 1, 0};
    EXPECT_TRUE(SURF4P_UI_collinear(a, b, c, 0));
    EXPECT_FALSE(SURF4P_UI_collinear(a, b, d, 0));
    EXPECT_TRUE(SURF4P_UI_collinear(a, a, d, 1e-6));  // a zero-length side
}

// Placed either way round, the sheet's rows are (P0, P1) and (P3, P2).
TEST_F(FourPointTest, PoleRowsFollowThePlacingOrder) {
    const double ccw[4][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const double cw[4][3] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    // The braced list turns both arrays into pointers to rows of three doubles, the form the
    // surface routine takes.
    for (const auto* corners : {ccw, cw}) {
        BSURF_DATA* s = SURF4P_UI_make_surface(corners);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->order_u, 2);
        EXPECT_EQ(s->order_v, 2);
        EXPECT_EQ(s->n_poles_u, 2);
        EXPECT_EQ(s->n_poles_v, 2);
        // Pole 2 is the fourth corner and pole 3 the third. For ccw these are (0,10,0) and
        // (10,10,0), so both rows run in the same direction; plain placing order would cross the
        // sheet over itself.
        const int expected[4] = {0, 1, 3, 2};
        for (int k = 0; k < 4; ++k) {
            // A pole takes four doubles, its three coordinates and then a weight of 1, hence the
            // step of 4.
            const double* pole = s->poles + 4 * k;
            for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(pole[i], corners[expected[k]][i]) << "pole " << k;
            EXPECT_DOUBLE_EQ(pole[3], 1.0);
        }
        // Order 2 with 2 poles needs 2 + 2 = 4 knots: 0, 0, 1, 1, a single linear span in each
        // direction.
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(s->knots_u[i], i < 2 ? 0.0 : 1.0);
            EXPECT_DOUBLE_EQ(s->knots_v[i], i < 2 ? 0.0 : 1.0);
        }
        ev4350(s);
    }
    // The first three points share one line, so no surface is made and there is nothing to
    // release.
    const double flat[4][3] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {0, 10, 0}};
    EXPECT_EQ(SURF4P_UI_make_surface(flat), nullptr);
}

TEST_F(FourPointTest, DeleteLastPointStepsBackToTheFirstCorner) {
    place(0, 0);
    place(10, 0);
    SURF4P_UI_delete_last_point(&data);
    EXPECT_EQ(SURF4P_UI_corner_count(&data), 1);
    EXPECT_EQ(hx::messages::prompt_text(), "Specify Surface Corner #2:");
    SURF4P_UI_delete_last_point(&data);
    EXPECT_EQ(SURF4P_UI_corner_count(&data), 0);
    EXPECT_EQ(hx::messages::prompt_text(), "Specify Surface Corner #1:");
    // After two deletions the next corner must go into slot 0 again, over the old (0,0,0).
    place(5, 5);
    EXPECT_EQ(SURF4P_UI_corner_count(&data), 1);
    EXPECT_DOUBLE_EQ(data.corners[0][0], 5.0);
}

TEST_F(FourPointTest, ApplyMakesOneSheetOnlyWithFourCorners) {
    place(0, 0);
    place(10, 0);
    place(10, 10);
    // With three corners Apply makes nothing and clears nothing, so the corner placed next still
    // completes the four.
    SURF4P_UI_apply(&data);
    EXPECT_EQ(brep_features(), 0);
    EXPECT_EQ(SURF4P_UI_corner_count(&data), 3);  // the corners stay for the fourth
    place(0, 10);
    SURF4P_UI_apply(&data);
    EXPECT_EQ(brep_features(), 1);
    EXPECT_EQ(SURF4P_UI_corner_count(&data), 0);
    EXPECT_EQ(data.surface, nullptr);
    EXPECT_EQ(hx::messages::prompt_text(), "Specify Surface Corner #1:");
    skip_balance_check("undo marks");  // the sheet's "4 Point Surface" stays
}

// Ending the command with four corners placed drops them.
TEST_F(FourPointTest, EndingWithFourCornersMakesNoSheet) {
    place(0, 0);
    place(10, 0);
    place(10, 10);
    place(0, 10);
    // No Apply comes before this, so a sheet in the journal could only come from ending the
    // command.
    SURF4P_UI_end_command(&data);
    EXPECT_EQ(brep_features(), 0);
    EXPECT_EQ(data.state, -3);
    EXPECT_EQ(data.rubber_label, 0);
}

TEST_F(FourPointTest, RubberBandLeavesOutPointsOnTheLastCorner) {
    place(0, 0);
    const double same[3] = {0, 0, 0};
    // The cursor sits on the corner just placed, so the segment has length zero and no label is
    // stored; 5 units away there is one.
    SURF4P_UI_move_to(&data, same);
    EXPECT_EQ(data.rubber_label, 0);
    const double away[3] = {5, 0, 0};
    SURF4P_UI_move_to(&data, away);
    EXPECT_NE(data.rubber_label, 0);
}

}  // namespace

namespace {

// The "SURF4P__" trace goes to the system log only at a checking level
// above 0 with the flag set.
TEST_F(FourPointTest, TraceOnlyAtACheckingLevelWithTheFlag) {
    hx::set_debug_flag("SURF4P__", 1);
    // The checking level is a global, so it is saved here and put back after the loop along with
    // the debug flag.
    const int level = MACH__checking_level;
    struct Cases {
        int level;
        bool traced;
    };
    for (const Cases c : {Cases{0, false}, Cases{1, true}}) {
        // Without the clear, entries of one pass would still be found in the next.
        journal().clear();
        MACH__checking_level = c.level;
        place(0, 0);
        // Deleting the corner leaves none, so the second pass can place (0,0) again without a
        // refusal for coincident points.
        SURF4P_UI_delete_last_point(&data);
        EXPECT_EQ(journal().contains("syslog", "SURF4P_validate_selected_data"), c.traced) << "level " << c.level;
    }
    MACH__checking_level = level;
    hx::set_debug_flag("SURF4P__", 0);
}

}  // namespace
