// Fit Spline point sources: chains between picked points, chains of all
// points, regions drawn on the screen, the visible points they draw from,
// the point constructor and points files.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/dss_view_layers.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/ui_point.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "studio_curves/ftsp_ui_chain.h"
#include "studio_curves/ftsp_ui_int.h"
#include "studio_curves/ftsp_fixture.h"
#include "support/model_builder.h"

namespace {

using ftsp_chain::Point;
using Points = std::vector<Point>;

// Builds real points in a part, runs the point sources on them and compares the coordinates that
// come back. The helpers copy each returned array into a vector and free the original, so the
// tests compare plain values. Tests that gather into the dialog's record call start() first and
// then read data; the others call the source functions directly with tags or a hand-made region.
// The two geometric algorithms, chain_all and Region, are also held against slow, direct versions
// written here, on random input with fixed seeds.
class FitSplineSourcesTest : public FtspRecordFixture {
protected:
    void start() { start_record(); }
    // The tags come back in the order of the coordinates, so one index names both a location in a
    // case table and the entity made from it.
    std::vector<tag_t> make_points(const Points& at) {
        std::vector<tag_t> tags;
        for (const Point& p : at) tags.push_back(hx::entity::create_point(part.tag(), {p[0], p[1], p[2]}));
        return tags;
    }
    // Reads packed xyz triples: point i starts at xyz[3 * i]. With a count of zero the pointer is
    // never read, so a null array gives an empty list.
    static Points as_points(int count, const double* xyz) {
        Points out;
        for (int i = 0; i < count; ++i) out.push_back({xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]});
        return out;
    }
    Points gathered() const { return as_points(data.point_count, data.points); }
    Points chain(tag_t start, tag_t end) {
        // Both outputs start empty, so a call that chains nothing compares equal to an empty list.
        int count = 0;
        double* xyz = nullptr;
        ftsp_ui_chain_points(start, end, &count, &xyz);
        // The copy has to be taken before SM_free releases the block.
        Points out = as_points(count, xyz);
        SM_free(xyz);
        return out;
    }
    std::vector<tag_t> visible() {
        int count = 0;
        tag_t* tags = nullptr;
        ftsp_ui_ask_visible_points(&count, &tags);
        // A count of zero with a null array makes an empty vector here, which the test without a
        // work part relies on.
        std::vector<tag_t> out(tags, tags + count);
        SM_free(tags);
        return out;
    }
};

// A region record as the crayon leaves it, seen along +Z.
struct RegionRecord {
    // Zeroed first, so setting one component below is enough to make the viewing direction exactly
    // +Z.
    CRAYON__data_s crayon{};
    explicit RegionRecord(const std::vector<std::array<double, 2>>& vertices) {
        crayon.direction[2] = 1;
        crayon.n_points = static_cast<int>(vertices.size());
        // One block of pointers plus one block for each vertex, all from SM_alloc, because the
        // destructor hands the whole record to CRAYON_clear_data.
        crayon.points = static_cast<double**>(SM_alloc(vertices.size() * sizeof(double*)));
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            crayon.points[k] = static_cast<double*>(SM_alloc(3 * sizeof(double)));
            crayon.points[k][0] = vertices[k][0];
            crayon.points[k][1] = vertices[k][1];
            crayon.points[k][2] = 0;
        }
    }
    // The record owns its vertex arrays until here. A copy would hold the same pointers and clear
    // them a second time, so tests build one record and pass its crayon by address.
    ~RegionRecord() { CRAYON_clear_data(&crayon); }
};

// ---------------------------------------------------------------- chains

struct ChainCase {
    // Also used as the suffix of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    Points points;
    int start, end;  // indices, -1 for none
    // Indices into points in chain order. Points the chain skips or never reaches are left out,
    // and an empty list means that no chain is made.
    std::vector<int> expected;
    // Makes the test framework print a failing case by its name instead of dumping its bytes.
    friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
};

class FitSplineChainTest : public FitSplineSourcesTest, public ::testing::WithParamInterface<ChainCase> {};

