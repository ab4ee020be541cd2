// The alignment-point loop: start positions as percentages, snapping to C0
// breaks of a B-curve, and the polylines drawn to the point.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "handles/bs_drag.h"
#include "hxdialog/mb.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_temp.h"
#include "hxeval/evcrv.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

constexpr tag_t kCurve = 6001;

class AlignLoopTest : public HostTest {
protected:
    // A quadratic B-curve along X from 0 to 4; with `c0_break` its knot at
    // 0.5 is doubled, so the curve is only C0 there.
    void bind(bool c0_break) {
        // Five poles of order 3 need eight knots in either case. A quadratic keeps a continuous
        // tangent at a simple knot, so the curve without the doubled knot has no break to snap to.
        // The doubled knot puts the curve on its middle pole, x = 2, at 50 percent.
        std::vector<double> knots = c0_break ? std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1}
                                             : std::vector<double>{0, 0, 0, 0.25, 0.75, 1, 1, 1};
        std::vector<double> poles;
        for (int i = 0; i < 5; ++i) poles.insert(poles.end(), {double(i), 0, 0, 1});
        BCURVE_DATA* c = nullptr;
        ASSERT_EQ(BCURVE_create(5, 3, knots.data(), poles.data(), false, &c), 0);
        hx::geom::bind_curve(kCurve, c);
        BCURVE_free(c);
    }
    // The drawings outlive the event loop, which lets the tests look at them afterwards, so they
    // have to be erased here before the host is torn down.
    void TearDown() override {
        hx::geom::unbind_curve(kCurve);
        DSS_TEMP_erase_temp_display(0);
        HostTest::TearDown();
    }
    // Drawings are gathered in label order and then drawing order; the tests count on this when
    // they take entry 0 as the fixed polyline and entry 1 as the moving one.
    std::vector<hx::temp::Drawing> drawings(const std::string& kind) {
        std::vector<hx::temp::Drawing> out;
        for (const auto& label : hx::temp::labels())
            for (const auto& d : label.drawings)
                if (d.kind == kind) out.push_back(d);
        return out;
    }
    double fixed[6] = {0, 1, 0, 1, 1, 0};
    double moving[9] = {5, 5, 5, 6, 6, 6, 7, 7, 7};
    double* polylines[2] = {fixed, moving};
};

// The outputs differ in how far the start is processed: out[2] is the plain percentage, out[1] is
// clamped to the curve, out[0] is clamped and snapped. A start of 15000 gives 150, 100 and 100; a
// start of 4992 near the break gives 49.92, 49.92 and 50.
struct StartCase {
    const char* name;
    bool c0_break;
    int start;
    double final_percent;  // out[0] after OK at once
    double start_percent;  // out[1]
    double kept;           // out[2]
};

