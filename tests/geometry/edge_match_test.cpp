// The host's legacy edge routines and boundary matching as the stand-in
// gives them: which side an edge lies on and how it is classified, the
// periodicity codes of a surface, pole rows taken apart and put together
// again, rows cut to a window, and the deviation between two curves.
#include "hxmodel/bs_edge_match.h"

#include <gmock/gmock.h>

#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/ki_edge.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"
#include "hxmodel/bs_face_edit.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Checks the edge and boundary routines against one face with four edges, built afresh for each
// test. Tests that need geometry build a grid record and bind it to that face, then ask about its
// edges or its surface by tag; the row and curve tests work on bare records and leave the face
// alone. The members initialise in order, since the body needs the part's tag and the face is
// looked up in the body. Records made in a test are released there, except those handed to bind,
// which releases them itself.
class EdgeMatchTest : public HostTest {
protected:
    FixturePart part{"edges"};
    tag_t body = hx::entity::create_body(part.tag(), true, {hx::entity::FaceSpec{}},
                                         {{0, -1}, {0, -1}, {0, -1}, {0, -1}});
    tag_t face = hx::entity::find(body)->faces.at(0);

    // A 4 x 3 grid of poles at (i, j, i * j); `closed_u` flags u periodic,
    // `ends_meet` makes the first and last columns coincide.
    BSURF_DATA* grid(bool closed_u = false, bool ends_meet = false) {
        std::vector<double> poles;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 4; ++i) {
                // At i = 3 the closed form repeats i = 0, giving (0, j, 0) in both places, so the
                // ends meet in x, y and z for each j. Poles are stored with u running fastest.
                const double x = ends_meet && i == 3 ? 0.0 : i;
                poles.insert(poles.end(), {x, double(j), ends_meet && i == 3 ? 0.0 : double(i * j), 1.0});
            }
        BSURF_DATA* s = nullptr;
        // EXPECT is used because gtest's ASSERT macros need a function returning void; a failed
        // create still reaches the return.
        EXPECT_EQ(BSURF_create(4, 3, 3, 2, nullptr, nullptr, poles.data(), closed_u, false, &s), 0);
        return s;
    }
    // Takes over the record: it is released once bound, so a caller must not use s afterwards. An
    // ASSERT failing in here leaves this helper, not the test that called it.
    void bind(BSURF_DATA* s) {
        ASSERT_TRUE(hx::geom::bind_face_surface(face, s));
        ev4350(s);
    }
    tag_t edge(int k) const { return hx::entity::find(face)->edges.at(static_cast<std::size_t>(k)); }
};

TEST_F(EdgeMatchTest, EachEdgeLiesOnItsSideAndIsClassifiedByIt) {
    bind(grid());
    const struct {
        // The edges run round the face as v = 0, u = 1, v = 1, u = 0, while sides 1 to 4 mean u
        // low, u high, v low, v high. Kind 1 with the first flag is an edge of constant u, kind 2
        // with the second one of constant v, and the parameter is that constant.
        int k, side, kind, flag_u, flag_v;
        double parameter;
    } edges[] = {{0, 3, 2, 0, 1, 0.0}, {1, 2, 1, 1, 0, 1.0}, {2, 4, 2, 0, 1, 1.0}, {3, 1, 1, 1, 0, 0.0}};
    for (const auto& e : edges) {
        tag_t t = edge(e.k);
        EXPECT_EQ(hx::edge::face_side(t, nullptr), e.side) << e.k;
        // The presets of -1 match no expected answer, so an output left unwritten fails the test.
        int kind = -1, flags[2] = {-1, -1};
        double parameter = -1;
        ASSERT_EQ(em4333(&t, &kind, flags, &parameter), 0);
        EXPECT_EQ(kind, e.kind) << e.k;
        EXPECT_EQ(flags[0], e.flag_u) << e.k;
        EXPECT_EQ(flags[1], e.flag_v) << e.k;
        EXPECT_EQ(parameter, e.parameter) << e.k;
    }
    // The edge's curve is its side of the surface: side 2 at x 3, z 3 y.
    tag_t t = edge(1), curve = NULL_TAG;
    ASSERT_EQ(es7214(&t, &curve), 0);
    double p[3];
    // The side's last pole is (3, j, 3 j) at j = 2, hence (3, 2, 6); a curve running the other way
    // would give (3, 0, 0) here.
    hx::geom::eval_curve(hx::geom::bound_curve(curve), 1.0, 0, p);
    EXPECT_THAT(p, testing::Pointwise(testing::DoubleNear(1e-12), {3.0, 2.0, 6.0}));
    hx::trim::set_rectangular(face, false);
    int kind = -1, flags[2];
    double parameter;
    ASSERT_EQ(em4333(&t, &kind, flags, &parameter), 0);
    EXPECT_EQ(kind, 0) << "no edge of a face that is not rectangular is isoparametric";
}

TEST_F(EdgeMatchTest, APickedPositionFindsTheNearestEdge) {
    bind(grid());
    // The body is passed as the picked object because it is no edge of the face, which leaves the
    // position to decide.
    tag_t f = face, picked = body, found = NULL_TAG;
    // The v = 1 edge passes through (1.5, 2, 3), 0.2 away; the sides at x = 0 and x = 3 are at
    // least 1.5 away.
    const double near_v_high[3] = {1.5, 2.2, 3.0};
    ASSERT_EQ(ts3072(&f, &picked, near_v_high, &found), 0);
    EXPECT_EQ(found, edge(2));
    tag_t own = edge(3);
    ASSERT_EQ(ts3072(&f, &own, near_v_high, &found), 0);
    EXPECT_EQ(found, own) << "a picked edge of the face is itself";
}

