// The continuity-keeping pole moves: the derivative ranks of a chain against
// the textbook Bezier derivatives and the B-spline evaluator, the drag
// factors, and moves that keep the edge's tangent, curvature and its change.
#include <array>
#include <cmath>
#include <vector>

#include "geometry_fixtures.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/bcurve.h"
#include "hxmodel/ffu_move_pole.h"
#include "support/host_fixture.h"

namespace {

class FfuMovePoleTest : public HostTest {};

using Vec = std::array<double, 3>;

// A surface cubic along u (4 poles) and quadratic along v (3 rows),
// clamped uniform: each direction one Bezier span.
BSURF_DATA* bezier_patch() {
    std::vector<double> poles;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            const auto p = geomtest::pole(i, j, 0.1 * i * j);
            poles.insert(poles.end(), p.begin(), p.end());
        }
    BSURF_DATA* s = nullptr;
    BSURF_create(4, 3, 4, 3, nullptr, nullptr, poles.data(), false, false, &s);
    return s;
}

TEST_F(FfuMovePoleTest, RanksOfBezierSpansAreTheTextbookDifferencesOnEverySide) {
    // A cubic span: D1 = 3 (P1 - P0), D2 = 6 (P0 - 2 P1 + P2), D3 = 6 (P3 - 3 P2 + 3 P1 - P0);
    // a quadratic one: D1 = 2 (P1 - P0), D2 = 2 (P0 - 2 P1 + P2), no D3.
    struct Case {
        int side;
        double first[2], second[3], third[4];
        double edge_parameter, sense;
    } cases[] = {
        {1, {-3, 3}, {6, -12, 6}, {-6, 18, -18, 6}, 0.0, 1.0},
        {2, {-3, 3}, {6, -12, 6}, {-6, 18, -18, 6}, 1.0, -1.0},
        {3, {-2, 2}, {2, -4, 2}, {0, 0, 0, 0}, 0.0, 1.0},
        {4, {-2, 2}, {2, -4, 2}, {0, 0, 0, 0}, 1.0, -1.0},
    };
    BSURF_DATA* s = bezier_patch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        FFU_move_coefficients_s ranks{};
        double edge = -7, sense = 0;
        ASSERT_EQ(FFU_move_pole_calc_coefficients(s, c.side, &ranks, &edge, &sense), 0);
        for (int p = 0; p < 2; ++p) EXPECT_NEAR(ranks.first[p], c.first[p], 1e-12);
        for (int p = 0; p < 3; ++p) EXPECT_NEAR(ranks.second[p], c.second[p], 1e-12);
        for (int p = 0; p < 4; ++p) EXPECT_NEAR(ranks.third[p], c.third[p], 1e-12);
        EXPECT_EQ(edge, c.edge_parameter);
        EXPECT_EQ(sense, c.sense);
    }
    ev4350(s);
}

TEST_F(FfuMovePoleTest, RanksOfUnevenKnotsGiveTheEvaluatorsDerivativesAtBothEnds) {
    // Six poles of a cubic with uneven interior knots: the first row of a
    // ruled surface, and the same poles as a curve for the evaluator.
    const double knots[10] = {0, 0, 0, 0, 0.15, 0.55, 1, 1, 1, 1};
    std::vector<double> row;
    const double xs[6][3] = {{0, 0, 0}, {1, 0.4, 0.2}, {2.5, 1.3, -0.3}, {3, 2, 1}, {4.2, 2.1, 1.4}, {5, 3, 1}};
    for (const auto& x : xs) row.insert(row.end(), {x[0], x[1], x[2], 1.0});
    std::vector<double> poles = row;
    for (const auto& x : xs) poles.insert(poles.end(), {x[0], x[1], x[2] + 1, 1.0});
    BSURF_DATA* s = nullptr;
    ASSERT_EQ(BSURF_create(6, 2, 4, 2, knots, nullptr, poles.data(), false, false, &s), 0);
    BCURVE_DATA* curve = nullptr;
    ASSERT_EQ(BCURVE_create(6, 4, knots, row.data(), false, &curve), 0);
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        FFU_move_coefficients_s r{};
        double edge = 0, sense = 0;
        ASSERT_EQ(FFU_move_pole_calc_coefficients(s, side, &r, &edge, &sense), 0);
        double at_edge[9];
        ASSERT_EQ(hx::geom::eval_curve(curve, edge, 2, at_edge), 0);
        // The chain runs from the edge inward; the derivatives by the
        // parameter away from the edge are sense^r times the evaluator's.
        auto chain = [&](int k) { return side == 1 ? xs[k] : xs[5 - k]; };
        for (int x = 0; x < 3; ++x) {
            const double d1 = r.first[0] * chain(0)[x] + r.first[1] * chain(1)[x];
            const double d2 = r.second[0] * chain(0)[x] + r.second[1] * chain(1)[x] + r.second[2] * chain(2)[x];
            EXPECT_NEAR(d1, sense * at_edge[3 + x], 1e-9);
            EXPECT_NEAR(d2, at_edge[6 + x], 1e-8);
        }
    }
    BCURVE_free(curve);
    ev4350(s);
}

