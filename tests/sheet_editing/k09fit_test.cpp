// Fitting along edges and onto faces: where the samplers sample and which
// samples get tangents, the projection's second guess, the abort request,
// the cross direction of curves along u, along v and across both, and the
// statuses the entry routines answer.
#include "sheet_editing/k09fit.h"

#include <gmock/gmock.h>

#include <cmath>

#include "hxcore/error.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/crvfit.h"
#include "hxsystem/abort.h"
#include "support/host_fixture.h"

namespace {

// A flat 4 x 4 cubic surface with poles at (i, j, z): 3 units across each
// way, so Su = (3, 0, 0) and Sv = (0, 3, 0) at every unit (u, v).
struct FlatSurface {
    SURF surface{};
    explicit FlatSurface(double z = 0.0) {
        double poles[64];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                double* p = poles + 4 * (4 * j + i);
                p[0] = i, p[1] = j, p[2] = z, p[3] = 1.0;
            }
        surface.type = BSURF_SURFACE_TYPE;
        BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles, false, false, &surface.bsurf);
    }
    ~FlatSurface() { ev4350(surface.bsurf); }
};

// A straight parameter-space curve from (u0, v0) to (u1, v1), t over [0, 1].
struct UvLine {
    BCURVE_DATA* curve = nullptr;
    UvLine(double u0, double v0, double u1, double v1) {
        const double poles[8] = {u0, v0, 0, 1, u1, v1, 0, 1};
        BCURVE_create(2, 2, nullptr, poles, false, &curve);
    }
    ~UvLine() { BCURVE_free(curve); }
};

class K09FitTest : public HostTest {
public:
    FlatSurface source;
    FlatSurface target{2.0};  // the same square two units up
    const int kind = K09_CURVE_IN_PARAMETERS;
    const int side = 1;
    const double range[2] = {0.0, 1.0};
    const int limit = 20;
    const double tolerances[2] = {0.001, 0.0};
    const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    const int n_knots = 8;
    BCURVE_DATA* fitted = nullptr;
    int status = 99;

    void TearDown() override {
        BCURVE_free(fitted);
        HostTest::TearDown();
    }
    void fit_edge(UvLine& line) {
        k09fit_edge(&source.surface, &kind, line.curve, &side, range, &n_knots, knots, &limit, tolerances, &fitted,
                    &status);
    }
    void fit_onto_target(UvLine& line) {
        k09fit_eontof(&source.surface, &kind, line.curve, &side, range, &target.surface, &limit, tolerances,
                      &n_knots, knots, &fitted, &status);
    }
    void fit_cross_tangents(UvLine& line) {
        k09fit_ctontof(&source.surface, &kind, line.curve, &side, range, &target.surface, &limit, tolerances,
                       &n_knots, knots, &fitted, &status);
    }
    static std::vector<double> sample(int i) {
        const auto& p = hx::crvfit::last_samples().points;
        return {p.at(3 * i), p.at(3 * i + 1), p.at(3 * i + 2)};
    }
};

TEST_F(K09FitTest, OneSampleIsTakenAtTheStartOfTheRange) {
    UvLine line(0.25, 0.5, 0.75, 0.5);
    hx::crvfit::set_request(1, CRVFIT_TANGENTS_NONE);
    fit_edge(line);
    EXPECT_EQ(hx::crvfit::last_samples().status, CRVFIT_SAMPLE_DONE);
    EXPECT_THAT(sample(0), testing::Pointwise(testing::DoubleNear(1e-9), {0.75, 1.5, 0.0}));
    // One sample fits no cubic: the fit fails and nothing is made.
    EXPECT_EQ(status, K09_FAILED);
    EXPECT_EQ(fitted, nullptr);
}

TEST_F(K09FitTest, EndTangentsGoToTheFirstAndTheLastSample) {
    UvLine line(0.0, 0.0, 0.5, 1.0);  // dP/dt = 0.5 Su + 1 Sv = (1.5, 3, 0)
    hx::crvfit::set_request(5, CRVFIT_TANGENTS_ENDS);
    fit_edge(line);
    const auto& tangents = hx::crvfit::last_samples().tangents;
    ASSERT_EQ(tangents.size(), 6u);
    EXPECT_THAT(tangents, testing::Pointwise(testing::DoubleNear(1e-9), {1.5, 3.0, 0.0, 1.5, 3.0, 0.0}));
    EXPECT_THAT(sample(4), testing::Pointwise(testing::DoubleNear(1e-9), {1.5, 3.0, 0.0}));
    EXPECT_EQ(status, K09_FITTED);
}

TEST_F(K09FitTest, TheEdgeFitFollowsTheEdge) {
    UvLine line(0.0, 1.0 / 3.0, 1.0, 1.0 / 3.0);  // y = 1 across the square
    fit_edge(line);
    ASSERT_EQ(status, K09_FITTED);
    ASSERT_NE(fitted, nullptr);
    double at[9];
    hx::geom::eval_curve(fitted, 0.5, 0, at);
    EXPECT_NEAR(at[0], 1.5, 1e-6);
    EXPECT_NEAR(at[1], 1.0, 1e-6);
    EXPECT_NEAR(at[2], 0.0, 1e-6);
}

