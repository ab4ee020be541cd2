// Surface through Points, from Poles and Foreign: the count limits of the
// point rows, the rows entered and checked, a host exception of the surface
// making (shown, or raised), and the foreign retrievals by label.
#include "sheet_editing/ui_feat_point_surfaces.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "classic_messages.h"
#include "hxcore/error.h"
#include "hxcore/wf.h"
#include "hxmodel/point_surface.h"
#include "hxmodel/qf_aims.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace brevel::sheet_editing;

// The commands collect rows of points and hand them to k43001, which the tests program to read the
// collected data or to fail.
class PointSurfacesTest : public HostTest {
protected:
    FixturePart part{"points"};

    // A row of `n` points along x at height y, ended with OK.
    static void row(int n, double y) {
        for (int i = 0; i < n; ++i) hx::user().position(i, y, 0);
        hx::user().answer(3);
    }
    // The query answers with an error when no undo mark exists, which is what a cancelled or
    // failed cycle should leave behind.
    static bool no_mark_left() {
        int mark = 0;
        return UNDO_QJ_ask_latest_mark(&mark) == UNDO_QJ_ERR_NO_MARK;
    }
};

// A single patch has fixed limits of 2 to 25. Otherwise the minimum is degree + 1, the most points
// per row is the total divided by the fewest rows, and rows are bounded by the total. Closing a
// direction lowers its total by one and by its degree. Files use a total of 2147483600,
// interactive input 2147483623.
TEST_F(PointSurfacesTest, CountLimitsFollowPatchTypeDegreesAndClosure) {
    const int open[2] = {0, 0}, rows_closed[2] = {1, 0}, columns_closed[2] = {0, 1};
    struct Case {
        const char* what;
        int patch, row_degree, column_degree;
        const int* closed;
        PointSource source;
        PointCountLimits expected;
    };
    // The expected values read fewest points, most points, fewest rows, most rows. For degree 3
    // closed along rows with column degree 1, the most points are (2147483622 - 3) / 2 =
    // 1073741809, rounded down.
    const Case cases[] = {
        {"single patch ignores degrees", kSinglePatch, 7, 9, open, PointSource::interactive, {2, 25, 2, 25}},
        {"single patch from a file", kSinglePatch, 3, 3, open, PointSource::file, {2, 25, 2, 25}},
        {"degree 3 by 3", kMultiplePatches, 3, 3, open, PointSource::interactive,
         {4, 2147483623 / 4, 4, 2147483623}},
        {"closed along rows", kMultiplePatches, 3, 1, rows_closed, PointSource::interactive,
         {4, (2147483622 - 3) / 2, 2, 2147483623}},
        {"closed along columns", kMultiplePatches, 2, 5, columns_closed, PointSource::interactive,
         {3, 2147483623 / 6, 6, 2147483622 - 5}},
        {"file, closed along columns", kMultiplePatches, 2, 5, columns_closed, PointSource::file,
         {3, 2147483600 / 6, 6, 2147483599 - 5}},
        {"file, closed along rows", kMultiplePatches, 4, 0, rows_closed, PointSource::file,
         {5, 2147483599 - 4, 1, 2147483600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PointCountLimits l = point_count_limits(c.patch, c.row_degree, c.column_degree, c.closed, c.source);
        EXPECT_EQ(l.min_points, c.expected.min_points);
        EXPECT_EQ(l.max_points, c.expected.max_points);
        EXPECT_EQ(l.min_rows, c.expected.min_rows);
        EXPECT_EQ(l.max_rows, c.expected.max_rows);
    }
}

// Several cases break more than one limit to show which is reported first: too many rows, too few
// rows, too many points, too few points. With 26 rows of 1 to 30 points, only the row count is
// named.
TEST_F(PointSurfacesTest, FileCountsAreCheckedInOrder) {
    const int open[2] = {0, 0};
    struct Case {
        int patch, rows, fewest, most;
        const char* message;  // null: accepted
    };
    const Case cases[] = {
        {kSinglePatch, 26, 1, 30, "Too many rows"},
        {kSinglePatch, 1, 1, 30, "Not enough rows for desired column degree"},
        {kSinglePatch, 2, 1, 26, "Too many points in a row"},
        {kSinglePatch, 2, 1, 25, "Not enough points for desired row degree"},
        {kSinglePatch, 25, 2, 25, nullptr},
        {kMultiplePatches, 3, 4, 4, "Not enough rows for desired column degree"},
        {kMultiplePatches, 4, 3, 4, "Not enough points for desired row degree"},
        {kMultiplePatches, 4, 4, 400, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "accepted");
        // An accepted case shows no message, so an answer queued for it would be left over for the
        // next one.
        if (c.message) hx::user().answer(1);
        journal().clear();
        EXPECT_EQ(check_point_rows(c.patch, 3, 3, open, c.rows, c.fewest, c.most), c.message == nullptr);
        if (c.message) {
            EXPECT_TRUE(message_shown(c.message));
        }
        EXPECT_EQ(journal().count("mtMessage"), c.message ? 1u : 0u);
    }
}

// The limit is 2147483623: 2147483600 takes 23 more points but not 24. In the last case a 32-bit
// sum would come out as -649, below the limit, which is why the total is a long long.
TEST_F(PointSurfacesTest, RunningTotalIsCheckedWithoutWrappingRound) {
    struct Case {
        long long total;
        int count;
        bool fits;
    };
    const Case cases[] = {
        {0, 25, true},
        {2147483600, 23, true},
        {2147483600, 24, false},
        {2147483000, INT_MAX, false},  // an int sum would wrap negative and pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(total_points_fit(c.total, c.count), c.fits);
    }
}

TEST_F(PointSurfacesTest, DegreeThreeNeedsFourPointsARowAndFourRows) {
    hx::user().press("OK");
    // Three points are one short of degree + 1, so the row is refused and contributes nothing to
    // the four rows that follow.
    row(3, 0);
    hx::user().answer(1);  // "Not enough points for desired row degree" acknowledged
    for (int r = 0; r < 4; ++r) row(4, r);
    hx::user().choose("All Points Specified").press("Cancel");
    // The command runs inside this initializer. The list is read while k43001 is being called, and
    // seen outlives that call because it belongs to the enclosing lambda.
    const std::vector<double> records = [&] {
        std::vector<double> seen;
        hx::program_next("k43001").does([&seen] {
            int list = 0;
            if (wf120("BSFILE", &list) == 0) seen = hx::worklist::records(list);
        });
        UI_FEAT_through_points_menu();
        return seen;
    }();
    EXPECT_TRUE(message_shown("Not enough points for desired row degree"));
    ASSERT_EQ(records.size(), 4u * (1 + 4 * 4)) << "four rows of four points, each with its count";
    EXPECT_EQ(records[0], 4);
    // Index 16 is the last value of the first row: one count, three points of four values, then
    // the fourth value of the fourth point. The next row's count follows at 17.
    EXPECT_EQ(records[1 + 4 * 3 + 3], 1.0) << "each point carries weight 1";
    EXPECT_EQ(journal().count("gt101"), 1u) << "the rows-completed menu only once the fourth row is in";
    EXPECT_TRUE(journal().contains("HELP_push_context", "\"DSN_fff_thru_points\""));
}

// Five rows are entered but four are handed over. Back at the still empty row 2 removes row 1,
// which is entered again before the other three; a kept row would give 85 values instead of 68.
TEST_F(PointSurfacesTest, BackInARowDropsTheLastRowAndAsksItAgain) {
    hx::user().press("OK");
    row(4, 0);
    hx::user().answer(1);  // Back at row 2: row 1 goes
    row(4, 0);
    for (int r = 1; r < 4; ++r) row(4, r);
    hx::user().choose("All Points Specified").press("Cancel");
    std::vector<double> seen;
    hx::program_next("k43001").does([&seen] {
        int list = 0;
        if (wf120("BSFILE", &list) == 0) seen = hx::worklist::records(list);
    });
    UI_FEAT_from_poles_menu();
    EXPECT_EQ(seen.size(), 4u * (1 + 4 * 4));
    EXPECT_TRUE(journal().contains("cue", "Choose method for row 1"));
}

TEST_F(PointSurfacesTest, BadDegreeAndBadFileCountsShowTheDialogAgain) {
    hx::user().set("Row Degree", "25").press("OK").answer(1);  // "Invalid degree"
    hx::user().set("Row Degree", "3").choose("Patch Type", {"Single"});
    // The reader delivers 26 rows of two points each, one row more than a single patch takes. The
    // file is turned down before any surface making, so k43001 is never called.
    hx::program_next("PT_FILE_get_pt_row").out(3, -2).out(4, 26).out(5, 2).out(6, 2);
    hx::user().press("Points from File").answer(1);  // "Too many rows"
    hx::user().press("Cancel");
    UI_FEAT_through_points_menu();
    EXPECT_TRUE(message_shown("Invalid degree"));
    EXPECT_TRUE(message_shown("Too many rows"));
    EXPECT_EQ(journal().count("k43001"), 0u);
    EXPECT_TRUE(no_mark_left());
}

// An exception with a real error code is shown in a dialog and the point dialog returns, so the
// first script ends with Cancel. Code 0 is passed on to the caller, so the second needs neither an
// acknowledgement nor a Cancel. Both ways the undo mark has to be gone.
TEST_F(PointSurfacesTest, AHostErrorOfTheMakingIsShownOrRaised) {
    hx::set_error_text(675999, "Surface fit failed");
    // Two rows of two points of a single patch, accepted at the menu.
    auto script = [] {
        hx::user().choose("Patch Type", {"Single"}).press("OK");
        row(2, 0);
        row(2, 1);
        hx::user().choose("All Points Specified");
    };
    script();
    hx::program_next("k43001").throws(675999);
    hx::user().answer(1);  // the error dialog
    hx::user().press("Cancel");
    UI_FEAT_through_points_menu();
    EXPECT_TRUE(journal().contains("mtErrorDialog", "\"Error\""));
    EXPECT_TRUE(message_shown("Unable to create surface."));
    EXPECT_TRUE(no_mark_left());

    journal().clear();
    script();
    hx::program_next("k43001").throws(0);
    EXPECT_THROW(UI_FEAT_through_points_menu(), Norvik::Error::Exception);
    EXPECT_FALSE(journal().contains("mtErrorDialog"));
    EXPECT_TRUE(no_mark_left()) << "the cycle's mark is undone on the way out";
}

TEST_F(PointSurfacesTest, ForeignRetrievalFailureNamesTheLabelAndAsksAgain) {
    // Just this label is known, so the first retrieval, of BRKT-1, fails.
    hx::qf_aims::add_label("PLATE-2");
    hx::user().choose("Plane").type({"BRKT-1"}).answer(1);  // the failure acknowledged
    hx::user().type({"PLATE-2"}).answer(1);                  // back to the type menu
    hx::user().choose("Body").answer(4);                     // the modelling options
    hx::user().answer(3);                                    // leaves them
    hx::user().answer(2);
    UI_FEAT_foreign_menu();
    EXPECT_TRUE(message_shown("Unable to retrieve plane - BRKT-1"));
    EXPECT_TRUE(journal().contains("QF_AIMS_create_surface", "\"PLATE-2\", 3"));
    EXPECT_TRUE(journal().contains("DSS_REGEN_regen_object"));
    // Three requests belong to the plane: BRKT-1, PLATE-2 and the one answered with Back. Two
    // belong to the body: one opens the modelling options, and the one after them ends the
    // command.
    EXPECT_EQ(journal().count("gt104"), 5u) << "after each retrieval the next label is asked";
}

// Nothing is scripted after the label, so the command has to end by itself without another
// question.
TEST_F(PointSurfacesTest, ForeignMenuEndsWithoutARegisteredInterface) {
    hx::qf_aims::set_registered(false);
    hx::user().choose("Coordinate System").type({"CS-1"});
    UI_FEAT_foreign_menu();
    EXPECT_FALSE(journal().contains("QF_AIMS_create_surface"));
}

}  // namespace
