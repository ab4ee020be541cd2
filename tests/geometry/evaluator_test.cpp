// Evaluation of B-curves and B-surfaces against closed forms and finite
// differences, the evaluation cache, sub-surfaces and iso-curves, and the
// records' refusal of bad input.
#include <cmath>
#include <vector>

#include "geometry_fixtures.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/ev_routines.h"
#include "hxmodel/bs_face_edit.h"
#include "support/host_fixture.h"

using namespace hx::geom;
using geomtest::join;
using geomtest::pole;

namespace {

// Builds small B-curves and B-surfaces whose answers are known in advance and compares what the
// evaluators return. Results come as a flat array of triples: the point, then first and second
// derivatives, for a surface in the order Su, Sv, Suu, Suv, Svv. Poles are four numbers, the last
// a weight, with u running fastest. Evaluation goes through a cache kept in the record, so a test
// that edits poles in place has to reset it before evaluating again. Tests free the records they
// create, and the host fixture's leak check covers the failure paths.
class EvaluatorTest : public HostTest {};

TEST_F(EvaluatorTest, BilinearPatchMatchesItsClosedForm) {
    // Corners P00 (0,0,0), P10 (2,0,0), P01 (0,3,0), P11 (2,3,1).
    auto poles = join({pole(0, 0, 0), pole(2, 0, 0), pole(0, 3, 0), pole(2, 3, 1)});
    BSURF_DATA* s = nullptr;
    ASSERT_EQ(BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles.data(), false, false, &s), 0);
    struct Case {
        double u, v;
    } cases[] = {{0, 0}, {1, 1}, {0.25, 0.5}, {0.8, 0.1}, {0.5, 1}};
    for (const Case& c : cases) {
        double out[EV_RESULT_SIZE];
        // Only the corner (2, 3, 1) has a z, and its bilinear weight is u v, so the surface is (2
        // u, 3 v, u v). At (0.25, 0.5) that is (0.5, 1.5, 0.125). The mixed derivative is read
        // from this same request.
        ASSERT_EQ(ev4300(s, EV_REQUEST_FIRST, c.u, c.v, out), 0);
        EXPECT_NEAR(out[0], 2 * c.u, 1e-14);
        EXPECT_NEAR(out[1], 3 * c.v, 1e-14);
        EXPECT_NEAR(out[2], c.u * c.v, 1e-14);
        EXPECT_NEAR(out[5], c.v, 1e-14) << "dz/du";
        EXPECT_NEAR(out[8], c.u, 1e-14) << "dz/dv";
        EXPECT_NEAR(out[12 + 2], 1.0, 1e-12) << "d2z/dudv";
    }
    ev4350(s);
}

// A rational quadratic quarter circle of radius 2 in the XY plane.
BCURVE_DATA* quarter_circle(double radius = 2.0) {
    // The square root of a half is the cosine of 45 degrees, half the arc's angle, which is the
    // weight that makes the quadratic an exact circle. With weight 1 the curve would be a
    // parabola. At t = 0.5 the point is (1.4142, 1.4142), at distance 2.
    const double w = std::sqrt(0.5);
    auto poles = join({pole(radius, 0, 0), pole(radius, radius, 0, w), pole(0, radius, 0)});
    BCURVE_DATA* c = nullptr;
    BCURVE_create(3, 3, nullptr, poles.data(), false, &c);
    // Stays null if the create fails, so callers check it first; they also free it.
    return c;
}

