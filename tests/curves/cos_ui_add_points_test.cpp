// Create Curve of the curve-on-surface dialog: picks become defining points
// on the face, curves are made through them, and curve ends attach to other
// curves' ends.
#include <cmath>

#include "curves/cos_fixture.h"
#include "hxcore/error.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/face_trim.h"
#include "hxmodelgeom/cos_curve.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

using Norvik::COS_list;

namespace {

using CosAddPointsTest = CosTest;

// Holds the record that the library allocates for one curve for as long as a test block reads it.
// The destructor hands it back even when an ASSERT leaves the block early. Keep it as a local and
// do not copy it: two holders would free the same record.
struct CurveData {
    BCURVE_COS_data_t* d = nullptr;
    explicit CurveData(tag_t curve) { EXPECT_EQ(BCURVE_ask_cos_data_v18(curve, &d), 0); }
    ~CurveData() { BCURVE_free_cos_data_v18(d); }
};

// The fixture's face runs from 0 to 1 in u and v and is centred on the origin, so u = x + 0.5 and
// v = y + 0.5: the first row's (-0.3, 0.2) gives (0.2, 0.7). A pick outside is brought to the
// nearest edge, so x = 0.7, which would be u = 1.2, ends at u = 1.0.
TEST_F(CosAddPointsTest, APickBecomesAPointOfTheFaceByHowItWasFound) {
    const tag_t existing = hx::entity::create_point(part_->tag(), {0.1, -0.2, 0});
    struct Case {
        const char* what;
        double x, y;
        tag_t snapped;
        int type;
        double u, v;
    };
    const Case cases[] = {
        {"inside the face", -0.3, 0.2, NULL_TAG, JQ_INTERSECT_SIMPLE, 0.2, 0.7},
        {"beside the face: the nearest edge point", 0.7, 0.1, NULL_TAG, COS_PT_EDGE, 1.0, 0.6},
        {"below it, near another edge", -0.2, -0.9, NULL_TAG, COS_PT_EDGE, 0.3, 0.0},
        {"a point object snapped to", 0.4, 0.4, existing, COS_PT_EXISTING, 0.6, 0.3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Has to be set before each call, because the call consumes it: it is NULL_TAG again
        // afterwards, so a snap does not carry over to the next pick.
        dlg_.picked_point = k.snapped;
        COS_add_points(&dlg_, UIPOS_position_s{k.x, k.y, NULL_TAG});
        // New points go to the end of the list, so the one just placed is at length - 1.
        COS_list* p = entry(COS_LIST_REGION_PT, length(COS_LIST_REGION_PT) - 1);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->ask_region_pt_type(), k.type);
        EXPECT_NEAR(p->ask_uv()[0], k.u, 1e-9);
        EXPECT_NEAR(p->ask_uv()[1], k.v, 1e-9);
        // The position must agree with the stored (u,v), not with the cursor: the second row was
        // picked at x = 0.7 but lies at 1.0 - 0.5 = 0.5.
        EXPECT_NEAR(p->ask_position()[0], k.u - 0.5, 1e-9);
        if (k.snapped) {
            // A snapped point is used itself, not copied. Its own place (0.1, -0.2) gives (0.6,
            // 0.3), although the cursor was at (0.4, 0.4).
            EXPECT_EQ(p->ask_smart_pt_tag(), k.snapped);
        }
        EXPECT_EQ(dlg_.picked_point, NULL_TAG);
    }
    EXPECT_EQ(dlg_.points_placed, 4);
    EXPECT_TRUE(journal().contains("mark.set", "Add Curve on Surface"));
}

TEST_F(CosAddPointsTest, APickThatFindsNoFacePointAddsNothing) {
    pick(0.2, 0.2);
    // Without edges there is no nearest edge point to fall back on. With them, the pick at (2, 2)
    // would be moved onto the border as in the test above.
    hx::program("QX_face_ask_edges_sm").returns(0);  // a face without edges
    hx::user().answer(1);
    COS_add_points(&dlg_, UIPOS_position_s{2.0, 2.0, NULL_TAG});
    EXPECT_TRUE(journal().contains("message", "Pick point not on selected face"));
    // The point placed first is still there, so a refused pick costs the user nothing already
    // drawn.
    EXPECT_EQ(length(COS_LIST_REGION_PT), 1);
    EXPECT_EQ(dlg_.points_placed, 1);
}

TEST_F(CosAddPointsTest, PicksCloserThanFourDeviceUnitsAreOnePoint) {
    pick(0.30, 0.30);
    // The distance is sqrt(0.01² + 0.01²) = 0.014 in (u,v), and 100 device units go to one unit of
    // u or v in this view. That is under the limit of four, so the pick is dropped.
    pick(0.31, 0.31);  // 1.4 device units away
    pick(0.36, 0.30);  // 6 away
    ASSERT_EQ(length(COS_LIST_REGION_PT), 2);
    EXPECT_EQ(dlg_.points_placed, 2);
    // The second entry is the third pick, which shows that the close pick was left out and did not
    // replace its neighbour.
    EXPECT_NEAR(entry(COS_LIST_REGION_PT, 1)->ask_uv()[0], 0.36, 1e-9);
}

TEST_F(CosAddPointsTest, SingleSegmentsMakeACurvePerSecondPickEachStartingAtTheLastEnd) {
    // In this mode the second pick makes the curve by itself, with no call that completes it. It
    // must be set before the points are placed.
    dlg_.smooth_mode = 0;
    pick(0.1, 0.1);
    pick(0.4, 0.2);
    ASSERT_EQ(length(COS_LIST_SPLINE), 1);
    pick(0.7, 0.6);
    ASSERT_EQ(length(COS_LIST_SPLINE), 2);
    const COS_list* first = entry(COS_LIST_SPLINE, 0);
    const COS_list* second = entry(COS_LIST_SPLINE, 1);
    // Both curves hold the same point object, not two points at one place. That is what lets a
    // later drag of the joint move both.
    EXPECT_EQ(second->ask_start_tag(), first->ask_end_tag());
    EXPECT_EQ(second->ask_segment(), 1);
    CurveData data(second->ask_cos_tag());
    EXPECT_EQ(data.d->single_segment, 1);
    EXPECT_EQ(data.d->end_codes[0], 0);  // single segments are not attached
    // Feature points: two per segment, the shared one twice; four end entries.
    EXPECT_EQ(length(COS_LIST_FEATURE_RP), 4);
    EXPECT_EQ(length(COS_LIST_VISIBLE), 4);
    // The feature points are numbered through all curves: the first curve has 0 and 1, the second
    // 2 and 3. The joint is therefore listed as both 1 and 2.
    EXPECT_EQ(second->ask_start_pt(), 2);
    EXPECT_EQ(second->ask_end_pt(), 3);
    EXPECT_TRUE(COS_pt_is_shared_end(&dlg_, first->ask_end_tag()));
    EXPECT_FALSE(COS_pt_is_shared_end(&dlg_, first->ask_start_tag()));
    EXPECT_EQ(length(COS_LIST_REGION_PT), 1);  // the last end waits as the next start
}

// Three picks give three points when the curve is periodic, since the closing is implied. Without
// smoothing the curve stays open in its data and a fourth point repeats the first.
TEST_F(CosAddPointsTest, AClosedCurveIsPeriodicWithSmoothAndEndsOnACopyOfItsStartWithout) {
    struct Case {
        const char* what;
        int smooth;
        int periodic, n_points;
    };
    for (const Case& k : {Case{"smooth: periodic", 1, 1, 3}, Case{"not smooth: the start repeated", 0, 0, 4}}) {
        SCOPED_TRACE(k.what);
        COS_settings().closed_curve = 1;
        COS_settings().smooth = k.smooth;
        const tag_t c = curve({{0.2, 0.2}, {0.8, 0.2}, {0.5, 0.8}});
        ASSERT_NE(c, NULL_TAG);
        CurveData data(c);
        EXPECT_EQ(data.d->periodic, k.periodic);
        ASSERT_EQ(data.d->n_points, k.n_points);
        // Not smooth, points[3] equals points[0]. Periodic, points[2] is the third pick and must
        // differ from the start.
        EXPECT_EQ(data.d->points[k.n_points - 1] == data.d->points[0], k.smooth == 0);
    }
}

TEST_F(CosAddPointsTest, AClosedCurveNeedsThreePointsOrATrueTriangle) {
    pick(0.2, 0.2);
    pick(0.6, 0.2);
    struct Case {
        const char* what;
        int closed;
        double u, v;
        bool can;
    };
    const Case cases[] = {
        {"Closed Curve off", 0, 0.4, 0.6, false},
        {"a third point off the line", 1, 0.4, 0.6, true},
        {"on the line through the two", 1, 0.9, 0.2, false},
        {"on the first point", 1, 0.2, 0.2, false},
    };
    // The candidate is passed in and not placed, so each row is tested against the same two points
    // on the line v = 0.2.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        COS_settings().closed_curve = k.closed;
        const double uv[2] = {k.u, k.v};
        EXPECT_EQ(COS_can_create_closed_curve(&dlg_, uv) != 0, k.can);
    }
    pick(0.4, 0.6);
    // Closed Curve is still on from the last row. This is the position refused there, but with
    // three points placed that already form a triangle the candidate no longer matters.
    const double any[2] = {0.2, 0.2};
    EXPECT_TRUE(COS_can_create_closed_curve(&dlg_, any));
}

