// Closest points on curves and surfaces: convergence from far guesses,
// clamping beyond the ends and edges; the nearest poles kept per surface
// follow pole changes.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry_fixtures.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/ev_routines.h"
#include "hxeval/pole_blocks.h"
#include "hxmath/geom_vec.h"
#include "support/host_fixture.h"

using namespace hx::geom;
using geomtest::join;
using geomtest::pole;

namespace {

class ClosestPointTest : public HostTest {};

// Five poles at order 4, with weight 2 on the middle one, make a rational curve that also leaves
// the XY plane. The caller frees it with BCURVE_free.
BCURVE_DATA* s_curve() {
    auto poles = join({pole(0, 0, 0), pole(1, 2, 0), pole(3, -2, 1, 2.0), pole(5, 2, 0), pole(6, 0, 0)});
    BCURVE_DATA* c = nullptr;
    BCURVE_create(5, 4, nullptr, poles.data(), false, &c);
    return c;
}

TEST_F(ClosestPointTest, CurveFootIsFoundFromFarGuessesAndClampedBeyondTheEnds) {
    BCURVE_DATA* c = s_curve();
    ASSERT_NE(c, nullptr);
    // Points off the curve along its normal in the XY plane come back to their foot.
    for (double t_true : {0.15, 0.5, 0.83}) {
        // The position lands in d[0..2] and the first derivative in d[3..5].
        double d[6];
        eval_curve(c, t_true, 1, d);
        // The tangent turned a quarter turn in XY: (-dy, dx, 0) dotted with (dx, dy, dz) is 0, so
        // it is a true normal even where the curve climbs in z. That keeps t_true a stationary
        // point of the distance to p.
        const double n[3] = {-d[4], d[3], 0};
        const double len = std::hypot(n[0], n[1]);
        const double p[3] = {d[0] + 0.05 * n[0] / len, d[1] + 0.05 * n[1] / len, d[2]};
        // Both ends and the mirrored parameter serve as guesses; at 0.5 the mirror is the answer
        // itself. Since t carries the guess in and the foot out, it is set afresh each time.
        for (double guess : {0.0, 1.0, 1.0 - t_true}) {
            double t = guess, foot[3];
            EXPECT_EQ(em015a(c, p, &t, foot), 1);
            EXPECT_NEAR(t, t_true, 1e-8) << "from guess " << guess;
        }
    }
    // The curve runs from (0,0,0) to (6,0,0), and each of these points lies past one end. The
    // expected code is then 2, against 1 for a foot found by its normal.
    struct Beyond {
        double p[3];
        double t;
    } beyond[] = {{{-3, -1, 0}, 0.0}, {{9, 0.5, 0}, 1.0}};
    for (const Beyond& b : beyond) {
        // Starting in the middle makes the search travel half the range to either end.
        double t = 0.5, foot[3];
        EXPECT_EQ(em015a(c, b.p, &t, foot), 2);
        EXPECT_DOUBLE_EQ(t, b.t);
        double end[3];
        eval_curve(c, b.t, 0, end);
        EXPECT_NEAR(distance3(foot, end), 0.0, 1e-14);
    }
    double t = 0.5, foot[3];
    // A null curve has a code of its own, 3, distinct from both kinds of foot.
    EXPECT_EQ(em015a(nullptr, beyond[0].p, &t, foot), 3);
    BCURVE_free(c);
}

TEST_F(ClosestPointTest, SurfaceFootIsFoundFromFarGuesses) {
    BSURF_DATA* s = geomtest::wavy_surface(12, 10);
    ASSERT_NE(s, nullptr);
    struct Case {
        double u, v, offset;
    } cases[] = {{0.3, 0.6, 0.1}, {0.71, 0.22, -0.2}, {0.5, 0.5, 0.0}, {0.05, 0.93, 0.05}};
    for (const Case& c : cases) {
        // Position, u derivative and v derivative fill the first nine values; the cross product of
        // the two derivatives gives the normal.
        double d[18];
        eval_surface(s, c.u, c.v, 1, d);
        double n[3];
        cross3(d + 3, d + 6, n);
        unitize3(n);
        // The offset is signed, so the cases cover both sides of the surface and, with 0.0, a
        // point on it. The distance reported is unsigned, hence the fabs below.
        const double p[3] = {d[0] + c.offset * n[0], d[1] + c.offset * n[1], d[2] + c.offset * n[2]};
        const double corner_a[2] = {1.0, 0.0}, corner_b[2] = {0.0, 1.0};
        // No guess at all, then two opposite corners. The cast gives the braced list one element
        // type; a bare nullptr would not let it be deduced.
        for (const double* guess : {static_cast<const double*>(nullptr), corner_a, corner_b}) {
            SurfaceFoot foot;
            ASSERT_EQ(closest_point_on_surface(s, p, guess, &foot), 0);
            EXPECT_NEAR(foot.u, c.u, 1e-7);
            EXPECT_NEAR(foot.v, c.v, 1e-7);
            EXPECT_NEAR(foot.distance, std::fabs(c.offset), 1e-9);
            EXPECT_EQ(foot.kind, FootKind::interior);
        }
    }
    ev4350(s);
}

// The k nearest poles as a scan of every pole in row order finds them
// (ties to the earlier pole).
std::vector<std::pair<int, int>> scanned_nearest(const BSURF_DATA* s, const double* p, int k) {
    // Each tuple is squared distance, row-order index, i, j. Sorting compares them in that order,
    // so equal distances fall back to the index: with 40 poles per row, pole (2, 1) has index 42
    // and comes before (3, 1).
    std::vector<std::tuple<double, int, int, int>> all;
    for (int j = 0; j < s->n_poles_v; ++j)
        for (int i = 0; i < s->n_poles_u; ++i) {
            const double* q = BSURF_pole(s, i, j);
            // Poles are stored as x, y, z multiplied by the weight, so they are divided by q[3]
            // before being compared with the plain point.
            const double dx = q[0] / q[3] - p[0], dy = q[1] / q[3] - p[1], dz = q[2] / q[3] - p[2];
            all.emplace_back(dx * dx + dy * dy + dz * dz, j * s->n_poles_u + i, i, j);
        }
    std::sort(all.begin(), all.end());
    std::vector<std::pair<int, int>> out;
    // k must not exceed the number of poles, as the index into the sorted list is not checked.
    for (int n = 0; n < k; ++n) out.emplace_back(std::get<2>(all[n]), std::get<3>(all[n]));
    return out;
}

std::vector<std::pair<int, int>> blocked_nearest(const BSURF_DATA* s, const double* p, int k) {
    // Room for four poles, so k may be at most 4.
    int i[4], j[4];
    // The count returned sizes the list, so finding fewer than k poles shows up as a mismatch with
    // the scan.
    const int n = nearest_poles(s, p, k, i, j);
    std::vector<std::pair<int, int>> out;
    for (int m = 0; m < n; ++m) out.emplace_back(i[m], j[m]);
    return out;
}

TEST_F(ClosestPointTest, NearestPolesThroughBlocksAreThoseOfAFullScanTiesIncluded) {
    // 40 x 40 poles on a unit grid (weights 1): points midway between poles tie.
    BSURF_DATA* s = geomtest::wavy_surface(40, 40, 39.0);
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 40; ++i) {
            // With weight 1 the stored coordinates are the positions themselves, so the midway
            // distances are exactly equal.
            double* q = BSURF_pole(s, i, j);
            q[0] = i, q[1] = j, q[2] = 0.0, q[3] = 1.0;
        }
    // The poles were written straight through pointers, so this call is what tells the surface; it
    // has to come before any query.
    BSURF_reset_cache(s);
    // At (12.5, 7.5) four poles tie and only three are wanted, so (13, 8), the last in row order,
    // must drop out. At (23.5, 23.0) two poles tie for first place and four more for third, which
    // (23, 22) wins as the earliest.
    const double points[][3] = {{12.5, 7.5, 0.0}, {0.0, 0.0, 3.0}, {39.4, 20.5, -1.0}, {-50, 80, 2}, {23.5, 23.0, 0.1}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2]);
        EXPECT_EQ(blocked_nearest(s, p, 3), scanned_nearest(s, p, 3));
    }
    ev4350(s);
}

