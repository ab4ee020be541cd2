// Free-form geometry helpers: points found along a polyline by arc length
// (inside, at the corner, at the ends, outside) and B-surface copies.
#include <gmock/gmock.h>

#include <array>
#include <string>

#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxmodel/ffu_geometry.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

// Checks two free-form helpers: finding a point on a polyline by its arc length, and copying
// B-surface data. The curve tests create a curve in the work part made by SetUp, give it points
// and compare the parameter and point returned. The surface test makes its data directly and
// follows who owns which copy.
class FfuGeometryTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model");
        hx::part::set_work_part(part);
    }
    tag_t part = NULL_TAG;
};

TEST_F(FfuGeometryTest, APointIsFoundByArcLengthAlongAPolyline) {
    // Legs of 3 and 4: a curve 7 long, turning at (3, 0, 0).
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    // The parameter is the arc length over the whole length of 7. At 3.5 that is 0.5, and the
    // point lies 3 along the first leg and 0.5 up the second, at (3, 0.5, 0).
    hx::skin::set_curve_points(curve, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    struct Case {
        const char* what;
        double arclength;
        int status;
        double parameter;
        std::array<double, 3> point;
    };
    const Case cases[] = {
        {"the start", 0, 0, 0, {0, 0, 0}},
        {"half way, past the corner", 3.5, 0, 0.5, {3, 0.5, 0}},
        {"the corner", 3, 0, 3.0 / 7, {3, 0, 0}},
        {"the end", 7, 0, 1, {3, 4, 0}},
        {"before the start", -0.5, FFU_ERR_OUTSIDE_CURVE, -9, {-9, -9, -9}},
        {"past the end", 7.5, FFU_ERR_OUTSIDE_CURVE, -9, {-9, -9, -9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No valid result here is -9, so the two rows outside the curve can show that a refused
        // call leaves both outputs untouched.
        double parameter = -9;
        double point[3] = {-9, -9, -9};
        EXPECT_EQ(FFU_locate_pnt_on_crv_by_arclength(curve, c.arclength, &parameter, point), c.status);
        EXPECT_NEAR(parameter, c.parameter, 1e-12);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(point[k], c.point[static_cast<std::size_t>(k)], 1e-12);
    }
}

TEST_F(FfuGeometryTest, CurvesWithoutGeometryAndNullOutValuesAreRefused) {
    // This curve is given no points, which is what makes it one without geometry.
    const tag_t bare = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(curve, {{0, 0, 0}, {1, 0, 0}});
    double parameter = -9;
    double point[3] = {-9, -9, -9};
    EXPECT_EQ(FFU_locate_pnt_on_crv_by_arclength(bare, 0, &parameter, point), FFU_ERR_NO_GEOMETRY);
    EXPECT_EQ(FFU_locate_pnt_on_crv_by_arclength(curve, 0.5, nullptr, point), FFU_ERR_BAD_ARGUMENT);
    EXPECT_EQ(FFU_locate_pnt_on_crv_by_arclength(curve, 0.5, &parameter, nullptr), FFU_ERR_BAD_ARGUMENT);
    // Each null-output call above also received one valid output; the marks show that it was not
    // written before the refusal.
    EXPECT_EQ(parameter, -9);
    EXPECT_EQ(point[0], -9);
}

TEST_F(FfuGeometryTest, ASurfaceCopyIsTheCallersOwnAndABadSurfaceGivesNone) {
    BSURF_DATA* surface = nullptr;
    // Four poles of four numbers each. Index 14 is 3 * 4 + 2, the third number of the last pole,
    // and the only 2 in the array, so it identifies the data in the checks below.
    ASSERT_EQ(BSURF_create(2, 2, 2, 2, nullptr, nullptr,
                           std::array<double, 16>{0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1, 1, 1, 2, 1}.data(), false, false,
                           &surface),
              0);
    BSURF_DATA* copy = FFU_copy_a_BSURF_DATA(surface);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, surface);
    // Separate pole arrays are what allow the source to be freed first.
    EXPECT_NE(copy->poles, surface->poles);
    EXPECT_EQ(copy->poles[14], 2);
    ev4350(surface);
    EXPECT_EQ(copy->poles[14], 2) << "the copy outlives its source";
    // Only order_u differs from the good copy, so the refusal can come from nothing else. This
    // local struct is not freed; the one release below is for copy.
    BSURF_DATA broken = *copy;
    broken.order_u = 9;  // more than its poles: BSURF_check refuses it
    EXPECT_EQ(FFU_copy_a_BSURF_DATA(&broken), nullptr);
    ev4350(copy);
    EXPECT_EQ(FFU_copy_a_BSURF_DATA(nullptr), nullptr);
}

}  // namespace
