// Adjacent Edges: which check points the report counts as deviations for
// each mode, the report dialog's entries, Create Points under one mark per
// pass, and the rollback of a pass that fails.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "analysis/devchk_ui.h"
#include "analysis/devchk_ui_internal.h"
#include "hxentity/entity.h"
#include "hxmessages/listing.h"
#include "hxmodel/devchk.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// What DEVCHK_ee_dialog returns. kCancel means the face dialog was cancelled before any report;
// once a report has opened, the tests expect kOk even when it ends with Cancel or a failure.
constexpr int kOk = -2, kCancel = -3;
// Item numbers in the report dialog. The length entry is item 10, but the scale that follows it is
// item 11, which is the number looked for in the journal.
constexpr int kDistanceMode = 1, kDistanceThreshold = 2, kAngleMode = 6, kAngleThreshold = 7, kLength = 10;

// Runs the Adjacent Edges command on programmed check points. A test gives the host its points,
// queues the face dialog's input and then the report dialog's, and calls DEVCHK_ee_dialog once to
// play it all; results are read from the listing, the journal and the part. Settings and report
// options outlast a run, so SetUp puts both back to their defaults.
class AdjacentEdgesTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("adjacent");
        faces = hx::entity::find(part->solid(3))->faces;
        DEVCHK__settings() = DEVCHK_ee_settings_t{};
        DEVCHK__report_options() = DEVCHK_ee_report_options_t{};
    }
    // Builds a point pair at (x, 0, 0) and (x, distance, 0). Both directions stay along the third
    // axis whatever the angle, so the angle is carried by its own field alone; x keeps created
    // points apart.
    static DEVCHK_ee_info_s check_point(double distance, double angle, double x = 0.0) {
        DEVCHK_ee_info_s p{};
        p.kind = 3;
        p.point1[0] = p.point2[0] = x;
        p.point2[1] = distance;
        p.direction1[2] = p.direction2[2] = 1.0;
        p.distance = distance;
        p.angle = angle;
        return p;
    }
    // The points belong to faces[0], the face that pick_faces selects first.
    void program(std::vector<DEVCHK_ee_info_s> points) { hx::devchk::program(faces[0], {41, 42}, NULL_TAG, std::move(points)); }
    // The user picks two faces and accepts the face dialog.
    void pick_faces() { hx::user().select({faces[0], faces[1]}).press("OK"); }
    // A missing label gives a text that is no number, so std::stod throws on it and the test fails
    // instead of reading a 0.
    static std::string listed(const char* label) {
        const std::string* v = hx::listing::value_of(label);
        return v ? *v : "(not listed)";
    }
    std::size_t points_in_part() { return hx::entity::entities_of(part->tag(), 2).size(); }

    std::optional<FixturePart> part;
    std::vector<tag_t> faces;
};

// Thresholds and expected counts are strings because they are typed into entries and compared with
// the text of the listing.
struct FlagCase {
    const char* what;
    std::vector<DEVCHK_ee_info_s> points;
    const char* distance_mode;
    const char* distance_threshold;
    const char* angle_mode;
    const char* angle_threshold;
    const char* distance_deviations;
    const char* angle_deviations;
    const char* deviation_points;
};

TEST_F(AdjacentEdgesTest, ReportFlagsCheckPointsByModeAndThreshold) {
    const auto p = [](double d, double a) { return check_point(d, a); };
    const FlagCase cases[] = {
        {"a distance equal to the threshold counts, an angle equal to it does not",
         {p(0.01, 0.5), p(0.009, 0.6)}, "All", "0.01", "All", "0.5", "1", "1", "2"},
        {"an angle of 360.0000000001 or more is no angle",
         {p(0.0, 360.0000000001), p(0.0, 400.0), p(0.0, 359.0)}, "All", "1", "All", "0.5", "0", "1", "1"},
        {"every point tied at the largest distance counts",
         {p(0.3, 0.0), p(0.1, 0.0), p(0.3, 0.0)}, "Maximum", "0.01", "All", "0.5", "2", "0", "2"},
        {"every point tied at the smallest angle counts",
         {p(0.0, 2.0), p(0.0, 1.0), p(0.0, 1.0)}, "All", "1", "Minimum", "0.5", "0", "2", "2"},
        {"a distance below -1e-10 is left out of the extremes",
         {p(-0.5, 1.0), p(0.2, 1.0)}, "Minimum", "0.01", "All", "5", "1", "0", "1"},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The values are looked up by label, so the previous case's lines must be gone first.
        listUIcleanText();
        DEVCHK__report_options() = DEVCHK_ee_report_options_t{};  // the modes stay from the last use otherwise
        program(c.points);
        pick_faces();
        hx::user()
            .press("Deviation Report")
            .press("Distance Deviations")
            .press("Angle Deviations")
            .set(kDistanceThreshold, c.distance_threshold)
            .set(kAngleThreshold, c.angle_threshold)
            .choose(kDistanceMode, {c.distance_mode})
            .choose(kAngleMode, {c.angle_mode})
            .press("Apply")
            .press("Cancel");
        EXPECT_EQ(DEVCHK_ee_dialog(), kOk);
        EXPECT_EQ(listed("Number of distance deviations = "), c.distance_deviations);
        EXPECT_EQ(listed("Number of angle deviations    = "), c.angle_deviations);
        EXPECT_EQ(listed("Number of deviation points    = "), c.deviation_points);
    }
}

