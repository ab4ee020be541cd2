// Curve records and the rebuild of a spline: a rebuilt spline is a new curve
// of the degree asked, with the fewest spans that keep it near the curve;
// what cannot be rebuilt is refused with its code and leaves nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/curve_record.h"
#include "hxeval/evcrv.h"
#include "hxmath/bcurve.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class CurveRecordTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // A quarter circle's worth of a quadratic arc, as a spline of its own.
        const double poles[12] = {1, 0, 0, 1, 1, 1, 0, 1, 0, 1, 0, 1};
        BCURVE_DATA* arc = nullptr;
        ASSERT_EQ(BCURVE_create(3, 3, nullptr, poles, false, &arc), 0);
        spline = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
        ASSERT_TRUE(hx::geom::bind_curve(spline, arc));
        BCURVE_free(arc);
    }
    FixturePart part{"curves"};
    tag_t spline = NULL_TAG;
};

TEST_F(CurveRecordTest, ARebuiltSplineHasTheDegreeAskedAndStaysNearTheCurve) {
    tag_t rebuilt = NULL_TAG;
    ASSERT_EQ(CURVE_rebuild_spline(spline, 3, 1000, 1e-6, &rebuilt), 0);
    ASSERT_NE(rebuilt, NULL_TAG);
    EXPECT_NE(rebuilt, spline);
    const BCURVE_DATA* made = hx::geom::bound_curve(rebuilt);
    const BCURVE_DATA* original = hx::geom::bound_curve(spline);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(made->order, 4);
    // A quadratic is a cubic of one span.
    EXPECT_EQ(made->n_poles, 4);
    double t0 = 0, t1 = 1, s0 = 0, s1 = 1;
    hx::geom::curve_range(made, &t0, &t1);
    hx::geom::curve_range(original, &s0, &s1);
    for (double u : {0.0, 0.3, 0.7, 1.0}) {
        double a[3], b[3];
        ASSERT_EQ(hx::geom::eval_curve(made, t0 + u * (t1 - t0), 0, a), 0);
        ASSERT_EQ(hx::geom::eval_curve(original, s0 + u * (s1 - s0), 0, b), 0);
        EXPECT_LT(std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]), 1e-5) << u;
    }
    // A line's worth of segments cannot follow the arc closely: more spans.
    ASSERT_EQ(CURVE_rebuild_spline(spline, 1, 1000, 1e-3, &rebuilt), 0);
    EXPECT_GT(hx::geom::bound_curve(rebuilt)->n_poles, 2);
}

TEST_F(CurveRecordTest, WhatCannotBeRebuiltIsRefused) {
    const tag_t line = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    tag_t out = 99;
    const struct {
        tag_t curve;
        int degree, segments;
        double tolerance;
        tag_t* rebuilt;
        int code;
    } cases[] = {
        {spline, 0, 10, 0.01, &out, CURVE_RECORD_ERR_BAD_REBUILD},
        {spline, 25, 10, 0.01, &out, CURVE_RECORD_ERR_BAD_REBUILD},
        {spline, 3, 0, 0.01, &out, CURVE_RECORD_ERR_BAD_REBUILD},
        {spline, 3, 10, 0.0, &out, CURVE_RECORD_ERR_BAD_REBUILD},
        {spline, 3, 10, 0.01, nullptr, CURVE_RECORD_ERR_BAD_REBUILD},
        {spline, 1, 1, 1e-6, &out, CURVE_RECORD_ERR_BAD_REBUILD},  // no fit within the tolerance
        {line, 3, 10, 0.01, &out, CURVE_RECORD_ERR_BAD_CURVE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degree * 100 + c.segments);
        out = 99;
        EXPECT_EQ(CURVE_rebuild_spline(c.curve, c.degree, c.segments, c.tolerance, c.rebuilt), c.code);
        if (c.rebuilt != nullptr) { EXPECT_EQ(out, NULL_TAG); }
    }
}

}  // namespace
