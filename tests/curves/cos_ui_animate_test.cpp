// Edit Points of the curve-on-surface dialog: dragging a handle moves every
// selected and locked point by the same (U,V) step, never off the face, and
// a free end dragged onto a curve end snaps there.
#include "curves/cos_fixture.h"
#include "hxmodelgeom/cos_curve.h"
#include "hxundo/undo.h"

using Norvik::COS_list;

namespace {

// Drives a drag directly through the dialog's functions, without an open dialog. A test draws its
// curves, calls edit_points() once, then uses drag(), which leaves the drag running so that the
// test can snap or move further before COS_drag_stop. uv() and periodic() read the result.
class CosAnimateTest : public CosTest {
protected:
    // Runs even when an ASSERT has left the test in mid-drag. The drag is ended before the base
    // class takes down the dialog data it works on.
    void TearDown() override {
        COS_end_drag(&dlg_);
        CosTest::TearDown();
    }
    // Call it after the curves are drawn: their points must be in the edit before the drag is set
    // up.
    void edit_points() {
        COS_add_to_edit(&dlg_);
        COS_init_drag(&dlg_);
    }
    // Drags the handle of feature point `index` through the cursor positions.
    void drag(int index, std::vector<std::pair<double, double>> cursor, int modifier = 0) {
        // The step is counted from the handle's own position, so even a single cursor position
        // moves the point.
        COS_drag_start(&dlg_, entry(COS_LIST_FEATURE_RP, index)->ask_handle_tag(), modifier);
        for (auto [u, v] : cursor) COS_drag_motion(&dlg_, at(u, v));
    }
    std::pair<double, double> uv(int index) {
        // Returned by value, so that a result can be compared with one read after a later motion.
        const double* p = entry(COS_LIST_FEATURE_RP, index)->ask_uv();
        return {p[0], p[1]};
    }
    int periodic(tag_t curve) {
        // Starts at -1 so that an answer that was not filled in differs from both 0 (open) and 1
        // (periodic).
        int flag = -1, codes[2];
        tag_t curves[2];
        COS_ask_curve_ends(curve, &flag, codes, curves);
        return flag;
    }
};

// With axis lock the cursor first goes (0.05, 0.1) from the start, so v leads, then (0.2, 0.05),
// so u leads and v returns to 0.3. With Lock the step of 0.5 is scaled by 0.01: 0.3 + 0.005 =
// 0.305. The micro step of 0.1 in the other rows has no effect because Lock is off.
TEST_F(CosAnimateTest, ADragMovesThePointByTheCursorsStepAsItsModifiersSay) {
    struct Case {
        const char* what;
        int modifier;
        int lock;
        double micro_step;
        std::vector<std::pair<double, double>> cursor;
        double u, v;
    };
    const std::vector<Case> cases = {
        {"plain", 0, 0, 0.1, {{0.4, 0.35}, {0.5, 0.4}}, 0.5, 0.4},
        {"axis lock: the larger component since the drag began", 2, 0, 0.1, {{0.35, 0.4}, {0.5, 0.35}}, 0.5, 0.3},
        {"Lock with micro step 0.01", 0, 1, 0.01, {{0.8, 0.3}}, 0.305, 0.3},
    };
    curve({{0.3, 0.3}, {0.6, 0.7}, {0.9, 0.2}});
    edit_points();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Taken back at the end of the row so that each row drags from (0.3, 0.3). Otherwise the
        // second would start at the first one's result.
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "case");
        COS_settings().lock = k.lock;
        dlg_.micro_step = k.micro_step;
        drag(0, k.cursor, k.modifier);
        COS_drag_stop(&dlg_);
        EXPECT_NEAR(uv(0).first, k.u, 1e-9);
        EXPECT_NEAR(uv(0).second, k.v, 1e-9);
        EXPECT_EQ(uv(1), std::make_pair(0.6, 0.7));
        double at[3];
        // Asks the point object itself, so the model must have moved along with the list entry.
        ASSERT_EQ(ES_ask_coordinates_of_point(entry(COS_LIST_FEATURE_RP, 0)->ask_smart_pt_tag(), at), 0);
        EXPECT_NEAR(at[0], k.u - 0.5, 1e-9);
        UNDO_QJ_undo_to_mark(mark, "case");
        UNDO_QJ_delete_mark(mark, "case");
    }
}

TEST_F(CosAnimateTest, APointWhereTwoCurvesMeetMovesBothCurves) {
    dlg_.smooth_mode = 0;
    pick(0.2, 0.2);
    pick(0.5, 0.5);
    pick(0.8, 0.3);
    COS_add_to_edit(&dlg_);
    COS_init_drag(&dlg_);
    ASSERT_EQ(length(COS_LIST_SPLINE), 2);
    // Index 1 is the end of the first curve. Index 2, the start of the second, is the same point
    // and has to follow without being dragged.
    drag(1, {{0.55, 0.6}});
    COS_drag_stop(&dlg_);
    EXPECT_EQ(uv(1), uv(2));
    EXPECT_NEAR(uv(2).first, 0.55, 1e-9);
    EXPECT_EQ(entry(COS_LIST_SPLINE, 0)->ask_end_tag(), entry(COS_LIST_SPLINE, 1)->ask_start_tag());
    EXPECT_NE(dlg_.changed_curves[0], NULL_TAG);
    EXPECT_NE(dlg_.changed_curves[1], NULL_TAG);
}