// The minimum starts at 1e19 and only distances not below -1e-10 lower it; if all are skipped, it
// is listed as it stands, with average 0. With no points at all the minimum is 0 instead. The
// values 0.25 and 0.75 give minimum 0.25 and average 0.5.
TEST_F(AdjacentEdgesTest, SummaryOfNoCheckPointsIsZeroAndOfOnlyNegativeDistancesKeepsTheStartMinimum) {
    struct Case {
        const char* what;
        std::vector<DEVCHK_ee_info_s> points;
        double minimum_distance, average_distance;
    } cases[] = {
        {"no check points", {}, 0.0, 0.0},
        {"distances all below -1e-10", {check_point(-1.0, 2.0), check_point(-0.5, 2.0)}, 1e19, 0.0},
        {"two distances", {check_point(0.25, 2.0), check_point(0.75, 2.0)}, 0.25, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listUIcleanText();
        program(c.points);
        pick_faces();
        hx::user().press("Cancel");
        EXPECT_EQ(DEVCHK_ee_dialog(), kOk);
        EXPECT_DOUBLE_EQ(std::stod(listed("Minimum distance error")), c.minimum_distance);
        EXPECT_DOUBLE_EQ(std::stod(listed("Average distance error")), c.average_distance);
    }
}

TEST_F(AdjacentEdgesTest, NonPositiveEntriesAreReplacedAndShownBack) {
    struct Case {
        int item;
        const char* typed;
        // A pointer to member, so that one loop can check a different option for each case.
        double DEVCHK_ee_report_options_t::*field;
        double stored;
    } cases[] = {
        {kLength, "0", &DEVCHK_ee_report_options_t::length, 1.0},
        {kLength, "-3", &DEVCHK_ee_report_options_t::length, 1.0},
        {kDistanceThreshold, "-1", &DEVCHK_ee_report_options_t::distance_threshold, 0.0},
        {kAngleThreshold, "2", &DEVCHK_ee_report_options_t::angle_threshold, 2.0},
    };
    // Programmed once; each case runs the whole command again on the same point.
    program({check_point(0.1, 1.0)});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("item ") + std::to_string(c.item) + " typed " + c.typed);
        pick_faces();
        hx::user().set(c.item, c.typed).press("Cancel");
        EXPECT_EQ(DEVCHK_ee_dialog(), kOk);
        EXPECT_DOUBLE_EQ(DEVCHK__report_options().*(c.field), c.stored);
    }
    // The length's scale follows: value 1 between -5 and 5.
    bool length_scale_reset = false;
    // The journal holds the scale changes of all the cases, so one matching entry is enough. The
    // size test guards the read of f[4].
    for (const auto& e : journal().named("mtChangeScaleValueAndLimits")) {
        const auto& f = e.fields;
        if (f.size() >= 5 && f[1] == "11" && std::stod(f[2]) == 1.0 && std::stod(f[3]) == -5.0 && std::stod(f[4]) == 5.0)
            length_scale_reset = true;
    }
    EXPECT_TRUE(length_scale_reset);
}

