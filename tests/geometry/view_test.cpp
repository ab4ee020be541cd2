// Views and cursor conversions: identity by default, round trips through a
// turned, scaled and zoomed view, projection onto planes, and the math
// routines the drag code uses.
#include <cmath>

#include "hxdialog/uipos.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_map.h"
#include "hxdisplay/dss_view.h"
#include "hxmath/wcs.h"
#include "hxmath/wcs_map.h"
#include "hxmath/math_records.h"
#include "support/host_fixture.h"

namespace {

class ViewTest : public HostTest {};

TEST_F(ViewTest, DefaultWorkViewMapsScreenToModelXY) {
    const tag_t view = DSS_VIEW_ask_work_view();
    EXPECT_EQ(DSS_VIEW_ask_scale(view), 1.0);
    UIPOS_position_s cursor{3.0, -2.0, NULL_TAG};
    double model[3];
    ASSERT_EQ(UIPOS_in_view(&cursor, view, model), 0);
    // Exact comparison is possible because the default view neither turns, shifts nor scales.
    EXPECT_EQ(model[0], 3.0);
    EXPECT_EQ(model[1], -2.0);
    EXPECT_EQ(model[2], 0.0);
}

TEST_F(ViewTest, ConversionsRoundTripThroughATurnedScaledView) {
    // Looking along -X: screen right is model +Y, screen up model +Z.
    hx::view::ViewSetup setup;
    // The rows are the view's right, up and depth axes in model coordinates: +Y, +Z and +X.
    const double m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    std::copy(m, m + 9, setup.matrix);
    setup.center[0] = 5;
    setup.center[1] = 1;
    setup.scale = 4.0;
    setup.zoom = 2.5;
    ASSERT_TRUE(hx::view::set_work_view(setup));
    const tag_t view = DSS_VIEW_ask_work_view();
    EXPECT_EQ(DSS_VIEW_ask_scale_with_zoom(view), 10.0);

    // A cursor has no depth, so only a point on the plane through the centre can come back
    // unchanged. Its x of 5 equals the centre's x, which is the depth direction here.
    const double model[3] = {5.0, 3.0, -0.5};  // on the view plane through the centre
    UIPOS_position_s cursor{};
    ASSERT_EQ(UIPOS_from_model(view, model, &cursor), 0);
    // Relative to the centre the point is (0, 2, -0.5). Its right part 2 and up part -0.5 are
    // multiplied by scale times zoom, 10, which gives 20 and -5.
    EXPECT_NEAR(cursor.x, 20.0, 1e-12);
    EXPECT_NEAR(cursor.y, -5.0, 1e-12);
    double back[3];
    ASSERT_EQ(UIPOS_in_view(&cursor, view, back), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], model[k], 1e-12);

    const double off_plane[3] = {-7.0, 2.0, 4.0};
    double vp[3], abs[3];
    // Unlike the cursor, view coordinates keep the depth, so a point off the view plane survives
    // the round trip.
    MAP_model_to_view(view, off_plane, vp);
    MAP_view_to_abs(view, vp, abs);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(abs[k], off_plane[k], 1e-12);
    // The depth is -7 - 5 = -12, with neither scale nor zoom applied.
    EXPECT_NEAR(vp[2], -12.0, 1e-12) << "depth along the view's Z";
}

TEST_F(ViewTest, CursorRayMeetsPlanes) {
    UIPOS_position_s cursor{2.0, 1.0, NULL_TAG};
    // The ray through the cursor runs along Z in the default view. A normal along X is
    // perpendicular to it, so that plane has no single piercing point.
    const double origin[3] = {0, 0, 3}, tilted[3] = {0, 1, 1}, edge_on[3] = {1, 0, 0};
    double hit[3];
    ASSERT_EQ(UIPOS_project_onto_plane(&cursor, origin, tilted, hit), 0);
    EXPECT_NEAR(hit[0], 2.0, 1e-12);
    EXPECT_NEAR(hit[1], 1.0, 1e-12);
    EXPECT_NEAR(hit[2], 2.0, 1e-12);  // y + z = 3
    EXPECT_EQ(UIPOS_project_onto_plane(&cursor, origin, edge_on, hit), UIPOS_ERR_PARALLEL);
    // The third row, (0, -1, 0), is the plane's normal; it is perpendicular to the ray as well,
    // hence the same error.
    const double plane[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};  // the XZ plane through the anchor
    EXPECT_EQ(UIPOS_in_plane_with_snap(&cursor, origin, plane, hit), UIPOS_ERR_PARALLEL);
    UIPOS_position_s nowhere{0, 0, 12345};
    tag_t view = NULL_TAG;
    EXPECT_EQ(UIPOS_ask_view(&nowhere, &view), UIPOS_ERR_NO_VIEW);
}