TEST_F(CosAnimateTest, AStepThatWouldTakeAMovingPointOffTheFaceMovesNothingUntilItFitsAgain) {
    const tag_t c = curve({{0.3, 0.3}, {0.6, 0.5}, {0.9, 0.4}});
    edit_points();
    // With the whole curve selected, all three points take the step of the dragged one.
    COS_select_curve(&dlg_, c, true);
    drag(0, {{0.5, 0.3}});  // the last point would go to u = 1.1
    // The dragged point would fit at u = 0.5, yet it stays too: the step is refused for the whole
    // selection, which keeps the curve's shape.
    EXPECT_EQ(uv(0), std::make_pair(0.3, 0.3));
    EXPECT_EQ(uv(2), std::make_pair(0.9, 0.4));
    // The step is measured from where the drag began, not from the refused position: 0.35 - 0.3 =
    // 0.05, which takes the points to 0.35, 0.65 and 0.95.
    COS_drag_motion(&dlg_, at(0.35, 0.3));  // back within: 0.95
    COS_drag_stop(&dlg_);
    EXPECT_NEAR(uv(0).first, 0.35, 1e-9);
    EXPECT_NEAR(uv(1).first, 0.65, 1e-9);
    EXPECT_NEAR(uv(2).first, 0.95, 1e-9);
    COS_deselect_unlock_handles(&dlg_);
}

TEST_F(CosAnimateTest, AnEndSnappedToItsOwnStartClosesTheCurveAndMovingAwayOpensIt) {
    const tag_t c = curve({{0.2, 0.2}, {0.8, 0.3}, {0.6, 0.8}});
    edit_points();
    // Without this setting a curve's own start is not offered to its end, as the next test shows.
    COS_settings().closed_curve = 1;
    drag(2, {{0.3, 0.3}});
    EXPECT_TRUE(COS_snap_candidate(&dlg_, c, 1));
    EXPECT_FALSE(COS_snap_candidate(&dlg_, c, 2));  // its own dragged end
    COS_snap_event(&dlg_, c, 1);
    // Checked before the drag stops: the curve closes at the snap itself, and the next motion away
    // opens it again.
    EXPECT_EQ(periodic(c), 1);
    EXPECT_EQ(uv(2), uv(0));
    COS_drag_motion(&dlg_, at(0.5, 0.7));
    COS_drag_stop(&dlg_);
    EXPECT_EQ(periodic(c), 0);
    EXPECT_NEAR(uv(2).second, 0.7, 1e-9);
}

TEST_F(CosAnimateTest, AnEndSnappedToAnotherCurvesEndTakesItsPointAndIsAttached) {
    const tag_t first = curve({{0.1, 0.1}, {0.4, 0.3}, {0.7, 0.2}});
    const tag_t second = curve({{0.2, 0.8}, {0.5, 0.9}, {0.8, 0.7}});
    edit_points();
    // The first curve has feature points 0 to 2 and the second 3 to 5, so this drags the second
    // curve's end.
    drag(5, {{0.75, 0.3}});
    EXPECT_FALSE(COS_snap_candidate(&dlg_, second, 1));  // its own curve, Closed Curve off
    ASSERT_TRUE(COS_snap_candidate(&dlg_, first, 2));
    COS_snap_event(&dlg_, first, 2);
    COS_drag_stop(&dlg_);
    const COS_list* moved = entry(COS_LIST_SPLINE, 1);
    // The moved curve gives up its own end point and takes over the first curve's, so the two ends
    // stay together in later edits.
    EXPECT_EQ(moved->ask_end_tag(), entry(COS_LIST_SPLINE, 0)->ask_end_tag());
    EXPECT_TRUE(COS_pt_is_shared_end(&dlg_, moved->ask_end_tag()));
    int flag = 0, codes[2];
    tag_t curves[2];
    COS_ask_curve_ends(second, &flag, codes, curves);
    EXPECT_EQ(codes[1], BCURVE_COS_END_AT_END);
    EXPECT_EQ(curves[1], first);
    // An end already shared is no candidate any more; a free one still is.
    drag(3, {{0.25, 0.75}});
    EXPECT_FALSE(COS_snap_candidate(&dlg_, first, 2));
    EXPECT_TRUE(COS_snap_candidate(&dlg_, first, 1));
    COS_drag_stop(&dlg_);
}

}  // namespace