TEST_F(EdgeMatchTest, DirectionsAreClassifiedByPeriodicity) {
    const struct {
        const char* name;
        bool closed_u, ends_meet;
        int code_u;
    } cases[] = {{"open", false, false, 0}, {"periodic", true, false, 1}, {"closed, not periodic", false, true, -2}};
    for (const auto& c : cases) {
        bind(grid(c.closed_u, c.ends_meet));
        tag_t surface = hx::entity::find(face)->surface;
        int codes[2] = {9, 9};
        ASSERT_EQ(es7114(&surface, codes), 0) << c.name;
        EXPECT_EQ(codes[0], c.code_u) << c.name;
        EXPECT_EQ(codes[1], 0) << c.name;
    }
}

TEST_F(EdgeMatchTest, RowsTakenApartAndPutTogetherGiveTheSurfaceBack) {
    BSURF_DATA* s = grid();
    for (int code : {1, 3}) {
        int n = 0;
        BCURVE_DATA** rows = nullptr;
        ASSERT_EQ(em4334(s, code, &n, &rows), 0);
        EXPECT_EQ(n, code == 1 ? 4 : 3);
        BSURF_DATA* back = nullptr;
        // A row carries the order and knots of its own direction, so rebuilding needs those of the
        // other: code 1 yields four rows along v, stacked in u, and code 3 three rows along u,
        // stacked in v.
        const int built = code == 1 ? em4325v(n, rows, s->order_u, s->knots_u, &back)
                                    : em4325(n, rows, s->order_v, s->knots_v, &back);
        ASSERT_EQ(built, 0);
        // 48 is 4 x 3 poles of four numbers; the exact comparison also catches a rebuild that
        // swaps the directions.
        EXPECT_EQ(std::vector<double>(back->poles, back->poles + 48), std::vector<double>(s->poles, s->poles + 48));
        ev4350(back);
        for (int k = 0; k < n; ++k) BCURVE_free(rows[k]);
        SM_free(rows);
    }
    ev4350(s);
}

TEST_F(EdgeMatchTest, ARowIsCutToItsWindow) {
    const double poles[8] = {0, 0, 0, 1, 4, 0, 0, 1};
    const struct {
        double window[2];
        // The row is x = 4 t, so the window 0.25 to 0.5 leaves x from 1 to 2. A window past the
        // end or of no length is refused, and the row keeps its full extent.
        int answer;
        double start_x, end_x;
    } cases[] = {{{0.0, 1.0}, 0, 0.0, 4.0}, {{0.25, 0.5}, 0, 1.0, 2.0}, {{0.5, 1.5}, BS_MATCH_ERR_WINDOW, 0.0, 4.0},
                 {{0.6, 0.6}, BS_MATCH_ERR_WINDOW, 0.0, 4.0}};
    for (const auto& c : cases) {
        BCURVE_DATA* row = nullptr;
        ASSERT_EQ(BCURVE_create(2, 2, nullptr, poles, false, &row), 0);
        EXPECT_EQ(em4332_j(&row, c.window), c.answer) << c.window[0];
        double t0, t1, p[3], q[3];
        hx::geom::curve_range(row, &t0, &t1);
        hx::geom::eval_curve(row, t0, 0, p);
        hx::geom::eval_curve(row, t1, 0, q);
        EXPECT_NEAR(p[0], c.start_x, 1e-12) << c.window[0];
        EXPECT_NEAR(q[0], c.end_x, 1e-12) << c.window[0];
        BCURVE_free(row);
    }
}

TEST_F(EdgeMatchTest, TheDeviationOfTwoCurvesIsMeasuredAlongTheChangedOne) {
    // The changed line rises from 0 to 2 above the original.
    const double original[8] = {0, 0, 0, 1, 4, 0, 0, 1}, changed[8] = {0, 0, 0, 1, 4, 0, 2, 1};
    BCURVE_DATA *a = nullptr, *b = nullptr;
    ASSERT_EQ(BCURVE_create(2, 2, nullptr, original, false, &a), 0);
    ASSERT_EQ(BCURVE_create(2, 2, nullptr, changed, false, &b), 0);
    void* ea = hx::geom::open_evaluator(a);
    void* eb = hx::geom::open_evaluator(b);
    double average = 0, maximum = 0, at_changed[3], at_original[3];
    // The changed point (4 t, 0, 2 t) lies 2 t above the original, so evenly spread samples
    // average 1 and the largest deviation, 2, falls at t = 1.
    ASSERT_EQ(em0151max(ea, eb, 51, &average, &maximum, at_changed, at_original), 0);
    EXPECT_NEAR(maximum, 2.0, 1e-9);
    EXPECT_NEAR(average, 1.0, 1e-9);
    EXPECT_THAT(at_changed, testing::Pointwise(testing::DoubleNear(1e-9), {4.0, 0.0, 2.0}));
    EXPECT_THAT(at_original, testing::Pointwise(testing::DoubleNear(1e-9), {4.0, 0.0, 0.0}));
    EXPECT_EQ(em0151max(ea, eb, 1, &average, &maximum, at_changed, at_original), 1);
    // The evaluators were opened on the two records, so they are closed before the records are
    // freed.
    evcrvf(ea);
    evcrvf(eb);
    BCURVE_free(a);
    BCURVE_free(b);
}

}  // namespace