TEST_F(K09FitTest, AProjectionThatFailsOnceSucceedsOnANewGuess) {
    UvLine line(0.0, 0.5, 1.0, 0.5);
    hx::program_next("em0158").returns(1);
    fit_onto_target(line);
    EXPECT_EQ(status, K09_FITTED);
    // The first guess, then a new one after the failed projection.
    EXPECT_EQ(journal().count("em76b"), 2);
    // Projected onto the square two units up.
    EXPECT_THAT(sample(0), testing::Pointwise(testing::DoubleNear(1e-6), {0.0, 1.5, 2.0}));
}

TEST_F(K09FitTest, AProjectionThatFailsTwiceFailsTheFit) {
    UvLine line(0.0, 0.5, 1.0, 0.5);
    hx::program_next("em0158").returns(1);
    hx::program_next("em0158").returns(1);
    fit_onto_target(line);
    EXPECT_EQ(status, K09_FAILED);
    EXPECT_EQ(fitted, nullptr);
    EXPECT_NE(hx::crvfit::last_samples().status, CRVFIT_SAMPLE_DONE);
}

TEST_F(K09FitTest, AnAbortStopsEverySamplerAndFailsTheFit) {
    UvLine line(0.0, 0.5, 1.0, 0.5);
    for (auto fit : {&K09FitTest::fit_edge, &K09FitTest::fit_onto_target, &K09FitTest::fit_cross_tangents}) {
        hx::abort::request();
        (this->*fit)(line);
        EXPECT_EQ(hx::crvfit::last_samples().status, CRVFIT_SAMPLE_ABORTED);
        EXPECT_EQ(status, K09_FAILED);
        EXPECT_FALSE(ABORT_ask_flag_status()) << "the request is taken";
    }
}

TEST_F(K09FitTest, TheCrossDirectionTurnsFromTheCurve) {
    const double r = 3.0 / std::sqrt(2.0);
    struct Case {
        const char* name;
        double u0, v0, u1, v1;
        std::vector<double> cross;
    } cases[] = {
        {"along u", 0.2, 0.5, 0.8, 0.5, {0.0, 3.0, 0.0}},
        {"along u backwards", 0.8, 0.5, 0.2, 0.5, {0.0, -3.0, 0.0}},
        {"along v", 0.5, 0.2, 0.5, 0.8, {-3.0, 0.0, 0.0}},
        {"diagonal", 0.2, 0.2, 0.8, 0.8, {-r, r, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UvLine line(c.u0, c.v0, c.u1, c.v1);
        hx::crvfit::set_request(3, CRVFIT_TANGENTS_NONE);
        fit_cross_tangents(line);
        ASSERT_EQ(hx::crvfit::last_samples().status, CRVFIT_SAMPLE_DONE);
        // Source and target are parallel: the value is the cross direction.
        EXPECT_THAT(sample(1), testing::Pointwise(testing::DoubleNear(1e-6), c.cross));
    }
}

TEST_F(K09FitTest, ACurveThatDoesNotMoveHasNoCrossDirection) {
    UvLine line(0.5, 0.5, 0.5, 0.5);
    fit_cross_tangents(line);
    EXPECT_EQ(status, K09_FAILED);
    EXPECT_EQ(fitted, nullptr);
    EXPECT_NE(hx::crvfit::last_samples().status, CRVFIT_SAMPLE_DONE);
}

TEST_F(K09FitTest, CrossTangentSamplesTakeTheirTangentsFromThreeValues) {
    UvLine line(0.2, 0.5, 0.8, 0.5);
    hx::crvfit::set_request(3, CRVFIT_TANGENTS_ALL);
    fit_cross_tangents(line);
    ASSERT_EQ(hx::crvfit::last_samples().status, CRVFIT_SAMPLE_DONE);
    EXPECT_EQ(journal().count("h550"), 3);
    // The cross direction is the same everywhere: its derivative is zero.
    EXPECT_THAT(hx::crvfit::last_samples().tangents, testing::Each(testing::DoubleNear(0.0, 1e-6)));
}

TEST_F(K09FitTest, AContextThatCannotBeAllocatedAnswersNoMemory) {
    UvLine line(0.0, 0.5, 1.0, 0.5);
    for (auto fit : {&K09FitTest::fit_edge, &K09FitTest::fit_onto_target}) {
        for (int nth : {1, 2}) {
            if (fit == &K09FitTest::fit_edge && nth == 2) continue;  // one context only
            hx::fail_nth_allocation(nth);
            (this->*fit)(line);
            EXPECT_EQ(status, K09_NO_MEMORY);
            EXPECT_EQ(fitted, nullptr);
            EXPECT_EQ(journal().count("crvfit"), 0);
        }
    }
}

TEST_F(K09FitTest, AFitterThatRunsOutOfMemoryAnswersNoMemory) {
    UvLine line(0.0, 0.5, 1.0, 0.5);
    hx::fail_nth_allocation(2);  // the fitter's first block, after the context
    fit_edge(line);
    EXPECT_EQ(status, K09_NO_MEMORY);
    EXPECT_EQ(fitted, nullptr);
}

TEST_F(K09FitTest, AHostErrorOfTheFitterFreesTheContexts) {
    UvLine line(0.0, 0.5, 1.0, 0.5);
    for (auto fit : {&K09FitTest::fit_edge, &K09FitTest::fit_onto_target, &K09FitTest::fit_cross_tangents}) {
        hx::program_next("crvfit").throws(1);
        EXPECT_THROW((this->*fit)(line), Norvik::Error::Exception);
    }
    // The fixture finds no block left.
}

}  // namespace