TEST_F(FfuMovePoleTest, BadSurfacesAndSidesAreRefused) {
    BSURF_DATA* s = bezier_patch();
    FFU_move_coefficients_s r{};
    double edge = 5, sense = 5;
    EXPECT_EQ(FFU_move_pole_calc_coefficients(nullptr, 1, &r, &edge, &sense), FFU_ERR_BAD_INPUT);
    EXPECT_EQ(FFU_move_pole_calc_coefficients(s, 0, &r, &edge, &sense), FFU_ERR_BAD_INPUT);
    EXPECT_EQ(FFU_move_pole_calc_coefficients(s, 5, &r, &edge, &sense), FFU_ERR_BAD_INPUT);
    s->knots_u[1] = -1;  // unsorted knots
    EXPECT_EQ(FFU_move_pole_calc_coefficients(s, 1, &r, &edge, &sense), FFU_ERR_BAD_INPUT);
    EXPECT_EQ(edge, 5);
    EXPECT_EQ(sense, 5);
    ev4350(s);
}

// A cubic Bezier chain and its derivatives at the edge by the textbook formulas.
struct Derivs {
    Vec d1, d2, d3;
};
Derivs bezier_derivs(const Vec p[4]) {
    Derivs d;
    for (int x = 0; x < 3; ++x) {
        d.d1[x] = 3 * (p[1][x] - p[0][x]);
        d.d2[x] = 6 * (p[0][x] - 2 * p[1][x] + p[2][x]);
        d.d3[x] = 6 * (p[3][x] - 3 * p[2][x] + 3 * p[1][x] - p[0][x]);
    }
    return d;
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
double curvature(const Derivs& d) { return norm(cross(d.d1, d.d2)) / std::pow(norm(d.d1), 3); }

TEST_F(FfuMovePoleTest, MovesKeepTheEdgeDerivativesUpToAChangeOfParameter) {
    const FFU_move_coefficients_s cubic{{-3, 3}, {6, -12, 6}, {-6, 18, -18, 6}};
    const Vec before[4] = {{0, 0, 0}, {1, 0, 0.2}, {2, 0.5, 0.9}, {3, 1.5, 1.2}};
    const Derivs old = bezier_derivs(before);
    struct Case {
        const char* what;
        int position;
        double factor;
        double s, b, c;  // the change of parameter the move stands for
    } cases[] = {
        {"P1 pulled out", 1, 1.6, 1.6, 0, 0},
        {"P1 pushed in", 1, 0.5, 0.5, 0, 0},
        {"P2 slid along the tangent", 2, 0.8, 1, 0.8, 0},
        {"P3 slid along the tangent", 3, -1.3, 1, 0, -1.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double moved[3][3];
        const double* p[4] = {before[0].data(), before[1].data(), before[2].data(), before[3].data()};
        int code = -1;
        if (c.position == 1) code = FFU_move_pole_c1(c.factor, 4, true, true, &cubic, p[0], p[1], p[2], p[3], moved);
        if (c.position == 2) code = FFU_move_pole_c2(c.factor, 4, true, &cubic, p[0], p[1], p[2], p[3], moved);
        if (c.position == 3) code = FFU_move_pole_c3(c.factor, 4, &cubic, p[0], p[1], p[2], p[3], moved);
        ASSERT_EQ(code, 0);
        const Vec after[4] = {before[0], {moved[0][0], moved[0][1], moved[0][2]},
                              {moved[1][0], moved[1][1], moved[1][2]}, {moved[2][0], moved[2][1], moved[2][2]}};
        const Derivs now = bezier_derivs(after);
        for (int x = 0; x < 3; ++x) {
            EXPECT_NEAR(now.d1[x], c.s * old.d1[x], 1e-9);
            EXPECT_NEAR(now.d2[x], c.s * c.s * old.d2[x] + c.b * old.d1[x], 1e-9);
            EXPECT_NEAR(now.d3[x], std::pow(c.s, 3) * old.d3[x] + 3 * c.s * c.b * old.d2[x] + c.c * old.d1[x], 1e-9);
        }
        EXPECT_NEAR(curvature(now), curvature(old), 1e-9);
    }
}

TEST_F(FfuMovePoleTest, OnlyThePolesTheContinuityGovernsMoveWithP1) {
    const FFU_move_coefficients_s cubic{{-3, 3}, {6, -12, 6}, {-6, 18, -18, 6}};
    const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {2, 1, 0}, p3[3] = {3, 1, 1};
    struct Case {
        const char* what;
        int order;
        bool g2, g3;
        bool p2_moves, p3_moves;
    } cases[] = {
        {"G1 only", 4, false, false, false, false},
        {"G2", 4, true, false, true, false},
        {"G3", 4, true, true, true, true},
        {"G3 on an order-3 depth", 3, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double moved[3][3];
        ASSERT_EQ(FFU_move_pole_c1(2.0, c.order, c.g2, c.g3, &cubic, p0, p1, p2, p3, moved), 0);
        EXPECT_DOUBLE_EQ(moved[0][0], 2.0);  // P1 = P0 + 2 (P1 - P0)
        EXPECT_EQ(moved[1][0] != p2[0] || moved[1][1] != p2[1], c.p2_moves);
        EXPECT_EQ(moved[2][0] != p3[0] || moved[2][2] != p3[2], c.p3_moves);
    }
}

TEST_F(FfuMovePoleTest, FactorsFollowThePoleTheRowOrRefuse) {
    const FFU_move_coefficients_s cubic{{-3, 3}, {6, -12, 6}, {-6, 18, -18, 6}};
    // Two chains along the edge; P1 - P0 = (1, 0, 0), D1 = (3, 0, 0).
    const double p0[6] = {0, 0, 0, 0, 1, 0}, p1[6] = {1, 0, 0, 1, 1, 0};
    const double p2[6] = {3, 0, 1, 3, 1, 1}, p3[6] = {4, 0, 2, 4, 1, 2};
    const double* drag[4] = {p0, p1, p2, p3};
    const double target[3] = {2.5, 7, -3};
    struct Case {
        const char* what;
        int position, count;
        double ratio;
        int code;
        double factors[2];  // 9: the slot stays as it was
    } cases[] = {
        // P1 goes to the foot of the target on the line P0 P1: x = 2.5.
        {"a pole of the first row", 1, 1, -1, 0, {2.5, 9}},
        // The row moves by its outward leg |P2 - P1| = sqrt 5, halved.
        {"a first row halfway", 1, 2, 0.5, 0, {1 + 0.5 * std::sqrt(5.0), 1 + 0.5 * std::sqrt(5.0)}},
        // P2 slides along D1 to x = 2.5: by -0.5 = b D1 / 6, b = -1.
        {"a pole of the second row", 2, 1, -1, 0, {-1, 9}},
        // P3 by -1.5 along D1: c = -1.5 * 6 / 3.
        {"a pole of the third row", 3, 1, -1, 0, {-3, 9}},
        {"P1 folded behind the edge", 1, 1, -1.5 / std::sqrt(5.0) - 0.1, FFU_ERR_FOLDED, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double factors[2] = {9, 9};
        EXPECT_EQ(FFU_move_pole_calc_factors(c.position, 4, true, true, c.count, drag, &cubic, 0.0, 1.0, c.ratio,
                                             target, factors),
                  c.code);
        for (int i = 0; i < 2; ++i) EXPECT_NEAR(factors[i], c.factors[i], 1e-12);
    }
}

TEST_F(FfuMovePoleTest, DragsTheContinuityOrTheDepthCannotCarryAreRefused) {
    const FFU_move_coefficients_s cubic{{-3, 3}, {6, -12, 6}, {-6, 18, -18, 6}};
    const double p0[3] = {0, 0, 0}, p1[3] = {1, 0, 0}, p2[3] = {2, 1, 0}, p3[3] = {3, 1, 1};
    const double* drag[4] = {p0, p1, p2, p3};
    const double* no_p3[4] = {p0, p1, p2, nullptr};
    struct Case {
        const char* what;
        int position, order;
        bool g2, g3;
        const double* const* drag;
        double sense;
    } cases[] = {
        {"a second row without G2", 2, 4, false, false, drag, 1},
        {"a third row without G3", 3, 4, true, false, drag, 1},
        {"a third row of an order-3 depth", 3, 3, true, true, drag, 1},
        {"a third row without P3", 3, 4, true, true, no_p3, 1},
        {"coefficients never computed", 1, 4, true, true, drag, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double factor = 9;
        EXPECT_EQ(FFU_move_pole_calc_factors(c.position, c.order, c.g2, c.g3, 1, c.drag, &cubic, 0.0, c.sense, -1,
                                             p3, &factor),
                  FFU_ERR_BAD_INPUT);
        EXPECT_EQ(factor, 9);
    }
    double moved[3][3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
    EXPECT_EQ(FFU_move_pole_c1(0.0, 4, true, true, &cubic, p0, p1, p2, p3, moved), FFU_ERR_FOLDED);
    EXPECT_EQ(FFU_move_pole_c3(1.0, 4, &cubic, p0, p1, p2, nullptr, moved), FFU_ERR_BAD_INPUT);
    EXPECT_EQ(moved[0][0], 9);
}

}  // namespace