TEST_F(ClosestPointTest, TheFootFollowsPolesMovedInPlace) {
    BSURF_DATA* s = geomtest::wavy_surface(40, 40, 39.0);
    const double p[3] = {30.0, 30.0, 40.0};
    SurfaceFoot before;
    // This query runs before the move, so whatever the surface keeps from it would be out of date
    // afterwards.
    ASSERT_EQ(closest_point_on_surface(s, p, nullptr, &before), 0);
    // Lift the far corner's poles up to the point, as a drag does, and tell
    // the host the poles changed.
    for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i) {
            // Multiplying by the weight puts the pole at height 40 whatever its weight is.
            double* q = BSURF_pole(s, i, j);
            q[2] = 40.0 * q[3];
        }
    BSURF_reset_cache(s);
    EXPECT_EQ(blocked_nearest(s, p, 3), scanned_nearest(s, p, 3));
    SurfaceFoot after;
    ASSERT_EQ(closest_point_on_surface(s, p, nullptr, &after), 0);
    EXPECT_LT(after.distance, before.distance);
    EXPECT_LT(after.u, 0.2);
    EXPECT_LT(after.v, 0.2);
    ev4350(s);
}

TEST_F(ClosestPointTest, PointsBeyondAnEdgeLandOnTheEdge) {
    // A flat 10 x 10 square: beyond an edge the foot is the edge point.
    auto poles = join({pole(0, 0, 0), pole(10, 0, 0), pole(0, 10, 0), pole(10, 10, 0)});
    BSURF_DATA* s = nullptr;
    // Order 2 both ways over the four corners makes the patch bilinear, so u is x / 10 and v is y
    // / 10.
    ASSERT_EQ(BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles.data(), false, false, &s), 0);
    // Each coordinate is clamped by itself: (15, 4, 3) gives u = 1.5, held to 1.0, and v = 0.4.
    // The point (-2, -7, 0) is outside both ways and lands on a corner.
    struct Case {
        double p[3];
        double u, v;
    } cases[] = {{{15, 4, 3}, 1.0, 0.4}, {{-2, -7, 0}, 0.0, 0.0}, {{3, 12, -1}, 0.3, 1.0}};
    for (const Case& c : cases) {
        SurfaceFoot foot;
        // This corner is the foot of none of the cases, so each search has to move.
        const double far_guess[2] = {0.0, 1.0};
        ASSERT_EQ(closest_point_on_surface(s, c.p, far_guess, &foot), 0);
        EXPECT_NEAR(foot.u, c.u, 1e-12);
        EXPECT_NEAR(foot.v, c.v, 1e-12);
        EXPECT_EQ(foot.kind, FootKind::boundary);
    }
    ev4350(s);
}

TEST_F(ClosestPointTest, BadQueriesAreRefused) {
    BSURF_DATA* s = geomtest::wavy_surface(4, 4);
    const double nan_point[3] = {NAN, 0, 0};
    SurfaceFoot foot;
    EXPECT_EQ(closest_point_on_surface(s, nan_point, nullptr, &foot), GEOM_ERR_BAD_PARAMETER);
    // The point is still the bad one here, so the null surface has to be reported ahead of it.
    EXPECT_EQ(closest_point_on_surface(nullptr, nan_point, nullptr, &foot), GEOM_ERR_NULL_ARGUMENT);
    ev4350(s);
}

}  // namespace