// Compares coordinates and not tags, so where two points coincide the table cannot tell which of
// them was taken, only that the location appears once.
TEST_P(FitSplineChainTest, ChainsInNearestOrder) {
    const ChainCase& c = GetParam();
    const std::vector<tag_t> tags = make_points(c.points);
    Points expected;
    for (int i : c.expected) expected.push_back(c.points[i]);
    EXPECT_EQ(chain(c.start < 0 ? NULL_TAG : tags[c.start], c.end < 0 ? NULL_TAG : tags[c.end]), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FitSplineChainTest,
    ::testing::Values(
        ChainCase{"CoincidentPointsCountOnce", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, 3, {0, 1, 3}},
        ChainCase{"StopsAtTheEnd", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 0, 2, {0, 1, 2}},
        ChainCase{"EndNearestToTheStartRunsThroughAll", {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {5, 0, 0}}, 0, 1,
                  {0, 1, 2, 3}},
        ChainCase{"NoEndChainsOutwardFromTheStart", {{0, 0, 0}, {1, 0, 0}, {2.1, 0, 0}, {4, 0, 0}}, 2, -1,
                  {2, 1, 0, 3}},
        ChainCase{"EndOnlyStartsThere", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, -1, 2, {2, 1, 0}},
        ChainCase{"TiesGoToTheFirstListed", {{0, 0, 0}, {-1, 0, 0}, {1, 0, 0}}, 0, -1, {0, 1, 2}},
        ChainCase{"EndCoincidentWithTheCurrentPointStops", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}}, 0, 2, {0, 1}},
        ChainCase{"OnePointChainsNothing", {{0, 0, 0}}, 0, -1, {}}),
    [](const auto& info) { return info.param.name; });