TEST_F(ViewTest, BadViewSetupsAreRefused) {
    hx::view::ViewSetup flat;
    // With a scale of 0 all model points would fall on one screen point, and no cursor could be
    // mapped back.
    flat.scale = 0.0;
    EXPECT_FALSE(hx::view::set_work_view(flat));
    hx::view::ViewSetup degenerate;
    // An all-zero matrix has no axes to look along, so no view is made and the null tag is the
    // answer.
    std::fill(degenerate.matrix, degenerate.matrix + 9, 0.0);
    EXPECT_EQ(hx::view::add_view(degenerate), NULL_TAG);
    EXPECT_EQ(DSS_VIEW_ask_scale(DSS_VIEW_ask_work_view()), 1.0) << "the work view is unchanged";
}

TEST_F(ViewTest, WorkCoordinatesMovePointsAndTurnVectors) {
    // The work system at (10, 0, 0), turned a quarter about Z: its X is absolute Y.
    const double origin[3] = {10, 0, 0}, axes[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    ASSERT_TRUE(hx::wcs::set(origin, axes));
    struct Case {
        const char* what;
        int (*map)(const double[3], double[3]);
        // Points take the origin into account, vectors only the turn. Point (10, 2, 1) less the
        // origin is (0, 2, 1), whose parts along the work axes are (2, 0, 1); the vector (0, 2, 1)
        // gives the same result without the subtraction.
        double in[3], out[3];
    } cases[] = {
        {"map13: absolute point to work", map13, {10, 2, 1}, {2, 0, 1}},
        {"map12: work point to absolute", map12, {2, 0, 1}, {10, 2, 1}},
        {"map11: absolute vector to work", map11, {0, 2, 1}, {2, 0, 1}},
        {"map10: work vector to absolute", map10, {2, 0, 1}, {0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double out[3] = {c.in[0], c.in[1], c.in[2]};
        // Input and output are one array, so a routine that stores a coordinate before it has read
        // all three would fail.
        ASSERT_EQ(c.map(out, out), 0) << "in place";
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[k], c.out[k], 1e-12);
        EXPECT_EQ(c.map(nullptr, out), 1);
    }
}

TEST_F(ViewTest, ViewCoordinatesAreTheZoomedCoordinatesOfAKnownView) {
    const double view_point[3] = {3, -4, 0.5};
    double vdc[3] = {0, 0, 0};
    // The view is named here by its sequence number, not by its tag as in the other conversions.
    ASSERT_EQ(MAP_view_to_vdc(DSS_VIEW_ask_work_vseq(), view_point, vdc), 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(vdc[k], view_point[k]);
    EXPECT_EQ(MAP_view_to_vdc(9999, view_point, vdc), DSS_VIEW_ERR_NO_VIEW);
}

TEST_F(ViewTest, MathRoutinesOfTheDragCode) {
    double foot[3];
    const double p[3] = {3, 4, 5}, o[3] = {1, 1, 1}, d[3] = {0, 0, 2};
    // The foot on the line is (1, 1, 5). The direction has length 2, so the routine has to divide
    // by its squared length 4; without that z would be 1 + 8 * 2 = 17.
    h430(p, o, d, foot);
    EXPECT_EQ(foot[0], 1.0);
    EXPECT_EQ(foot[2], 5.0);
    double m[9] = {2, 0, 0, 1, 3, 0, 0, 0, 7};
    // The rows are made orthonormal in place: row 1 loses its part along row 0, (1, 3, 0) becoming
    // (0, 3, 0), and is then scaled to (0, 1, 0).
    ASSERT_EQ(h751(m), 0);
    EXPECT_NEAR(m[3], 0.0, 1e-15);
    EXPECT_NEAR(m[4], 1.0, 1e-15);
    EXPECT_NEAR(m[8], 1.0, 1e-15);
    const double a[2] = {1, 1}, b[2] = {3, 1}, q[2] = {2.5, 7};
    double t = 0;
    ASSERT_EQ(h314(q, a, b, &t), 0);
    // Only the position along the segment counts: (2.5 - 1) / 2 = 0.75, whatever the y of 7.
    EXPECT_DOUBLE_EQ(t, 0.75);
    EXPECT_EQ(h202(a, a), 1);
    // A segment whose ends coincide has no direction to measure along, so the routine reports 1.
    EXPECT_EQ(h314(q, a, a, &t), 1);
    // The shared records are the tests' to set.
    acom.unit_length = 25.4;
    EXPECT_EQ(acom.unit_length, 25.4);
}

}  // namespace
