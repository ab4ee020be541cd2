// Cutting facet bodies: a plane split of a closed cube mesh into two
// connected pieces, the removal of the crossing facets, a plane that misses
// the body, and the programmed region and curve cuts.
#include <gtest/gtest.h>

#include <vector>

#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/snip.h"
#include "hxmesh/tri_mesh.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The unit cube, vertex x + 2y + 4z at (x, y, z), facets facing outwards.
hx::facet::MeshSpec cube() {
    hx::facet::MeshSpec c;
    for (int i = 0; i < 8; ++i) c.vertices.push_back({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
    c.triangles = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                   {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return c;
}

class FacetSnipTest : public HostTest {
protected:
    FixturePart part{"snip"};
    tag_t body = part.facet(cube());
    Norvik::Facet::ITriMesh* mesh = Norvik::Facet::ITriMesh::CreateTriMesh(body);

    void TearDown() override {
        Norvik::Facet::ITriMesh::DestroyTriMesh(mesh);
        HostTest::TearDown();
    }

    // The plane z = height (model units) with its normal along +Z or -Z.
    static PLN3_s plane_at(double height, double normal_z = 1) {
        return {{0, 0, height * qxsfac.part_to_kernel}, {0, 0, normal_z}};
    }
    static std::size_t open_edges(tag_t piece) { return hx::facet::open_edges(hx::facet::find(piece)->mesh).size(); }
    static bool all_on_side(tag_t piece, double height, int side) {
        for (const auto& v : hx::facet::find(piece)->mesh.vertices)
            if ((v.z - height * qxsfac.part_to_kernel) * side < -1e-15) return false;
        return true;
    }
};

TEST_F(FacetSnipTest, PlaneCutGivesTwoConnectedPiecesOnTheirSides) {
    Norvik::Facet::Snip snip(mesh, nullptr, 0, false);
    tag_t first = NULL_TAG, second = NULL_TAG;
    ASSERT_EQ(snip.PlaneSnip(plane_at(0.5), 1e-10, &first, &second), 0);
    ASSERT_NE(first, NULL_TAG);
    ASSERT_NE(second, NULL_TAG);
    // Top and two triangles of each side face cut into three: 14 each.
    EXPECT_EQ(hx::facet::find(first)->mesh.triangles.size(), 14u);
    EXPECT_EQ(hx::facet::find(second)->mesh.triangles.size(), 14u);
    EXPECT_TRUE(all_on_side(first, 0.5, 1));
    EXPECT_TRUE(all_on_side(second, 0.5, -1));
    // The cut vertices are shared between neighbouring side faces, so each
    // piece is an open box bounded by one loop of 8 edges at the cut.
    EXPECT_EQ(open_edges(first), 8u);
    EXPECT_EQ(open_edges(second), 8u);
    EXPECT_EQ(hx::facet::find(body)->mesh.triangles.size(), 12u);  // the source stays as it was
}

TEST_F(FacetSnipTest, RemovingTheBoundaryDropsEveryCrossingFacet) {
    Norvik::Facet::Snip snip(mesh, nullptr, 0, true);
    tag_t first = NULL_TAG, second = NULL_TAG;
    ASSERT_EQ(snip.PlaneSnip(plane_at(0.5, -1), 1e-10, &first, &second), 0);
    // The normal points down: the first piece is the bottom's two facets.
    EXPECT_EQ(hx::facet::find(first)->mesh.triangles.size(), 2u);
    EXPECT_TRUE(all_on_side(first, 0.0, -1));
    EXPECT_EQ(hx::facet::find(second)->mesh.triangles.size(), 2u);
    EXPECT_TRUE(all_on_side(second, 1.0, 1));
}

TEST_F(FacetSnipTest, PlaneMissingTheBodyOrThroughAFaceCutsNothing) {
    struct Case {
        const char* name;
        double height;
    };
    // Vertices within the tolerance lie on the plane, and facets in the
    // plane join the body's only side: a plane through a face cuts nothing.
    for (const Case& c : {Case{"above", 2.0}, Case{"through the top face", 1.0 + 1e-11 / 1e-3},
                          Case{"through the bottom face", 0.0}}) {
        SCOPED_TRACE(c.name);
        Norvik::Facet::Snip snip(mesh, nullptr, 0, false);
        tag_t first = 77, second = 77;
        const std::size_t before = hx::entity::entities_of(part.tag(), RM_facet_topology_type).size();
        EXPECT_EQ(snip.PlaneSnip(plane_at(c.height), 1e-10, &first, &second), Norvik::Facet::SNIP_NO_CUT);
        EXPECT_EQ(first, NULL_TAG);
        EXPECT_EQ(second, NULL_TAG);
        EXPECT_EQ(hx::entity::entities_of(part.tag(), RM_facet_topology_type).size(), before);
    }
}

TEST_F(FacetSnipTest, PiecesGoWithUndo) {
    const int mark = UNDO_QJ_set_mark(1, "snip");
    Norvik::Facet::Snip snip(mesh, nullptr, 0, false);
    tag_t first = NULL_TAG, second = NULL_TAG;
    ASSERT_EQ(snip.PlaneSnip(plane_at(0.25), 1e-10, &first, &second), 0);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, "snip"), 0);
    EXPECT_EQ(hx::facet::find(first), nullptr);
    EXPECT_EQ(hx::facet::find(second), nullptr);
    UNDO_QJ_delete_mark(mark, "snip");
}

TEST_F(FacetSnipTest, RegionAndCurveCutsAnswerWhatWasProgrammed) {
    const tag_t a = part.facet(hx::facet::strip()), b = part.facet(hx::facet::strip());
    hx::program("Norvik::Facet::Snip::RegionSnip")
        .returns(0)
        .out("Norvik::Facet::Snip::RegionSnip", "first", a)
        .out("Norvik::Facet::Snip::RegionSnip", "second", b);
    hx::program("Norvik::Facet::Snip::ComSnip").returns(1);
    Norvik::Facet::Snip snip(mesh, nullptr, 0, true);
    const MTX3_s frame{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    const Norvik::Math::Point3 positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int indices[3] = {0, 1, 2};
    tag_t first = NULL_TAG, second = NULL_TAG;
    EXPECT_EQ(snip.RegionSnip(frame, positions, 1, indices, true, false, &first, &second), 0);
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, b);
    EXPECT_TRUE(journal().contains("Norvik::Facet::Snip::RegionSnip", "1, ptr, true, false"));
    EXPECT_EQ(snip.ComSnip(nullptr, {{0, 0, 0}, {1, 1, 1}}, &first, &second), 1);
    EXPECT_EQ(first, NULL_TAG);
    EXPECT_TRUE(journal().contains("Norvik::Facet::Snip::ComSnip", "null, 2"));
}

}  // namespace