TEST_F(CosAddPointsTest, TooFewPointsOrAFailedFitMakeNoCurve) {
    // One answer for each of the three messages below, queued before the calls that raise them.
    hx::user().answer(1).answer(1).answer(1);
    pick(0.2, 0.2);
    EXPECT_EQ(COS__create(&dlg_, true), NULL_TAG);
    EXPECT_TRUE(journal().contains("message", "Curve create requires at least two points"));
    pick(0.6, 0.6);
    COS_settings().closed_curve = 1;
    EXPECT_EQ(COS__create(&dlg_, true), NULL_TAG);
    EXPECT_TRUE(journal().contains("message", "Closed Curve create requires at least three points"));
    // A refusal for too few points keeps the points, so the user can go on picking. The failed fit
    // further down clears them instead.
    EXPECT_EQ(length(COS_LIST_REGION_PT), 2);

    COS_settings().closed_curve = 0;
    // Counted while the two points are still shown. Each has a handle and a marker, so the cleanup
    // has to remove 2 × 2 = 4 objects.
    const std::size_t displays = hx::display::objects().size();
    hx::program("BCURVE_create_cos_v18").throws(BCURVE_ERR_COS_FAILED);
    EXPECT_EQ(COS__create(&dlg_, true), NULL_TAG);
    EXPECT_TRUE(journal().contains("message", "Cannot compute curve on surface"));
    EXPECT_EQ(length(COS_LIST_REGION_PT), 0);
    EXPECT_EQ(length(COS_LIST_SPLINE), 0);
    EXPECT_EQ(length(COS_LIST_FEATURE_RP), 0);
    EXPECT_EQ(hx::display::objects().size(), displays - 4);  // the points' handles and markers
}