TEST_F(AdjacentEdgesTest, FaceDialogRefusesBadSettingsAndKeepsItsFaces) {
    struct Case {
        const char* what;
        const char* item;
        const char* value;
        const char* message;
    } cases[] = {
        {"no check points", "Number of Points", "0", "Number of check points must be positive"},
        {"no common edge tolerance", "       Tolerance", "0", "Common Edge tolerance must be positive"},
    };
    program({check_point(0.1, 1.0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // OK is refused with a message, which the answer 1 dismisses, and the same face dialog
        // then takes the Cancel. That is why the result is kCancel and no edge comparison was
        // made.
        hx::user().set(c.item, c.value).select({faces[0], faces[1]}).press("OK").answer(1).press("Cancel");
        EXPECT_EQ(DEVCHK_ee_dialog(), kCancel);
        EXPECT_TRUE(journal().contains("message", c.message));
        EXPECT_FALSE(journal().contains("DEVCHK_edge_to_edge"));
        // Keeps a zero entered in this case from being what refuses the next one, which is meant
        // to fail on its own setting.
        DEVCHK__settings() = DEVCHK_ee_settings_t{};
    }
}

TEST_F(AdjacentEdgesTest, NoCommonEdgeIsShownAndTheFaceDialogStays) {
    // Nothing programmed for these faces: the host finds no common edge.
    hx::user().select({faces[1], faces[2]}).press("OK").answer(1).press("Cancel");
    EXPECT_EQ(DEVCHK_ee_dialog(), kCancel);
    EXPECT_TRUE(journal().contains("message", "No common edges found."));
    EXPECT_TRUE(journal().contains("message", "Check Common Edge Tolerance!!"));
    EXPECT_TRUE(journal().contains("UPDATE_do_update"));
}

TEST_F(AdjacentEdgesTest, ChordalMethodPassesNoNumberOfPoints) {
    program({check_point(0.1, 1.0)});
    // The method is set before pick_faces, because that helper ends by pressing OK.
    hx::user().choose(1, {"Chordal Deviation"}).set("Chordal Deviation", "0.25");
    pick_faces();
    hx::user().press("Cancel");
    EXPECT_EQ(DEVCHK_ee_dialog(), kOk);
    const auto calls = journal().named("DEVCHK_edge_to_edge");
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_GE(calls[0].fields.size(), 5u);
    // Field 3 is the number of points and field 4 the chordal deviation, so this method sends 0
    // and 0.25.
    EXPECT_EQ(calls[0].fields[3], "0");
    EXPECT_DOUBLE_EQ(std::stod(calls[0].fields[4]), 0.25);
}

// With a threshold of 0.1 the distances 0.5 and 0.7 deviate and 0.001 does not, so each press
// creates two points. Three presses over two passes make 3 * 2 = 6 points, but the two presses of
// the first pass share one mark, which leaves two marks.
TEST_F(AdjacentEdgesTest, CreatePointsPutsOnePassUnderOneMark) {
    program({check_point(0.5, 0.0, 1.0), check_point(0.001, 0.0, 2.0), check_point(0.7, 0.0, 3.0)});
    // First pass: twice Create Points, then OK back to the face dialog.
    pick_faces();
    hx::user().press("Distance Deviations").set(kDistanceThreshold, "0.1").press("Create Points").press("Create Points");
    hx::user().press("OK");
    // Second pass: once more, then Cancel ends the command.
    pick_faces();
    hx::user().press("Distance Deviations").set(kDistanceThreshold, "0.1").press("Create Points").press("Cancel");
    EXPECT_EQ(DEVCHK_ee_dialog(), kOk);
    EXPECT_EQ(points_in_part(), 6u);
    std::size_t marks = 0;
    // Filtered by name, so marks set under another name do not count.
    for (const auto& e : journal().named("mark.set"))
        if (e.text().find("Adjacent Surface Checker Points") != std::string::npos) ++marks;
    EXPECT_EQ(marks, 2u);
}

TEST_F(AdjacentEdgesTest, FailingLaterPassIsRolledBackToItsOwnMark) {
    program({check_point(0.5, 0.0, 1.0), check_point(0.6, 0.0, 2.0)});
    pick_faces();
    hx::user().press("Distance Deviations").set(kDistanceThreshold, "0.1").press("Create Points").press("OK");
    // The second pass fails while it creates its points.
    pick_faces();
    hx::user().press("Distance Deviations").set(kDistanceThreshold, "0.1");
    // The whole script is queued before the command starts, so arming the error directly would hit
    // the first pass. The inspect step delays it until the second report dialog is open, just
    // before its Create Points.
    hx::user().inspect([] { hx::program_next("DSS_REGEN_regen_object").throws(9); }).press("Create Points");
    // A failure in the report dialog ends the command.
    EXPECT_EQ(DEVCHK_ee_dialog(), kOk);
    // The two points of the first pass remain; had the rollback gone further than the second
    // pass's mark, they would be gone too.
    EXPECT_EQ(points_in_part(), 2u);
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark"));
}

// A mark of 0 means that none was set. The command then returns the error before opening a dialog,
// so no user input is queued.
TEST_F(AdjacentEdgesTest, NoMarkNoCommand) {
    hx::program("UNDO_QJ_set_mark").returns(0);
    EXPECT_EQ(DEVCHK_ee_dialog(), UNDO_QJ_ERR_NO_MARK);
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_TRUE(journal().contains("syslog", "Failed to set mark = code " + std::to_string(UNDO_QJ_ERR_NO_MARK)));
}

}  // namespace
