// The facet library's decimator: the count cut to the target or to what
// the oracle allows, fixed vertices keeping their facets, the user's abort,
// and the new body made from what is left.
#include <gtest/gtest.h>

#include <string>

#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmesh/decimator.h"
#include "hxmesh/facet_body.h"
#include "hxsystem/abort.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik::Facet;

// Loads facet bodies into a triangle mesh, collapses edges until a target count, an oracle or
// fixed vertices stop it, and turns the remainder into a new body. The order is load the mesh, set
// vertex status, build the decimator, set an oracle if wanted, collect the edges, then decimate.
// The decimator works on the mesh through a pointer, so the result is read from the mesh
// afterwards. Topology and model queries on the body itself are tested as well.
class FacetDecimatorTest : public HostTest {
protected:
    FixturePart part{"decimate"};
    // 20 x 25 unit cells of two facets: 1000 facets of area 0.5.
    tag_t sheet = part.facet(hx::facet::grid(21, 26));

    // Lengths take this factor once; an area needs it twice, as half_facet shows.
    static double kernel(double model_length) { return model_length * qxsfac.part_to_kernel; }
};

TEST_F(FacetDecimatorTest, CountIsCutToTheTargetOrToWhatTheOracleAllows) {
    struct Case {
        const char* name;
        int target;
        int oracle;  // 0 none, 1 deviation, 2 facet size
        double value;
        int left;
    };
    // The full area of one facet in kernel units: a right triangle with legs of 1 has area 0.5,
    // scaled by the length factor squared.
    const double half_facet = kernel(1) * kernel(1) * 0.5;
    // The two area cases fit 1000 / (1 + value / facet area): 1000 / 2 = 500 and 1000 / 1.25 =
    // 800. In the last case the oracle would allow 500, but the target of 900 stops the cut first.
    const Case cases[] = {
        {"a tenth without an oracle", 100, 0, 0, 100},
        {"a target above the count", 2000, 0, 0, 1000},
        {"an area as large as the facets keeps half", 2, 2, half_facet, 500},
        {"an area of a quarter facet keeps four fifths", 2, 2, half_facet / 4, 800},
        {"a huge deviation goes down to the target", 2, 1, kernel(1e6), 2},
        {"the target bounds an oracle that allows more", 900, 2, half_facet, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded anew for each case, because decimation changes the mesh but not the sheet; the
        // second case still starts from 1000 facets.
        VfTriMesh mesh;
        ASSERT_EQ(mesh.InitializeWithTag(sheet, 10), 0);
        mesh.MarkAllVerticesFixStatus(false);
        EcDcmHalfEdgePlacement placement(false);
        VfMeshEcDecimator decimator(&mesh, true, true, nullptr, nullptr, &placement);
        // Needs the decimator's boundaryBit, so it is built after the decimator. Both oracles are
        // built each time, but at most one is set; with 0 the target alone decides.
        DcmOracleDeviation deviation(c.value, decimator.boundaryBit);
        DcmOracleFsize size(c.value);
        if (c.oracle == 1) decimator.SetOracle(&deviation);
        if (c.oracle == 2) decimator.SetOracle(&size);
        ASSERT_EQ(decimator.CollectEdges(), 0);
        ASSERT_EQ(decimator.Decimate(c.target), 0);
        EXPECT_EQ(mesh.GetValidFacetsCount(), c.left);
    }
}

TEST_F(FacetDecimatorTest, FixedVerticesKeepTheirFacets) {
    // In the 3 x 3 sheet only the middle vertex is free: the two facets
    // without it stay, whatever the target.
    VfTriMesh mesh;
    ASSERT_EQ(mesh.InitializeWithTag(part.facet(hx::facet::grid(3, 3)), 10), 0);
    mesh.MarkCreaseEdges(0.5);
    // Fix everything first, then free vertex 4; the other way round would fix it again.
    mesh.MarkAllVerticesFixStatus(true);
    mesh.SetVertexFixStatus(4, false);
    mesh.SetVertexFixStatus(99, false);  // outside the mesh: ignored
    EXPECT_TRUE(mesh.IsVertexFixed(0));
    EXPECT_FALSE(mesh.IsVertexFixed(4));
    EXPECT_DOUBLE_EQ(mesh.CreaseCosine(), 0.5);
    SegmentedIntArray first, second;
    // Two cells along each of four sides give 4 x 2 = 8 open edges.
    EXPECT_EQ(mesh.AskOpenEdges(first, second), 8);
    VfMeshEcDecimator decimator(&mesh, true, true, nullptr, nullptr, nullptr);
    ASSERT_EQ(decimator.CollectEdges(), 0);
    ASSERT_EQ(decimator.Decimate(1), 0);
    // Of the 8 facets, 6 touch the free middle vertex and 2 do not, so the target of 1 is out of
    // reach.
    ASSERT_EQ(mesh.GetValidFacetsCount(), 2);

    const tag_t made = mesh.ConvertToTag("Decimated Facet Body", FACET_DATA_FLOAT);
    const hx::facet::FacetBody* body = hx::facet::find(made);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mesh.triangles.size(), 2u);
    // Two facets with 2 x 3 = 6 vertices share none; the other three of the nine are dropped.
    EXPECT_EQ(body->mesh.vertices.size(), 6u);  // only the vertices the two facets use
    EXPECT_EQ(body->data_class, FACET_DATA_FLOAT);
    EXPECT_EQ(hx::entity::find(made)->name, "Decimated Facet Body");
}

