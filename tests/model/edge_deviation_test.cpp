// The deviation checks of a matched edge: a flat patch's edge measured
// against target curves, faces and a datum plane whose distances and angles
// are known in closed form, the programmed curvature deviations, and the
// refusals.
#include <cmath>

#include "hxentity/entity.h"
#include "hxmodel/edge_deviation.h"
#include "hxmodel/tool_answers.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "tool_fixtures.h"

namespace {

// The unit square at z = 0: side 1 is the edge x = 0, side 3 the edge y = 0.
class EdgeDeviationTest : public HostTest {
protected:
    // The base class is set up first, so the patch and the tilted plane are made while the host is
    // running.
    void SetUp() override {
        HostTest::SetUp();
        surface_ = flat_patch(0);
        // A plane through (0, 0, 0.2) tilted 30 degrees about x.
        const tag_t sheet = hx::entity::create_body(part_.tag(), true,
                                                    {{JQ_SURF_PLANE, {0, 0, 0.2}, {0, 0.5, std::sqrt(0.75)}}});
        // The body's tag is looked up to find its one face, and that face's kernel tag is kept,
        // since the checks below are handed kernel tags and not entity tags. The plane's normal
        // (0, 0.5, sqrt 0.75) has length 1 and makes 30 degrees with the z axis, which is the
        // angle the cases expect.
        tilted_ = hx::entity::find(hx::entity::find(sheet)->faces[0])->kernel;
    }
    void TearDown() override {
        // The patch goes before the base class tears down, the reverse of the order in SetUp.
        ev4350(surface_);
        HostTest::TearDown();
    }