TEST_F(EvaluatorTest, RationalQuarterCircleHasExactRadius) {
    BCURVE_DATA* c = quarter_circle();
    ASSERT_NE(c, nullptr);
    for (double t : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0}) {
        double out[9];
        ASSERT_EQ(eval_curve(c, t, 2, out), 0);
        EXPECT_NEAR(std::hypot(out[0], out[1]), 2.0, 1e-14) << "t " << t;
        // The tangent is perpendicular to the radius, the curvature vector points at the centre.
        EXPECT_NEAR(out[0] * out[3] + out[1] * out[4], 0.0, 1e-12);
        const double speed2 = out[3] * out[3] + out[4] * out[4];
        // The acceleration's part towards the centre, divided by the squared speed, is the
        // curvature. The division is needed because the rational form does not run along the arc
        // at constant speed.
        const double normal_accel = -(out[0] * out[6] + out[1] * out[7]) / 2.0;
        EXPECT_NEAR(normal_accel / speed2, 1.0 / 2.0, 1e-12) << "curvature 1/r";
    }
    double length = 0;
    ASSERT_EQ(curve_length(c, 0.0, 1.0, 1e-12, &length), 0);
    // A quarter of the circumference 2 pi r with r = 2 is pi.
    EXPECT_NEAR(length, M_PI, 1e-10);
    BCURVE_free(c);
}

TEST_F(EvaluatorTest, RationalCylinderPatchHasExactRadiusEverywhere) {
    const double w = std::sqrt(0.5);
    // Both arcs carry the same weights, so the weights cancel along v and z stays exactly 5 v; the
    // two arcs lie at z 0 and z 5.
    auto poles = join({pole(1, 0, 0), pole(1, 1, 0, w), pole(0, 1, 0), pole(1, 0, 5), pole(1, 1, 5, w), pole(0, 1, 5)});
    BSURF_DATA* s = nullptr;
    ASSERT_EQ(BSURF_create(3, 2, 3, 2, nullptr, nullptr, poles.data(), false, false, &s), 0);
    for (double u : {0.0, 0.3, 0.77, 1.0})
        for (double v : {0.0, 0.4, 1.0}) {
            double out[EV_RESULT_SIZE];
            ASSERT_EQ(ev4300(s, EV_REQUEST_POINT, u, v, out), 0);
            EXPECT_NEAR(std::hypot(out[0], out[1]), 1.0, 1e-14);
            EXPECT_NEAR(out[2], 5 * v, 1e-13);
        }
    ev4350(s);
}

TEST_F(EvaluatorTest, ClampedCubicInterpolatesItsEndsAndIsLinearPreciseAtItsKnots) {
    // Non-uniform clamped cubic; poles at the mean knot parameters on a line
    // reproduce the line exactly (linear precision), so C(t) = (t, 2t + 1, 0).
    const double knots[] = {0, 0, 0, 0, 0.2, 0.5, 0.6, 1, 1, 1, 1};
    std::vector<double> poles;
    for (int i = 0; i < 7; ++i) {
        // Seven poles of order 4 need eleven knots, and pole i averages knots i + 1 to i + 3. Pole
        // 1 gets 0.2 / 3 = 0.0667, pole 2 gets 0.7 / 3 = 0.2333, and the end poles get exactly 0
        // and 1.
        const double g = (knots[i + 1] + knots[i + 2] + knots[i + 3]) / 3.0;
        auto p = pole(g, 2 * g + 1, 0);
        poles.insert(poles.end(), p.begin(), p.end());
    }
    BCURVE_DATA* c = nullptr;
    ASSERT_EQ(BCURVE_create(7, 4, knots, poles.data(), false, &c), 0);
    // The inner knots 0.2, 0.5 and 0.6 are where the evaluation changes span; 0.35 lies inside
    // one.
    for (double t : {0.0, 0.2, 0.5, 0.6, 1.0, 0.35}) {
        double out[6];
        ASSERT_EQ(eval_curve(c, t, 1, out), 0);
        EXPECT_NEAR(out[0], t, 1e-14) << "t " << t;
        EXPECT_NEAR(out[1], 2 * t + 1, 1e-14) << "t " << t;
        EXPECT_NEAR(out[3], 1.0, 1e-12);
        EXPECT_NEAR(out[4], 2.0, 1e-12);
    }
    // With any poles, the ends are the end poles and the end tangents follow
    // the end legs: C'(0) = 3 / (k4 - k1) (P1 - P0).
    poles[4 * 1 + 1] += 3.0;
    // The curve holds its own poles, so the change of pole 1's y is repeated there. Writing to the
    // record directly bypasses the cache, hence the reset before the next evaluation.
    c->poles[5] = poles[5];
    BCURVE_reset_cache(c);
    double start[6], end[6];
    eval_curve(c, 0.0, 1, start);
    eval_curve(c, 1.0, 1, end);
    EXPECT_DOUBLE_EQ(start[0], poles[0]);
    EXPECT_DOUBLE_EQ(start[1], poles[1]);
    EXPECT_DOUBLE_EQ(end[0], poles[24]);
    EXPECT_DOUBLE_EQ(end[1], poles[25]);
    // Pole 1's y is now 4.1333 and pole 0's is 1, so the slope is 15 x 3.1333 = 47, where the
    // straight line had 2.
    EXPECT_NEAR(start[4], 3.0 / 0.2 * (poles[5] - poles[1]), 1e-12);
    BCURVE_free(c);
}

