// Geometric queries on facet bodies: rays and their gaps, the closest
// point, vertices inside a polygon drawn along a tilted direction (the
// closing segment included), the region record they fill, and the quad
// tree over planar triangles the fit spline projects with.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_query.h"
#include "hxmesh/quad_tree.h"
#include "hxmesh/tri_mesh.h"
#include "studio_curves/ftsp_ui_project.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class FacetQueryTest : public HostTest {
protected:
    FixturePart part{"queries"};
};

// Two unit triangles side by side at z = 0 with a gap of 1 between them.
hx::facet::MeshSpec gapped() {
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {2, 1, 0}}, {{0, 1, 2}, {3, 4, 5}}};
}

TEST_F(FacetQueryTest, RayHitsTheFirstFacetAndPassesThroughAGap) {
    const tag_t body = part.facet(gapped());
    const double down[3] = {0, 0, -1};
    struct Case {
        const char* name;
        double origin[3];
        int code;
        double distance;
    };
    const Case cases[] = {
        {"over the first triangle", {0.25, 0.25, 5}, 0, 5},
        {"over the gap", {1.5, 0.25, 5}, FACET_NO_INTERSECTION, 0},
        {"below the sheet, looking away", {0.25, 0.25, -5}, FACET_NO_INTERSECTION, 0},
        {"on a corner of the second triangle", {3.0, 0.0, 2}, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double hit[3] = {-1, -1, -1}, distance = -1;
        EXPECT_EQ(FACET_first_intersect_with_ray(body, c.origin, down, 1, hit, &distance), c.code);
        if (c.code != 0) continue;
        EXPECT_NEAR(distance, c.distance, 1e-9);
        EXPECT_NEAR(hit[2], 0, 1e-9);
        EXPECT_NEAR(hit[0], c.origin[0], 1e-9);
    }
    const double zero[3] = {0, 0, 0};
    double hit[3];
    EXPECT_EQ(FACET_first_intersect_with_ray(body, cases[0].origin, zero, 1, hit, nullptr), FACET_ERR_DEGENERATE_POLYGON);
}

TEST_F(FacetQueryTest, MeasureDistanceFindsTheClosestPointOnAnEdge) {
    const tag_t body = part.facet(gapped());
    // Beside the first triangle's hypotenuse, above the sheet.
    double buffer[6] = {0, 0, 0, 1, 1, 2};
    double distance = 0;
    ASSERT_EQ(FACET_measure_distance(body, 0, buffer, &distance), 0);
    EXPECT_NEAR(buffer[0], 0.5, 1e-9);
    EXPECT_NEAR(buffer[1], 0.5, 1e-9);
    EXPECT_NEAR(buffer[2], 0, 1e-9);
    EXPECT_NEAR(distance, std::sqrt(0.5 + 4), 1e-9);
}

// A square drawn ten units above the sheet and seen along a tilted
// direction: its shadow on z = 0 is [2.5, 6.5] x [2.5, 6.5]. The drawn
// polygon is open; its closing segment is the shadow's left side.
std::vector<double> drawn_square(const double direction[3]) {
    const double shadow[4][2] = {{2.5, 2.5}, {6.5, 2.5}, {6.5, 6.5}, {2.5, 6.5}};
    std::vector<double> points;
    for (const auto& s : shadow) {
        const double h = 10 / direction[2];
        points.insert(points.end(), {s[0] + h * direction[0], s[1] + h * direction[1], 10.0});
    }
    return points;
}

std::vector<int> shadow_vertices() {
    std::vector<int> expected;  // an 11 x 11 grid: vertex r * 11 + c at (c, r)
    for (int r = 3; r <= 6; ++r)
        for (int c = 3; c <= 6; ++c) expected.push_back(r * 11 + c);
    return expected;
}

TEST_F(FacetQueryTest, TiltedDirectionTakesExactlyTheVerticesInsideTheDrawnSquare) {
    const tag_t sheet = part.facet(hx::facet::grid(11, 11));
    const double tilted[3] = {0.5, -0.25, 1};
    std::vector<double> square = drawn_square(tilted);
    for (double& v : square) v *= qxsfac.part_to_kernel;
    int n = 0;
    int* indices = nullptr;
    ASSERT_EQ(FACET_ask_vertex_indices_inside_polygon(sheet, 4, square.data(), tilted, &n, &indices), 0);
    EXPECT_EQ(std::vector<int>(indices, indices + n), shadow_vertices());
    SM_free(indices);
}

// A vertex is tested against the polygon's segments across its height
// only; it is inside exactly when the test against every segment says so,
// for polygons convex and not, crossing themselves, with level segments,
// corners and sides on the mesh's rows and columns, seen along a tilt, and
// for vertices that are no numbers.
TEST(FacetPolygonBands, FindTheVerticesEverySegmentFinds) {
    hx::facet::Mesh mesh;
    for (int r = 0; r < 41; ++r)
        for (int c = 0; c < 41; ++c) mesh.vertices.push_back({c * 0.5, r * 0.5, 0.1 * ((r * 7 + c * 3) % 5)});
    mesh.vertices.push_back({std::nan(""), 3, 0});
    mesh.vertices.push_back({3, HUGE_VAL, 0});
    const auto circle = [](int n, double cx, double cy, double radius) {
        std::vector<double> points;
        for (int k = 0; k < n; ++k)
            points.insert(points.end(), {cx + radius * std::cos(2 * M_PI * k / n), cy + radius * std::sin(2 * M_PI * k / n), 0});
        return points;
    };
    std::vector<double> star;
    for (int k = 0; k < 14; ++k) {
        const double radius = k % 2 ? 3 : 9, a = 2 * M_PI * k / 14;
        star.insert(star.end(), {10 + radius * std::cos(a), 10 + radius * std::sin(a), 0});
    }
    const double up[3] = {0, 0, 1}, tilted[3] = {0.5, -0.25, 1}, along_x[3] = {1, 0, 0.2};
    struct Case {
        const char* name;
        std::vector<double> polygon;
        const double* direction;
    };
    const Case cases[] = {
        {"square on the rows and columns", {2, 2, 0, 8, 2, 0, 8, 8, 0, 2, 8, 0}, up},
        {"circle of 256", circle(256, 10, 10, 7.3), up},
        {"circle of 256 off the mesh's side", circle(256, 19, 4, 6), up},
        {"star", star, up},
        {"bow tie crossing itself", {1, 1, 0, 15, 12, 0, 15, 1, 0, 1, 6, 0}, up},
        {"comb with level teeth", {1, 1, 0, 19, 1, 0, 19, 3, 0, 15, 3, 0, 15, 18, 0, 11, 18, 0, 11, 3, 0, 6, 3, 0, 6, 18, 0,
                                   1, 18, 0}, up},
        {"repeated points", {2, 2, 0, 2, 2, 0, 12, 2.5, 0, 12, 2.5, 0, 7, 14, 0}, up},
        {"sliver", {0.2, 4.9, 0, 19.8, 5.3, 0, 0.2, 5.1, 0}, up},
        {"square seen along a tilt", {3, 3, 10, 13, 3, 10, 13, 13, 10, 3, 13, 10}, tilted},
        {"circle seen almost along x", circle(64, 10, 10, 6), along_x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.polygon.size() / 3);
        std::vector<int> banded, every;
        ASSERT_EQ(hx::facet::vertices_inside_polygon(mesh, n, c.polygon.data(), c.direction, &banded), 0);
        ASSERT_EQ(hx::facet::vertices_inside_polygon(mesh, n, c.polygon.data(), c.direction, &every, true), 0);
        EXPECT_FALSE(every.empty());
        EXPECT_EQ(banded, every);
    }
}

TEST_F(FacetQueryTest, DegeneratePolygonsAreRefused) {
    const tag_t sheet = part.facet(hx::facet::grid(3, 3));
    const double up[3] = {0, 0, 1}, zero[3] = {0, 0, 0};
    const double line[9] = {0, 0, 0, 1, 1, 0, 2, 2, 0};   // no area
    const double tri[9] = {0, 0, 0, 0.002, 0, 0, 0, 0.002, 0};
    const double in_plane[3] = {1, -1, 0};  // a direction in the triangle's plane
    struct Case {
        const char* name;
        int n;
        const double* points;
        const double* direction;
    };
    const Case cases[] = {
        {"two points", 2, tri, up},
        {"collinear points", 3, line, up},
        {"zero direction", 3, tri, zero},
        {"seen along its own plane", 3, tri, in_plane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int n = -1;
        int* indices = reinterpret_cast<int*>(&n);
        EXPECT_EQ(FACET_ask_vertex_indices_inside_polygon(sheet, c.n, c.points, c.direction, &n, &indices),
                  FACET_ERR_DEGENERATE_POLYGON);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(indices, nullptr);
    }
}

TEST_F(FacetQueryTest, RegionRecordIsResolvedInModelUnits) {
    const tag_t sheet = part.facet(hx::facet::grid(11, 11));
    const double tilted[3] = {0.5, -0.25, 1};
    const std::vector<double> square = drawn_square(tilted);
    region_sel_info_s region{};
    region.polygon.growth = region.vertex_ids.growth = 10;
    ASSERT_EQ(ARRAY_chg_siz_area(-1, &region.polygon, 4, 3 * sizeof(double)), 0);
    std::copy(square.begin(), square.end(), static_cast<double*>(region.polygon.elements));
    std::copy(tilted, tilted + 3, region.direction);
    ASSERT_EQ(FACET_get_region_vertices(sheet, &region), 16);
    EXPECT_EQ(region.body, sheet);
    const int* ids = static_cast<const int*>(region.vertex_ids.elements);
    EXPECT_EQ(std::vector<int>(ids, ids + region.vertex_ids.count), shadow_vertices());
    ASSERT_EQ(region.vertex_count, 16);
    EXPECT_DOUBLE_EQ(region.vertex_points[0], 3.0);  // vertex 36 at (3, 3, 0)
    EXPECT_DOUBLE_EQ(region.vertex_points[1], 3.0);

    // A degenerate polygon leaves the record as it was.
    region_sel_info_s before = region;
    ASSERT_EQ(ARRAY_chg_siz_area(-1, &region.polygon, 2, 3 * sizeof(double)), 0);
    EXPECT_EQ(FACET_get_region_vertices(sheet, &region), -1);
    EXPECT_EQ(region.vertex_ids.count, before.vertex_ids.count);
    EXPECT_EQ(region.vertex_points, before.vertex_points);
    SM_free(region.polygon.elements);
    SM_free(region.vertex_ids.elements);
    SM_free(region.vertex_points);
}

TEST_F(FacetQueryTest, QuadTreeAnswersTheNearestFacetAboveAndBelowAlongTheFrame) {
    // Two parallel sheets, at z = 0 and z = 4, seen along -Z (frame rows X,
    // -Y, -Z): in the frame the sheets lie at depths 0 and -4.
    hx::facet::MeshSpec two = hx::facet::grid(6, 6);
    const hx::facet::MeshSpec upper = hx::facet::grid(6, 6);
    const int offset = static_cast<int>(two.vertices.size());
    for (auto v : upper.vertices) two.vertices.push_back({v.x, v.y, 4});
    for (auto t : upper.triangles) two.triangles.push_back({t[0] + offset, t[1] + offset, t[2] + offset});
    const tag_t body = part.facet(two);
    Norvik::Facet::ITriMesh* mesh = Norvik::Facet::ITriMesh::CreateTriMesh(body);
    ASSERT_NE(mesh, nullptr);
    const MTX3_s frame{{1, 0, 0, 0, -1, 0, 0, 0, -1}};
    Norvik::Facet::TriMeshXY planar(mesh, frame);
    Norvik::Facet::QuadTree tree(planar.GetTriangleCount());
    for (int t = 0; t < planar.GetTriangleCount(); ++t) tree.AddElem(new Norvik::Facet::QuadTriElem(&planar, t));
    tree.BuildTree(3, 4);
    Norvik::Facet::QuadQuery query(&tree);
    const double k = qxsfac.part_to_kernel;
    struct Case {
        const char* name;
        Norvik::Math::Point3 point;  // frame coordinates, kernel units
        int direction;
        bool hit;
        double depth;
    };
    const Case cases[] = {
        {"between the sheets, forward", {2.3 * k, -1.6 * k, -2 * k}, 1, true, 0},
        {"between the sheets, backward", {2.3 * k, -1.6 * k, -2 * k}, -1, true, -4 * k},
        {"beyond the near sheet, forward", {2.3 * k, -1.6 * k, 1 * k}, 1, false, 0},
        {"on a shared vertex", {3 * k, -3 * k, -5 * k}, 1, true, -4 * k},
        {"outside the sheets", {7 * k, -1 * k, 0}, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double z = 99;
        EXPECT_EQ(query.AskPointClosestIntersection(c.point, c.direction, z), c.hit);
        if (c.hit) {
            EXPECT_NEAR(z, c.depth, 1e-15);
        }
    }
    tree.DeleteAllElems();
    EXPECT_EQ(tree.GetElemCount(), 0);
    Norvik::Facet::ITriMesh::DestroyTriMesh(mesh);
}

}  // namespace