TEST_F(FacetDecimatorTest, AbortRequestAnswersOneAndCutsNothing) {
    VfTriMesh mesh;
    ASSERT_EQ(mesh.InitializeWithTag(sheet, 10), 0);
    VfMeshEcDecimator decimator(&mesh, true, true, nullptr, nullptr, nullptr);
    EXPECT_EQ(decimator.Decimate(100), -1);  // edges not collected
    ASSERT_EQ(decimator.CollectEdges(), 0);
    // Requested after the edges are collected, so it is Decimate that meets it. Its answer of 1
    // differs from the -1 for uncollected edges.
    hx::abort::request();
    EXPECT_EQ(decimator.Decimate(100), 1);
    EXPECT_EQ(mesh.GetValidFacetsCount(), 1000);
}

TEST_F(FacetDecimatorTest, NoBodyLoadsNothingAndConvertsToNothing) {
    VfTriMesh mesh;
    EXPECT_EQ(mesh.InitializeWithTag(part.sheet(1), 10), FACET_ERR_NO_BODY);
    EXPECT_EQ(mesh.GetValidFacetsCount(), 0);
    EXPECT_EQ(mesh.ConvertToTag("Decimated Facet Body", FACET_DATA_DOUBLE), NULL_TAG);
}

TEST_F(FacetDecimatorTest, TopologyModelAndEditExtensionOfABody) {
    FACET_topology_s* topology = nullptr;
    FACET_topology_data_s* data = nullptr;
    ASSERT_EQ(FACET_setup_topology_data(sheet, &topology, &data), 0);
    ASSERT_NE(topology, nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->n_facets, 1000);
    FACET_model_s* model = nullptr;
    ASSERT_EQ(FACET_ask_model_of_topol(topology, &model), 0);
    // Changed after the model was obtained, so the query below must report the body's present
    // class, not one remembered from set-up.
    hx::facet::set_data_class(sheet, FACET_DATA_SEGMENTED_FLOAT);
    int data_class = 0;
    ASSERT_EQ(FACET_ask_model_of_rm_model(model, &data_class), 0);
    EXPECT_EQ(data_class, FACET_DATA_SEGMENTED_FLOAT);
    int form = 0;
    ASSERT_EQ(FACET_ask_topology_form(sheet, &form), 0);
    EXPECT_EQ(form, 1);

    const tag_t solid = part.sheet(1);
    // Both pointers are still set from the successful call above, so the null checks prove that a
    // failing call clears its outputs.
    EXPECT_EQ(FACET_setup_topology_data(solid, &topology, &data), FACET_ERR_NO_BODY);
    EXPECT_EQ(topology, nullptr);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(FACET_ask_model_of_topol(nullptr, &model), FACET_ERR_NO_BODY);
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(FACET_ask_topology_form(solid, &form), FACET_ERR_NO_BODY);

    int extension = -1;
    ASSERT_EQ(FACET_set_edit_array_extension(1000), 0);
    ASSERT_EQ(FACET_ask_edit_array_extension(&extension), 0);
    EXPECT_EQ(extension, 1000);
}

}  // namespace