TEST_F(EvaluatorTest, DerivativesAgreeWithFiniteDifferences) {
    BSURF_DATA* s = geomtest::wavy_surface();
    ASSERT_NE(s, nullptr);
    // The samples keep further than h from 0 and 1, so the shifted parameters stay inside the
    // surface.
    const double h = 1e-5;
    for (double u : {0.13, 0.5, 0.91})
        for (double v : {0.07, 0.42, 0.8}) {
            double d[18], pu[18], mu[18], pv[18], mv[18];
            ASSERT_EQ(eval_surface(s, u, v, 2, d), 0);
            eval_surface(s, u + h, v, 2, pu);
            eval_surface(s, u - h, v, 2, mu);
            eval_surface(s, u, v + h, 2, pv);
            eval_surface(s, u, v - h, 2, mv);
            for (int m = 0; m < 3; ++m) {
                EXPECT_NEAR(d[3 + m], (pu[m] - mu[m]) / (2 * h), 1e-5) << "Su";
                EXPECT_NEAR(d[6 + m], (pv[m] - mv[m]) / (2 * h), 1e-5) << "Sv";
                // Second derivatives are checked against differences of the first ones.
                // Differencing points twice would divide the rounding error by h squared, 1e-10,
                // and swamp the tolerance.
                EXPECT_NEAR(d[9 + m], (pu[3 + m] - mu[3 + m]) / (2 * h), 1e-4) << "Suu";
                EXPECT_NEAR(d[12 + m], (pv[3 + m] - mv[3 + m]) / (2 * h), 1e-4) << "Suv";
                EXPECT_NEAR(d[15 + m], (pv[6 + m] - mv[6 + m]) / (2 * h), 1e-4) << "Svv";
            }
        }
    // An iso-curve is the surface along one direction, derivatives included.
    BCURVE_DATA* iso = iso_curve(s, 0, 0.3);
    ASSERT_NE(iso, nullptr);
    for (double v : {0.0, 0.55, 1.0}) {
        double c[9], d[18];
        eval_curve(iso, v, 2, c);
        eval_surface(s, 0.3, v, 2, d);
        for (int m = 0; m < 3; ++m) {
            EXPECT_NEAR(c[m], d[m], 1e-13);
            EXPECT_NEAR(c[3 + m], d[6 + m], 1e-11);
            EXPECT_NEAR(c[6 + m], d[15 + m], 1e-9);
        }
    }
    BCURVE_free(iso);
    ev4350(s);
}

TEST_F(EvaluatorTest, HostEvaluatorWorksOnTheUnitSquareWhateverTheKnots) {
    const double ku[] = {0, 0, 10, 10}, kv[] = {2, 2, 4, 4};
    auto poles = join({pole(0, 0, 0), pole(2, 0, 0), pole(0, 3, 0), pole(2, 3, 1)});
    BSURF_DATA* s = nullptr;
    ASSERT_EQ(BSURF_create(2, 2, 2, 2, ku, kv, poles.data(), false, false, &s), 0);
    double out[EV_RESULT_SIZE];
    // Parameter 0.5 stands for knot values u = 5 and v = 3. Along u, x grows 0.2 per knot unit,
    // and the range of 10 units makes that 2 per unit parameter.
    ASSERT_EQ(ev4300(s, EV_REQUEST_DU, 0.5, 0.5, out), 0);
    EXPECT_NEAR(out[0], 1.0, 1e-14);
    EXPECT_NEAR(out[1], 1.5, 1e-14);
    EXPECT_NEAR(out[3], 2.0, 1e-13) << "unit-parameter derivative, not per knot unit";
    // The array starts uninitialised, so the zero must have been written by the evaluator.
    EXPECT_EQ(out[6], 0.0) << "Sv was not requested";
    ev4350(s);
}