// The first pick only stores the start and answers false; the same point again gathers the chain
// and answers true. From x = 2 both x = 1 and x = 3 are 1 away, and x = 1 wins because it is
// listed first. Then x = 0 is nearer than x = 3, which gives 2, 1, 0, 3.
TEST_F(FitSplineSourcesTest, PickingTheStartTwiceChainsEveryPoint) {
    const std::vector<tag_t> tags = make_points({{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}});
    start();
    EXPECT_FALSE(ftsp_ui_select_chain_point(&data, tags[1]));
    EXPECT_EQ(data.mode, FTSP_MODE_CHAIN);
    EXPECT_EQ(data.chain_start, tags[1]);
    EXPECT_TRUE(ftsp_ui_select_chain_point(&data, tags[1]));
    EXPECT_EQ(data.mode, FTSP_MODE_NONE);
    EXPECT_EQ(gathered(), (Points{{2, 0, 0}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(data.chain_start, NULL_TAG);
}

// One pick gathers nothing yet, so leaving the mode must clear the stored start and leave the
// point array null.
TEST_F(FitSplineSourcesTest, ChainLeftWithoutCollectingKeepsNoPoints) {
    const std::vector<tag_t> tags = make_points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    start();
    ftsp_ui_select_chain_point(&data, tags[0]);
    ftsp_ui_set_mode(&data, FTSP_MODE_NONE, false);
    EXPECT_EQ(data.point_count, 0);
    EXPECT_EQ(data.points, nullptr);
    EXPECT_EQ(data.chain_start, NULL_TAG);
}

// The chain of all points, as a scan of every pair and every remaining
// point would find it.
std::vector<int> chain_all_by_scan(const Points& p) {
    const int n = static_cast<int>(p.size());
    // Squared distances are enough for comparing and avoid the rounding of a square root, which
    // could upset exact ties.
    const auto d2 = [&p](int i, int j) {
        const double dx = p[i][0] - p[j][0], dy = p[i][1] - p[j][1], dz = p[i][2] - p[j][2];
        return dx * dx + dy * dy + dz * dz;
    };
    std::vector<bool> taken(n, false);
    int a = -1, b = -1;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        bool repeat = false;
        // A point within 1e-10 of an earlier kept point is a repeat (1e-20 is that distance
        // squared). At this stage taken marks repeats only, so a repeat is never itself used as
        // the earlier point.
        for (int j = 0; j < i && !repeat; ++j) repeat = !taken[j] && d2(i, j) < 1e-20;
        if (repeat) {
            taken[i] = true;
            continue;
        }
        // The strict comparison keeps the first of several equally close pairs. The lower index
        // becomes a, and so the head of the chain.
        for (int j = 0; j < i; ++j)
            if (!taken[j] && d2(i, j) < best) best = d2(i, j), a = j, b = i;
    }
    // No pair was found, so there are fewer than two distinct points and nothing to chain.
    if (a < 0) return {};
    taken[a] = taken[b] = true;
    std::vector<int> chain{a, b};
    for (;;) {
        int next = -1;
        bool at_head = false;
        double nearest = std::numeric_limits<double>::infinity();
        for (int k = 0; k < n; ++k) {
            if (taken[k]) continue;
            // The chain grows at both ends, so each remaining point is measured against the head
            // and the tail.
            const double dh = d2(k, chain.front()), dt = d2(k, chain.back());
            // Two tie rules matter for an exact match: among equally near points the lowest index
            // wins, and a point equally far from both ends joins at the head.
            if (std::min(dh, dt) < nearest) nearest = std::min(dh, dt), next = k, at_head = dh <= dt;
        }
        if (next < 0) break;
        taken[next] = true;
        if (at_head)
            chain.insert(chain.begin(), next);
        else
            chain.push_back(next);
    }
    return chain;
}

TEST(FitSplineChainAll, MatchesTheScanOfAllPointsTiesIncluded) {
    // Points on a coarse grid: many equal distances and repeated points.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(0, 12);
    for (int round = 0; round < 20; ++round) {
        Points points;
        // 150 points on a grid of 13 by 13 by 3 places. The braced list draws x, y and z in that
        // order, so a round does not depend on the order in which arguments are evaluated.
        for (int i = 0; i < 150; ++i)
            points.push_back({double(coordinate(random)), double(coordinate(random)), double(coordinate(random) % 3)});
        // Compares the index lists themselves, so a different choice on a tie fails even where the
        // chain would be just as short.
        ASSERT_EQ(ftsp_chain::chain_all(points), chain_all_by_scan(points)) << "round " << round;
    }
}

TEST(FitSplineChainAll, RepeatedPointsCountOnceAndTooFewGiveNothing) {
    EXPECT_EQ(ftsp_chain::chain_all({{0, 0, 0}, {0, 0, 0}}), std::vector<int>{});
    EXPECT_EQ(ftsp_chain::chain_all({{0, 0, 0}}), std::vector<int>{});
    // Index 3 repeats index 1 and drops out. The closest pair is x = 0 and x = 1, giving {1, 2}; x
    // = 3 is 2 from the tail and 3 from the head, so it is appended, and x = 5 follows it.
    EXPECT_EQ(ftsp_chain::chain_all({{5, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}}),
              (std::vector<int>{1, 2, 4, 0}));
}

// ---------------------------------------------------------------- regions

struct RegionCase {
    const char* name;
    std::vector<std::array<double, 2>> vertices;
    // Its height does not count, because the region is seen along Z: InsideAClosedSquare has its
    // point at z = 7 and is still inside.
    Point point;
    bool inside;
    friend void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }
};

class FitSplineRegionTest : public FitSplineSourcesTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(FitSplineRegionTest, KeepsThePointsTheRegionWindsRound) {
    const RegionCase& c = GetParam();
    const tag_t point = make_points({c.point})[0];
    RegionRecord region(c.vertices);
    EXPECT_EQ(ftsp_ui_is_point_in_region(point, &region.crayon), c.inside);
}

// Closed outlines repeat their first vertex at the end, which makes the edge from last to first
// one of zero length. Open outlines leave that edge to be supplied by the code under test.
const std::vector<std::array<double, 2>> closed_square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
const std::vector<std::array<double, 2>> open_square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
// A U open at the top between x = 1 and x = 3, down to y = 1.
const std::vector<std::array<double, 2>> u_shape = {{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1},
                                                    {1, 1}, {1, 4}, {0, 4}, {0, 0}};

// TooFewVertices puts its point within the triangle (1 + 1 is less than 4) and still expects
// false, so three vertices do not make a region.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitSplineRegionTest,
    ::testing::Values(RegionCase{"InsideAClosedSquare", closed_square, {2, 2, 7}, true},
                      RegionCase{"OutsideAClosedSquare", closed_square, {6, 2, 0}, false},
                      RegionCase{"InsideAnOpenSquare", open_square, {2, 2, 0}, true},
                      // Just past the edge the drawing left open: the other
                      // three edges turn through almost half a turn.
                      RegionCase{"BesideTheOpenEdge", open_square, {-0.01, 2, 0}, false},
                      RegionCase{"InTheArmOfAU", u_shape, {0.5, 3, 0}, true},
                      RegionCase{"InTheNotchOfAU", u_shape, {2, 3, 0}, false},
                      RegionCase{"JustAboveTheNotchFloor", u_shape, {2, 1.001, 0}, false},
                      RegionCase{"TooFewVertices", {{0, 0}, {4, 0}, {0, 4}}, {1, 1, 0}, false}),
    [](const auto& info) { return info.param.name; });