    FixturePart part_{"match"};
    // Owned by the fixture from SetUp to TearDown; the tests only borrow it.
    BSURF_DATA* surface_ = nullptr;
    tag_t tilted_ = NULL_TAG;
};

TEST_F(EdgeDeviationTest, TheEdgeIsMeasuredAgainstItsTarget) {
    // Two points give a straight line. This one runs 0.3 above side 1 over its whole length, so
    // each check point lies at the same distance from it.
    const double above[2][3] = {{0, 0, 0.3}, {0, 1, 0.3}};
    const double rising[2][3] = {{0, 0, 0}, {0, 1, 0.5}};
    QF_CURVE_struct_s* parallel = QF_CURVE_create(2, above);
    QF_CURVE_struct_s* slanted = QF_CURVE_create(2, rising);
    // The datum plane passes through z = -1 with a normal of length 2. The expected distance is 1,
    // so the direction's length must not enter the result: an unscaled product would give 2.
    const double below[3] = {0, 0, -1}, up[3] = {0, 0, 2};
    const double sin30 = 0.5, cos30 = std::sqrt(0.75);
    struct Case {
        const char* what;
        int side, kind;
        const QF_CURVE_struct_s* curve;
        int n_faces;
        // The expected distance and the expected angle in degrees. The angle is 0 against curves,
        // even for the slanted one, and 30 only where a tilted face is the target.
        double g0, g1;
    } cases[] = {
        {"a curve above the edge", 1, EDGE_TARGET_CURVES, parallel, 0, 0.3, 0},
        // (0, 1, 0) is 1 / sqrt 5 from the line through 0 and (0, 1, 0.5).
        {"a curve rising from the edge's start", 1, EDGE_TARGET_CURVES, slanted, 0, 1 / std::sqrt(5.0), 0},
        // (0, v, 0) lies |v sin30 - 0.2 cos30| from the plane: largest at v = 1.
        {"a tilted face across the edge", 1, EDGE_TARGET_CURVES, nullptr, 1, sin30 - 0.2 * cos30, 30},
        {"a tilted face along the edge", 3, EDGE_TARGET_CURVES, nullptr, 1, 0.2 * cos30, 30},
        {"a datum plane below", 1, EDGE_TARGET_DATUM, nullptr, 0, 1, 0},
        {"a match direction", 1, EDGE_TARGET_DIRECTION, nullptr, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Started at -1, which no row expects, so a slot the check fails to write shows up.
        double deviations[3] = {-1, -1, -1};
        // The tilted face is passed in every row, and the count n_faces decides whether it takes
        // part. The same holds for the point and the direction, which the curve rows must ignore.
        ASSERT_EQ(BSRF_ck_edge_deviats(surface_, c.side, c.curve, c.n_faces, &tilted_, 3, c.kind, below, up,
                                       deviations),
                  0);
        EXPECT_NEAR(deviations[0], c.g0, 1e-9);
        EXPECT_NEAR(deviations[1], c.g1, 1e-9);
        // Nothing is queued in this test, so the third deviation is exactly 0.
        EXPECT_EQ(deviations[2], 0);
    }
    // The cases only borrow the curves, so they are freed after the last row has used them.
    QF_CURVE_free(parallel);
    QF_CURVE_free(slanted);
}

TEST_F(EdgeDeviationTest, EachContinuityLevelIsMeasuredOrTakenFromTheQueue) {
    double deviation = -1;
    // Level 0 gives the distance and level 1 the angle, each the same number as in the row of the
    // face across the edge: 0.5 - 0.1732 = 0.3268, and 30.
    ASSERT_EQ(MATCHEDGE_edges_continuity(surface_, 1, 1, &tilted_, 3, 0, &deviation), 0);
    EXPECT_NEAR(deviation, 0.5 - 0.2 * std::sqrt(0.75), 1e-9);
    ASSERT_EQ(MATCHEDGE_edges_continuity(surface_, 1, 1, &tilted_, 3, 1, &deviation), 0);
    EXPECT_NEAR(deviation, 30, 1e-9);

    ASSERT_TRUE(hx::tool::queue("MATCHEDGE_edges_continuity", nullptr, {0.05}));
    ASSERT_EQ(MATCHEDGE_edges_continuity(surface_, 1, 1, &tilted_, 3, 3, &deviation), 0);
    EXPECT_EQ(deviation, 0.05);
    // The queued answer served one call only. The same request now gives 0, and the variable still
    // held 0.05, so the 0 was really written.
    ASSERT_EQ(MATCHEDGE_edges_continuity(surface_, 1, 1, &tilted_, 3, 3, &deviation), 0);
    EXPECT_EQ(deviation, 0);

    ASSERT_TRUE(hx::tool::queue("BSRF_ck_edge_deviats", nullptr, {0.1, 0.2, 0.3}));
    double deviations[3] = {};
    // One face is enough for a curve target, so the curve, the point and the direction may all be
    // null.
    ASSERT_EQ(BSRF_ck_edge_deviats(surface_, 1, nullptr, 1, &tilted_, 3, EDGE_TARGET_CURVES, nullptr, nullptr,
                                   deviations),
              0);
    EXPECT_EQ(deviations[2], 0.3);
}

TEST_F(EdgeDeviationTest, BadRequestsAreRefusedWithTheDeviationsUntouched) {
    // A direction of length zero gives the datum plane no normal, so it counts as missing.
    const double point[3] = {0, 0, 0}, flat[3] = {0, 0, 0};
    // Each row spoils one thing in a request that is otherwise accepted. The curve is null
    // throughout, which leaves the face as the only target until n_faces is 0.
    struct Case {
        const char* what;
        int side, n_faces, n_check_points, kind;
        const double* direction;
    } cases[] = {
        {"side 0", 0, 1, 3, EDGE_TARGET_CURVES, nullptr},
        {"no check point", 1, 1, 0, EDGE_TARGET_CURVES, nullptr},
        {"a curve target with neither curve nor face", 1, 0, 3, EDGE_TARGET_CURVES, nullptr},
        {"a datum without a direction", 1, 0, 3, EDGE_TARGET_DATUM, flat},
        {"an unknown target kind", 1, 1, 3, 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double deviations[3] = {7, 7, 7};
        EXPECT_EQ(BSRF_ck_edge_deviats(surface_, c.side, nullptr, c.n_faces, &tilted_, c.n_check_points, c.kind, point,
                                       c.direction, deviations),
                  EDGE_DEVIATION_ERR_BAD_INPUT);
        EXPECT_EQ(deviations[0], 7);
    }
    double deviation = 7;
    // The levels end at 3, so 4 is refused, and so is a request without a face. One variable
    // serves both calls and must still hold its 7 after them.
    EXPECT_EQ(MATCHEDGE_edges_continuity(surface_, 1, 1, &tilted_, 3, 4, &deviation), EDGE_DEVIATION_ERR_BAD_INPUT);
    EXPECT_EQ(MATCHEDGE_edges_continuity(surface_, 1, 0, &tilted_, 3, 0, &deviation), EDGE_DEVIATION_ERR_BAD_INPUT);
    EXPECT_EQ(deviation, 7);
}

}  // namespace