TEST_F(EvaluatorTest, CachedEvaluationIsStaleUntilTheCacheIsReset) {
    BSURF_DATA* s = geomtest::wavy_surface(4, 4);
    double before[EV_RESULT_SIZE], stale[EV_RESULT_SIZE], fresh[EV_RESULT_SIZE];
    ASSERT_EQ(ev4300(s, EV_REQUEST_POINT, 0.5, 0.5, before), 0);
    const int first[3] = {1, 0, 0}, second[3] = {1, 0, 0};
    const double step[4] = {0, 0, 4, 0};
    // The edit gets the bare pole array and not the record, so it has no way to reset the record's
    // cache; the step raises z.
    ASSERT_EQ(bs_edit_update_pole_array(2, BS_EDIT_ARRAY, 4, 4, 4, 4, first, second, step, s->poles), 0);
    // A library that forgets the reset keeps seeing the old surface.
    ev4300(s, EV_REQUEST_POINT, 0.5, 0.5, stale);
    // Exact equality is meant: the second answer comes from the same cached values as the first.
    EXPECT_EQ(stale[2], before[2]);
    BSURF_reset_cache(s);
    // Resetting keeps the entries themselves and marks them empty, with spans of -1 and no values.
    for (int k = 0; k < s->n_cache; ++k) {
        EXPECT_EQ(s->cache[k].span_u, -1);
        EXPECT_EQ(s->cache[k].span_v, -1);
        EXPECT_EQ(s->cache[k].n_values, 0);
    }
    ev4300(s, EV_REQUEST_POINT, 0.5, 0.5, fresh);
    EXPECT_GT(fresh[2], before[2] + 0.1);
    ev4350(s);
}

TEST_F(EvaluatorTest, SubSurfaceMatchesTheSurfaceOverItsWindow) {
    BSURF_DATA* s = geomtest::wavy_surface();
    const double box[4] = {0.2, 0.7, 0.35, 1.0};
    BSURF_DATA* part = em4341(s, box);
    ASSERT_NE(part, nullptr);
    for (double a : {0.0, 0.3, 1.0})
        for (double b : {0.0, 0.6, 1.0}) {
            double whole[EV_RESULT_SIZE], piece[EV_RESULT_SIZE];
            // The box lists u low, u high, v low, v high. The part runs from 0 to 1 again, so its
            // a maps to 0.2 + 0.5 a and its b to 0.35 + 0.65 b.
            ev4300(s, EV_REQUEST_POINT, 0.2 + 0.5 * a, 0.35 + 0.65 * b, whole);
            ev4300(part, EV_REQUEST_POINT, a, b, piece);
            for (int m = 0; m < 3; ++m) EXPECT_NEAR(piece[m], whole[m], 1e-12);
        }
    const double full[4] = {0, 1, 0, 1};
    BSURF_DATA* copy = em4341(s, full);
    ASSERT_NE(copy, nullptr);
    // Even the full window gives a record with poles of its own, so both are freed.
    EXPECT_NE(copy->poles, s->poles);
    EXPECT_EQ(copy->n_poles_u, s->n_poles_u);
    // The u range has no length, which gives null and so nothing to free.
    const double bad[4] = {0.5, 0.5, 0, 1};
    EXPECT_EQ(em4341(s, bad), nullptr);
    ev4350(copy);
    ev4350(part);
    ev4350(s);
}