// Starts of 0 and 1 name the curve's ends, while the larger ones are hundredths of a percent, so
// 2550 means 25.5.
TEST_F(AlignLoopTest, StartPositionsBecomePercentagesAndSnapToBreaks) {
    const StartCase cases[] = {
        {"end 1 is 100 %", false, 1, 100, 100, 100},
        {"end 0 is 0 %", false, 0, 0, 0, 0},
        {"hundredths of a percent", false, 2550, 25.5, 25.5, 25.5},
        {"beyond the end clamps", false, 15000, 100, 100, 150},
        {"near the C0 break snaps", true, 4992, 50, 49.92, 49.92},
        {"near a smooth knot does not", false, 4990, 49.9, 49.9, 49.9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case binds its curve to the same tag, so the new curve takes the place of the
        // previous one.
        bind(c.c0_break);
        double out[4] = {-1, -1, -1, -1};
        // Inspections and presses are queued before the loop starts and are played while its
        // dialog is open. The lock on undo and the disabled button are therefore seen from inside,
        // and their release is checked after the loop returns.
        hx::user().inspect([] {
            EXPECT_EQ(hx::dialog::current().title, "Percentage Control");
            EXPECT_TRUE(hx::undo::undo_button_locked());
            EXPECT_FALSE(hx::menubar::button(16391).available);
        });
        hx::user().press("OK");
        EXPECT_EQ(BS_DRAG9_event_loop(kCurve, c.start, out, 1, 2, 1, polylines), MT_OK_RESPONSE);
        EXPECT_NEAR(out[0], c.final_percent, 1e-9);
        EXPECT_NEAR(out[1], c.start_percent, 1e-9);
        EXPECT_NEAR(out[2], c.kept, 1e-9);
        EXPECT_NEAR(out[3], c.kept, 1e-9);
        EXPECT_FALSE(hx::undo::undo_button_locked());
        EXPECT_TRUE(hx::menubar::button(16391).available);
    }
}

TEST_F(AlignLoopTest, SliderMovesThePointAndSnapsItsValue) {
    bind(true);
    double out[4];
    hx::user().set(1, "49.95");
    // The queue runs in order, so this sees the dialog after 49.95 was entered and before 25
    // replaces it.
    hx::user().inspect([&] {
        // The snapped value is written back to the field, so the user sees 50 and not the 49.95
        // that was entered.
        EXPECT_EQ(hx::dialog::current().at(1).value, "50");
        auto lines = drawings("polyline");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].points, std::vector<double>(fixed, fixed + 6));
        // The moving polyline is drawn up to the moving point, which is on the curve at the break.
        EXPECT_EQ(lines[1].points, (std::vector<double>{5, 5, 5, 2, 0, 0}));
    });
    // 25 percent is far from the break, so it is kept as entered and becomes the final answer.
    hx::user().set(1, "25").press("OK");
    EXPECT_EQ(BS_DRAG9_event_loop(kCurve, 0, out, 1, 2, 1, polylines), MT_OK_RESPONSE);
    EXPECT_NEAR(out[0], 25, 1e-9);
    EXPECT_TRUE(drawings("markers").empty());
}

TEST_F(AlignLoopTest, MovingFirstPointDrawsAStubAndAMarker) {
    bind(false);
    double out[4];
    hx::user().press("Cancel");
    // The 0 before the polylines makes the first point the moving one; the slider test passes 1
    // for the second.
    EXPECT_EQ(BS_DRAG9_event_loop(kCurve, 0, out, 1, 2, 0, polylines), MT_CANCEL_RESPONSE);
    auto lines = drawings("polyline");
    ASSERT_EQ(lines.size(), 2u);
    // No earlier point leads to the first one, so a short stub starting at the moving point is
    // drawn in place of the line.
    EXPECT_EQ(lines[1].points, (std::vector<double>{0, 0, 0, 0.01, 0.01, 0.01}));
    auto markers = drawings("markers");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].points, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(markers[0].settings.at(0), 3) << "the legacy marker of kind 3";
    EXPECT_TRUE(journal().contains_fields("gt502", {"-1", "3"}));
}

// The skin's adjustable alignment pick passes no polylines: the point still
// follows the slider, as a marker alone.
TEST_F(AlignLoopTest, WithoutPolylinesOnlyTheMarkerShows) {
    bind(true);
    double out[4];
    // The slide passes through 10 on its way to 49.95, and only the last position counts for the
    // answer.
    hx::user().slide(1, {"10", "49.95"}).press("OK");
    EXPECT_EQ(BS_DRAG9_event_loop(kCurve, 0, out, 0, 0, 0, nullptr), MT_OK_RESPONSE);
    EXPECT_NEAR(out[0], 50, 1e-9) << "snapped to the break";
    EXPECT_TRUE(drawings("polyline").empty());
    auto markers = drawings("markers");
    ASSERT_FALSE(markers.empty());
    // The last marker is at the break, x = 2, so the marker follows the snapped value rather than
    // the raw 49.95.
    EXPECT_EQ(markers.back().points, (std::vector<double>{2, 0, 0}));
}

}  // namespace
