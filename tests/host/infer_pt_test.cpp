// Point inference: a cursor position put into a plane snaps to the nearest
// declared point or curve end within the tolerance, the methods mask
// decides which kinds may snap, and the point-construction data make smart
// points of what a position snaps to.
#include <gmock/gmock.h>

#include <array>
#include <string>

#include "hxdialog/git.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/uipos.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxmath/wcs.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

using Vec = std::array<double, 3>;

class InferPtTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        hx::part::set_work_part(hx::part::create_part("model.prt"));
        const double candidate[3] = {10, 0, 0};
        hx::infer::add_candidate(candidate);
        // The work view looks along Z: the cursor (x, y) is the ray through (x, y, 0).
        rail = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(rail, {{0, 20, 0}, {0, 28, 0}});
    }
    tag_t rail = NULL_TAG;
};

MATCHER_P(Near, expected, "") {
    for (int k = 0; k < 3; ++k)
        if (std::abs(arg[k] - expected[k]) > 1e-9) return false;
    return true;
}

TEST_F(InferPtTest, CursorInAPlaneSnapsWithinTheTolerance) {
    constexpr double xy[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    constexpr double yz[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    struct Case {
        const char* name;
        double x, y;
        Vec anchor;
        const double* plane;
        int status;
        Vec expected;
    };
    const Case cases[] = {
        {"within the tolerance of a declared point", 10.6, 0.5, {0, 0, 0}, xy, 0, {10, 0, 0}},
        {"just outside it", 11.01, 0, {0, 0, 0}, xy, 0, {11.01, 0, 0}},
        {"at a curve end", 0.3, 27.6, {0, 0, 0}, xy, 0, {0, 28, 0}},
        {"a plane off the view plane: the position is projected onto it", 3, 4, {0, 0, 5}, xy, 0, {3, 4, 5}},
        {"a snap point off the plane is projected into it", 10.2, 0, {0, 0, 5}, xy, 0, {10, 0, 5}},
        {"a plane seen edge-on", 3, 4, {0, 0, 0}, yz, UIPOS_ERR_PARALLEL, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIPOS_position_s at{c.x, c.y, NULL_TAG};
        Vec model{-1, -1, -1};
        EXPECT_EQ(UIPOS_in_plane_with_snap(&at, c.anchor.data(), c.plane, model.data()), c.status);
        EXPECT_THAT(model, Near(c.expected));
    }
}

TEST_F(InferPtTest, MethodsMaskDecidesWhatSnapsAndTheWcsPlaneIsUsed) {
    const UIPOS_position_s near_end{0.3, 27.6, NULL_TAG};
    Vec model{};
    ASSERT_EQ(INFER_PT_set_methods_mask(INFER_PT_METHODS_ALL & ~INFER_PT_METHOD_END_POINT), 0);
    ASSERT_EQ(UIPOS_in_wcs_plane_with_snap(&near_end, model.data()), 0);
    EXPECT_THAT(model, Near(Vec{0.3, 27.6, 0}));
    ASSERT_EQ(INFER_PT_set_methods_mask(INFER_PT_METHODS_ALL), 0);
    ASSERT_EQ(UIPOS_in_wcs_plane_with_snap(&near_end, model.data()), 0);
    EXPECT_THAT(model, Near(Vec{0, 28, 0}));
    ASSERT_EQ(UIPOS_in_wcs_plane(&near_end, model.data()), 0);
    EXPECT_THAT(model, Near(Vec{0.3, 27.6, 0}));

    // A WCS whose plane the view sees edge-on.
    const double origin[3] = {0, 0, 0}, turned[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    ASSERT_TRUE(hx::wcs::set(origin, turned));
    EXPECT_EQ(UIPOS_in_wcs_plane(&near_end, model.data()), UIPOS_ERR_PARALLEL);
}

TEST_F(InferPtTest, GestureSnapAtACurveEndIsTypedAndRectified) {
    GIT_snap_data_s snap{rail, {0.2, 20.4, 0}, INFER_PT_SNAP_NONE};
    hx::infer::describe(&snap);
    EXPECT_EQ(INFER_PT_ask_snap_type(&snap), INFER_PT_SNAP_START_POINT);
    Vec at{};
    ASSERT_EQ(INFER_PT_ask_rectified_pos(&snap, at.data()), 0);
    EXPECT_THAT(at, Near(Vec{0, 20, 0}));

    GIT_snap_data_s middle{rail, {0, 24, 0}, INFER_PT_SNAP_NONE};
    hx::infer::describe(&middle);
    EXPECT_EQ(INFER_PT_ask_snap_type(&middle), INFER_PT_SNAP_ON_CURVE);
    // Rectifying near the declared point moves the snap there.
    GIT_snap_data_s loose{NULL_TAG, {9.5, 0.2, 0}, INFER_PT_SNAP_NONE};
    EXPECT_TRUE(INFER_PT_rectify_pos(&loose));
    INFER_PT_ask_rectified_pos(&loose, at.data());
    EXPECT_THAT(at, Near(Vec{10, 0, 0}));
    tag_t object = 1, second = 1;
    ASSERT_EQ(INFER_PT_ask_snap_objects(&loose, &object, &second), 0);
    EXPECT_EQ(object, NULL_TAG);
    EXPECT_EQ(second, NULL_TAG);
}

TEST_F(InferPtTest, ClientDataMakeASmartPointThatFollowsTheCurve) {
    ISP_client_data_t client{};
    ASSERT_EQ(ISP_reset_client(&client), 0);
    const double near_end[3] = {0.2, 27.9, 0};
    ASSERT_EQ(ISP_load_infer_data(&client, near_end, NULL_TAG), 0);
    EXPECT_EQ(ISP_load_infer_data(&client, near_end, NULL_TAG), 2);  // free first
    tag_t point = NULL_TAG;
    ASSERT_EQ(ISP_base_create(&client, &point), 0);
    EXPECT_EQ(POINT_ask_on_curve(point), rail);
    hx::skin::set_curve_points(rail, {{0, 20, 0}, {5, 20, 0}});
    Vec at{};
    POINT_ask_coordinates(point, at.data());
    EXPECT_THAT(at, Near(Vec{5, 20, 0}));

    // Loaded and not freed is reported; freed, it balances.
    EXPECT_THAT(hx::check_balance(), ::testing::Contains(::testing::HasSubstr("ISP_free_data")));
    ASSERT_EQ(ISP_free_data(&client), 0);
    EXPECT_EQ(ISP_base_create(&client, &point), 1);

    // Nowhere near a snap point: a point of its own coordinates.
    const double free_position[3] = {50, 50, 0};
    ASSERT_EQ(ISP_load_infer_data(&client, free_position, NULL_TAG), 0);
    ASSERT_EQ(ISP_base_create(&client, &point), 0);
    EXPECT_FALSE(POINT_is_on_curve(point));
    POINT_ask_coordinates(point, at.data());
    EXPECT_THAT(at, Near(Vec{50, 50, 0}));
    ISP_free_data(&client);
}

}  // namespace