TEST_F(FitSplineSourcesTest, RegionKeepsItsPointsInListOrder) {
    const std::vector<tag_t> made = make_points({{1, 1, 0}, {9, 9, 0}, {3, 3, 0}, {2, 2, 5}});
    // The filter works in place on both the count and the array, so the original tags are kept
    // apart for the comparison.
    std::vector<tag_t> tags = made;
    RegionRecord region(closed_square);
    int count = static_cast<int>(tags.size());
    ftsp_ui_filter_points_in_region(&region.crayon, &count, tags.data());
    // The point at 9, 9 goes; the one at height 5 stays, as height is ignored. Checked with ASSERT
    // because the next line reads three tags.
    ASSERT_EQ(count, 3);
    EXPECT_THAT(std::vector<tag_t>(tags.begin(), tags.begin() + 3),
                ::testing::ElementsAre(made[0], made[2], made[3]));
}

// Whether the polygon winds round the point, every edge's angle summed in
// turn.
bool winds_round_by_edges(const Point& normal, const Points& v, const Point& point) {
    const auto sub = [](const Point& a, const Point& b) { return Point{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; };
    const auto dot = [](const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double length = std::sqrt(dot(normal, normal));
    const Point n{normal[0] / length, normal[1] / length, normal[2] / length};
    Point low = v[0], high = v[0];
    for (const Point& q : v)
        for (int a = 0; a < 3; ++a) low[a] = std::min(low[a], q[a]), high[a] = std::max(high[a], q[a]);
    // The height above the polygon's plane, which is then taken off so that the angles are
    // measured within the plane.
    const double h = dot(n, sub(point, v[0]));
    const Point p{point[0] - h * n[0], point[1] - h * n[1], point[2] - h * n[2]};
    // The margin grows with the polygon's size and never falls below 1e-9, so points on the border
    // of the box are not lost to rounding.
    const double slack = 1e-9 * (1 + std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}));
    // A point outside the bounding box cannot be wound round, so it is answered before any angles
    // are summed.
    for (int a = 0; a < 3; ++a)
        if (p[a] < low[a] - slack || p[a] > high[a] + slack) return false;
    double sum = 0;
    for (std::size_t k = 0; k < v.size(); ++k) {
        // The modulo joins the last vertex to the first, so an outline left open is closed here.
        const Point a = sub(p, v[k]), b = sub(p, v[(k + 1) % v.size()]);
        const Point c{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        // The angle is between 0 and half a turn, without a sign; the sign comes from the side of
        // the normal on which the cross product lies. On a vertex both arguments are 0 and atan2
        // gives 0.
        const double angle = std::atan2(std::sqrt(dot(c, c)), dot(a, b));
        sum += dot(n, c) >= 0 ? -angle : angle;
    }
    // A simple outline sums to a full turn around an inside point and to zero around an outside
    // one, so half a turn separates them. The absolute value makes the drawing direction
    // irrelevant.
    return std::fabs(sum) > M_PI;
}

// A star of `tips` points zigzagging between two radii, `turns` times round,
// in the plane z = tilt * x.
Points star(int tips, int turns, double tilt) {
    Points v;
    // Even vertices are the outer tips and odd ones the inner corners. With two turns and 101
    // tips, vertex 101 is back at the starting angle but odd, so it has radius 5 where vertex 0
    // had 9. An even number of tips would retrace the first round exactly.
    for (int k = 0; k < 2 * tips; ++k) {
        const double angle = 2 * M_PI * turns * k / (2 * tips);
        const double r = k % 2 == 0 ? 9.0 : 5.0;
        const double x = 10 + r * std::cos(angle), y = 10 + r * std::sin(angle);
        v.push_back({x, y, tilt * x});
    }
    return v;
}

struct ManyEdgesCase {
    const char* name;
    Points vertices;
    Point normal;
};

TEST(FitSplineRegion, ManyEdgesAnswerAsEveryEdgeSummed) {
    // A figure of eight: one lobe winds each way. No probe lies where the
    // line crosses itself (there the sum of the edges' angles is a half turn
    // but for rounding, and either answer is as good).
    Points eight;
    // The shift of 0.3 keeps every vertex off the crossing at (10, 10), which the curve passes at
    // t = 0 and at half a turn.
    for (int k = 0; k < 120; ++k) {
        const double t = 2 * M_PI * (k + 0.3) / 120;
        eight.push_back({10 + 8 * std::sin(t), 10 + 4 * std::sin(2 * t), 0});
    }
    Points open = star(60, 1, 0);
    open.pop_back();  // the closing edge joins two tips
    // Each normal must be perpendicular to its polygon but need not have unit length: the tilted
    // star lies in z = 0.5 x, and its normal (-0.5, 0, 1) is longer than 1.
    const std::vector<ManyEdgesCase> cases{
        {"star", star(100, 1, 0), {0, 0, 1}},
        {"star wound twice", star(101, 2, 0), {0, 0, 1}},
        {"star in a tilted plane", star(80, 1, 0.5), {-0.5, 0, 1}},
        {"figure of eight", eight, {0, 0, 1}},
        {"left open", open, {0, 0, 1}},
    };
    std::mt19937 random(3);
    // The range reaches past the stars, which span 1 to 19, so probes fall on both sides of the
    // outline. The random z checks that height is projected away.
    std::uniform_real_distribution<double> coordinate(-1.0, 21.0);
    for (const ManyEdgesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built once for each polygon and then asked about every probe.
        const ftsp_chain::Region region(c.normal, c.vertices);
        Points probes;
        for (int i = 0; i < 3000; ++i) probes.push_back({coordinate(random), coordinate(random), coordinate(random)});
        // On the vertices and edges, and just beside them.
        for (std::size_t k = 0; k < c.vertices.size(); ++k) {
            const Point& a = c.vertices[k];
            const Point& b = c.vertices[(k + 1) % c.vertices.size()];
            probes.push_back(a);
            // Steps of 1e-7 across the middle of each edge, where a shortcut is most likely to
            // disagree with the full sum.
            for (double off : {0.0, 1e-7, -1e-7})
                probes.push_back({(a[0] + b[0]) / 2 + off, (a[1] + b[1]) / 2 - off, (a[2] + b[2]) / 2});
        }
        int inside = 0;
        for (const Point& p : probes) {
            const bool expected = winds_round_by_edges(c.normal, c.vertices, p);
            inside += expected ? 1 : 0;
            ASSERT_EQ(region.contains(p), expected) << p[0] << " " << p[1] << " " << p[2];
        }
        EXPECT_GT(inside, 100);  // the probes reach inside, not only round it
    }
}

// ---------------------------------------------------------------- visible points

TEST_F(FitSplineSourcesTest, HiddenAndForeignPointsNeverJoin) {
    const std::vector<tag_t> tags = make_points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    const tag_t view = DSS_VIEW_ask_work_view();
    // Each of the middle three points drops out for a different reason: one is on a layer that is
    // switched off, one is hidden in the view, and one displays an entity of another part.
    ES_set_layer(tags[1], 7);
    ASSERT_TRUE(hx::view::set_layer_visible(view, 7, false));
    hx::display::hide_in_view(tags[2], view);
    // A point of another part shown in this one through an occurrence.
    const tag_t other = hx::part::create_part("other");
    const tag_t foreign = hx::entity::create_point(other, {3.5, 0, 0});
    const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, translation[3] = {0, 0, 0};
    const tag_t component = hx::part::create_occurrence(part.tag(), other, rotation, translation);
    hx::occ::set_entity_occurrence(foreign, component, tags[3]);
    // The points are looked for in the work part, so it is set explicitly to the fixture's part
    // after the other part was made.
    hx::part::set_work_part(part.tag());

    EXPECT_THAT(visible(), ::testing::ElementsAre(tags[0], tags[4]));
    EXPECT_EQ(chain(tags[0], NULL_TAG), (Points{{0, 0, 0}, {4, 0, 0}}));
    EXPECT_EQ(chain(tags[0], tags[1]), (Points{{0, 0, 0}, {4, 0, 0}}));  // a hidden end is never met
}

TEST_F(FitSplineSourcesTest, NoWorkPartNoPoints) {
    make_points({{0, 0, 0}, {1, 0, 0}});
    // The part still holds its points; only the work part is taken away.
    hx::part::set_work_part(NULL_TAG);
    EXPECT_TRUE(visible().empty());
}

// ---------------------------------------------------------------- constructor and file

TEST_F(FitSplineSourcesTest, ConstructorAppendsUntilTheSameLocationComesTwice) {
    start();
    // The third location repeats the second. That ends the run and is not itself added, so three
    // entries give two points.
    hx::user().type({"0", "0", "0"}).type({"1", "0", "0"}).type({"1", "0", "0"});
    EXPECT_TRUE(ftsp_ui_construct_points(&data));
    EXPECT_EQ(gathered(), (Points{{0, 0, 0}, {1, 0, 0}}));
    // A later run appends; Cancel before a point adds nothing.
    hx::user().type({"2", "1", "0"}).answer(UI_POINT_CANCEL);
    EXPECT_TRUE(ftsp_ui_construct_points(&data));
    // Cancelled before any location, the run answers false and leaves the earlier points alone.
    hx::user().answer(UI_POINT_CANCEL);
    EXPECT_FALSE(ftsp_ui_construct_points(&data));
    EXPECT_EQ(gathered(), (Points{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}));
    // One for each typed location, the repeated one included: 3 in the first run, 1 in the second,
    // none in the third.
    EXPECT_EQ(journal().count("UPDATE_log_entity_to_delete"), 4u);
    // One for each run, the run cancelled at once included.
    EXPECT_EQ(journal().count("qjUIendSpecial"), 3u);
}

TEST_F(FitSplineSourcesTest, FileReplacesThePointsAndABadFileKeepsThem) {
    start();
    hx::user().type({"0", "0", "0"}).answer(UI_POINT_CANCEL);
    ASSERT_TRUE(ftsp_ui_construct_points(&data));

    // The first line is valid and the second is not, so this shows that a partly read file adds
    // nothing.
    hx::files::write_lines(hx::files::root() + "/bad.txt", {"0 0 0", "1 x 0"});
    hx::user().type({"bad.txt"}).answer(1);
    EXPECT_FALSE(ftsp_ui_read_points_from_file(&data));
    EXPECT_TRUE(journal().contains("message", "line 2"));
    EXPECT_EQ(gathered(), (Points{{0, 0, 0}}));

    hx::files::write_lines(hx::files::root() + "/good.txt", {"0 0 0", "# a comment", "1 2 3", "", "4 5 6"});
    // The result has three points and not four, so the file's points replace the old one instead
    // of following it. The comment and the blank line are skipped.
    hx::user().type({"good.txt"});
    EXPECT_TRUE(ftsp_ui_read_points_from_file(&data));
    EXPECT_EQ(gathered(), (Points{{0, 0, 0}, {1, 2, 3}, {4, 5, 6}}));
}

}  // namespace