TEST_F(EvaluatorTest, BadRecordsAreRefusedWithAnErrorCode) {
    auto four = join({pole(0, 0, 0), pole(1, 0, 0), pole(2, 0, 0), pole(3, 0, 0)});
    auto zero_weight = join({pole(0, 0, 0), pole(1, 0, 0), pole(2, 0, 0), {3, 0, 0, 0}});
    const double decreasing[] = {0, 0, 0.6, 0.4, 1, 1};
    const double flat[] = {0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        int n, order;
        const double* knots;
        const double* poles;
        int code;
    } cases[] = {
        {"zero poles", 0, 2, nullptr, four.data(), GEOM_ERR_NO_POLES},
        {"order above pole count", 4, 5, nullptr, four.data(), GEOM_ERR_ORDER_ABOVE_POLES},
        {"order 1", 4, 1, nullptr, four.data(), GEOM_ERR_BAD_ORDER},
        {"decreasing knots", 4, 2, decreasing, four.data(), GEOM_ERR_KNOTS_DECREASING},
        {"empty range", 4, 2, flat, four.data(), GEOM_ERR_KNOTS_DEGENERATE},
        {"zero weight", 4, 2, nullptr, zero_weight.data(), GEOM_ERR_BAD_WEIGHT},
        {"no poles array", 4, 2, nullptr, nullptr, GEOM_ERR_NULL_ARGUMENT},
    };
    for (const Case& c : cases) {
        // A non-null start value shows that a refused create clears the output; the pointer is
        // never dereferenced.
        BCURVE_DATA* curve = reinterpret_cast<BCURVE_DATA*>(0x1);
        EXPECT_EQ(BCURVE_create(c.n, c.order, c.knots, c.poles, false, &curve), c.code) << c.what;
        EXPECT_EQ(curve, nullptr) << c.what;
        // The same row twice makes a surface with the fault along u.
        std::vector<double> rows;
        // With zero poles the rows stay empty and their data() may be null, yet the code expected
        // is still the one for the pole count.
        if (c.poles != nullptr)
            for (int r = 0; r < 2; ++r) rows.insert(rows.end(), c.poles, c.poles + 4 * c.n);
        BSURF_DATA* surface = reinterpret_cast<BSURF_DATA*>(0x1);
        EXPECT_EQ(BSURF_create(c.n, 2, c.order, 2, c.knots, nullptr, c.poles ? rows.data() : nullptr, false, false,
                               &surface),
                  c.code)
            << c.what;
        EXPECT_EQ(surface, nullptr) << c.what;
    }
}

TEST_F(EvaluatorTest, AllocationFailureLeavesNothingBehind) {
    auto poles = join({pole(0, 0, 0), pole(2, 0, 0), pole(0, 3, 0), pole(2, 3, 1)});
    for (int n = 1; n <= 5; ++n) {
        hx::fail_nth_allocation(n);
        BSURF_DATA* s = nullptr;
        const int status = BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles.data(), false, false, &s);
        // A success means the injected failure did not hit this create, so the surface is freed
        // and the next position tried.
        if (status == 0) {
            ev4350(s);
            continue;
        }
        EXPECT_EQ(status, GEOM_ERR_NO_MEMORY);
        EXPECT_EQ(s, nullptr);
    }
    // The fixture's leak check proves the failed attempts freed what they took.
}

TEST_F(EvaluatorTest, EvaluatorRefusesBadRequests) {
    BSURF_DATA* s = geomtest::wavy_surface(4, 4);
    double out[EV_RESULT_SIZE] = {};
    EXPECT_EQ(ev4300(nullptr, 0, 0.5, 0.5, out), GEOM_ERR_NULL_ARGUMENT);
    EXPECT_EQ(ev4300(s, 8, 0.5, 0.5, out), GEOM_ERR_BAD_PARAMETER);
    // NAN makes ordered comparisons false, so a test for u below 0 or above 1 would not catch it.
    EXPECT_EQ(ev4300(s, 0, NAN, 0.5, out), GEOM_ERR_BAD_PARAMETER);
    ev4350(s);
}

}  // namespace