TEST_F(CosAddPointsTest, PickingAnotherCurvesEndFinishesTheCurveAttachedThere) {
    const tag_t first = curve({{0.1, 0.1}, {0.4, 0.5}, {0.8, 0.4}});
    ASSERT_NE(first, NULL_TAG);
    const tag_t end_point = entry(COS_LIST_SPLINE, 0)->ask_end_tag();
    // The visible entries hold a curve's start and then its end, so index 1 is the end marker of
    // the first curve.
    const tag_t end_marker = entry(COS_LIST_VISIBLE, 1)->ask_disp_point_tag();

    pick(0.2, 0.8);
    pick(0.5, 0.9);
    const UIPOS_position_s at_end = at(0.8, 0.4);
    // The gesture passes the marker under the cursor along with the position. Hitting a curve's
    // end adds the last point and also completes the curve, so no separate create call follows.
    COS_gesture_create(&dlg_, 1, &at_end, end_marker);

    ASSERT_EQ(length(COS_LIST_SPLINE), 2);
    const COS_list* second = entry(COS_LIST_SPLINE, 1);
    EXPECT_EQ(second->ask_end_tag(), end_point);
    // Index 0 of these pairs is the curve's start and index 1 its end. The code says that this end
    // sits at the other curve's end, and ask_ccurves names that curve.
    EXPECT_EQ(second->ask_cflags()[1], BCURVE_COS_END_AT_END);
    EXPECT_EQ(second->ask_ccurves()[1], first);
    EXPECT_TRUE(COS_pt_is_shared_end(&dlg_, end_point));
    EXPECT_EQ(length(COS_LIST_REGION_PT), 0);
    // Released again, the end is free.
    EXPECT_TRUE(COS_release_attached_curves(&dlg_, first, NULL_TAG, true));
    // Read from the curve itself after the release, to show that the curve was rebuilt without the
    // attachment. With nothing left to release, the next call returns false.
    CurveData data(second->ask_cos_tag());
    EXPECT_EQ(data.d->end_codes[1], 0);
    EXPECT_FALSE(COS_release_attached_curves(&dlg_, first, NULL_TAG, false));
}

TEST_F(CosAddPointsTest, AConstraintRebuildTheHostRefusesIsReportedAndPassedOn) {
    const tag_t c = curve({{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.2}});
    hx::program("BCURVE_edit_cos_v18").throws(BCURVE_ERR_COS_FAILED);
    hx::user().answer(1);
    const int codes[2] = {0, 0};
    const tag_t curves[2] = {NULL_TAG, NULL_TAG};
    // The user is told and the exception still goes on, so a caller has to expect it even though
    // the message has been shown.
    EXPECT_THROW(COS_set_curve_constraints(c, -1, NULL_TAG, -1, codes, curves, 2, true), Norvik::Error::Exception);
    EXPECT_TRUE(journal().contains("message", "Cannot set COS constraints."));
}

TEST_F(CosAddPointsTest, ACurveLeftWithOnePointLeavesEveryList) {
    curve({{0.1, 0.1}, {0.5, 0.5}});
    curve({{0.2, 0.8}, {0.6, 0.9}, {0.9, 0.7}});
    COS_list* first = entry(COS_LIST_SPLINE, 0);
    // The first curve has feature points 0 and 1, the second 2 to 4. Taking out 1 leaves the first
    // curve a single point, too few for a curve.
    COS_remove(&dlg_, COS_LIST_FEATURE_RP, 1);
    int count = 2, index = 0;
    logical removed = false;
    // The curve count and the index are both read and written. Removing the curve takes the count
    // from 2 to 1 and the index from 0 to -1, so that stepping it by one reaches 0, where the
    // second curve now stands.
    COS_update_curve_ends(&dlg_, first, &count, &index, &removed);
    EXPECT_TRUE(removed);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(index, -1);
    ASSERT_EQ(length(COS_LIST_SPLINE), 1);
    EXPECT_EQ(length(COS_LIST_VISIBLE), 2);
    // The second curve's points now start at 1: its entry follows them.
    COS_list* second = entry(COS_LIST_SPLINE, 0);
    // Set again because the call above left the index at -1.
    count = 1, index = 0;
    COS_update_curve_ends(&dlg_, second, &count, &index, &removed);
    // One point before this curve went away, so its range 2 to 4 becomes 1 to 3. The entry holds
    // the old numbers until this call corrects them.
    EXPECT_EQ(second->ask_start_pt(), 1);
    EXPECT_EQ(second->ask_end_pt(), 3);
}

}  // namespace
