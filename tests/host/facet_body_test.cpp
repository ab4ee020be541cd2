// Facet bodies of the part model: fixtures and mesh files, refusals of bad
// meshes, open edges and their loops, copies, mesh swaps and their undo,
// the selection-relevant flags, and the script's abort request.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/tri_mesh.h"
#include "hxsystem/abort.h"
#include "hxundo/undo.h"
#include "standin/host_state.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Exercises facet bodies from creation to undo: meshes are built from small fixtures or read from
// files, then measured, copied, swapped and restored. The fixture's part makes the bodies, and its
// two helpers turn the host's answers into values that are easy to compare. Open edges are checked
// both as a raw list and as closed loops of vertices. Refused calls are followed by checks that
// the bodies, outputs or entity counts are as they should be after a refusal. The last tests cover
// the abort flag and mesh views that were never destroyed.
class FacetBodyTest : public HostTest {
protected:
    FixturePart part{"facets"};

    int facets(tag_t body) {
        int n = -1;
        EXPECT_EQ(FACET_ask_number_of_facets(body, &n), 0);
        return n;
    }
    // The host answers the loops as one flat vertex array plus a size for each loop. The offset
    // grows by the size of the loop just copied before the index moves on: sizes 4 and 3 would
    // give the ranges 0 to 4 and 4 to 7. Both arrays belong to the caller and are freed here.
    std::vector<std::vector<int>> loops(tag_t body) {
        int n = 0;
        int* sizes = nullptr;
        int* vertices = nullptr;
        EXPECT_EQ(FACET_ask_open_edges(body, &n, &sizes, &vertices), 0);
        std::vector<std::vector<int>> out;
        for (int i = 0, at = 0; i < n; at += sizes[i++]) out.emplace_back(vertices + at, vertices + at + sizes[i]);
        SM_free(sizes);
        SM_free(vertices);
        return out;
    }
};

TEST_F(FacetBodyTest, OpenEdgesOfTheFixtures) {
    struct Case {
        const char* name;
        hx::facet::MeshSpec mesh;
        int open_edges;
        std::vector<int> loop_sizes;
    };
    const Case cases[] = {
        {"two-triangle strip", hx::facet::strip(), 4, {4}},
        {"tetrahedron", hx::facet::tetra(), 0, {}},
        {"3 x 3-vertex sheet", hx::facet::grid(3, 3), 8, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tag_t body = part.facet(c.mesh);
        Norvik::Facet::ITriMesh* mesh = Norvik::Facet::ITriMesh::CreateTriMesh(body);
        ASSERT_NE(mesh, nullptr);
        std::vector<int> first, second, third;
        // The count returned must match the length of the list filled; the sheet's 8 are the two
        // sides of each of its four borders.
        EXPECT_EQ(Norvik::Facet::GetAllOpenEdges(mesh, first, second, third), c.open_edges);
        EXPECT_EQ(first.size(), static_cast<std::size_t>(c.open_edges));
        // Each view has to be destroyed by whoever created it; one left over is reported by the
        // balance check.
        Norvik::Facet::ITriMesh::DestroyTriMesh(mesh);
        std::vector<int> sizes;
        for (const auto& loop : loops(body)) sizes.push_back(static_cast<int>(loop.size()));
        EXPECT_EQ(sizes, c.loop_sizes);
    }
}

// The open edges found through each vertex's uses are those the hash of
// every edge finds, in the same order, on meshes that share edges in every
// way: closed, with a hole, non-manifold, degenerate, doubled, a fan's hub
// with many edges, and indices the vertex lists cannot hold.
TEST(FacetOpenEdges, AreTheEdgesTheHashFinds) {
    const auto mesh_of = [](const hx::facet::MeshSpec& spec) { return hx::facet::Mesh{spec.vertices, spec.triangles}; };
    hx::facet::Mesh holed = mesh_of(hx::facet::grid(9, 7));
    // With two triangles to a cell, triangles 40 to 43 are cells 20 and 21, which lie side by side
    // inside the sheet. The hole's rim has 6 edges, so 28 + 6 = 34 are open.
    holed.triangles.erase(holed.triangles.begin() + 40, holed.triangles.begin() + 44);
    hx::facet::Mesh fan;
    fan.vertices.resize(41);
    // Vertex 0 is the hub and 1 to 40 the rim; the modulo closes the circle, as k = 40 gives the
    // triangle 0, 40, 1.
    for (int k = 1; k <= 40; ++k) fan.triangles.push_back({0, k, k % 40 + 1});
    // Gives rim edge 2-3 its second use, leaving 39 of the 40 open, and spokes 0-2 and 0-3 a third
    // use, which does not make them open.
    fan.triangles.push_back({3, 0, 2});  // closes the rim edge 2-3
    // Edges 0-1 and 0-2 are used three times, 1-2 and 0-3 twice; only 2-3 and 1-3 are used once,
    // hence 2 open edges.
    const hx::facet::Mesh fins{hx::facet::strip().vertices, {{0, 1, 2}, {0, 2, 3}, {2, 0, 1}, {1, 0, 3}}};
    // An edge from a vertex to itself counts like any other: 0-0 and 1-1 are used once and are
    // open along with 1-2 and 0-2, which makes 4. Edge 2-2 is used three times and 1-3 twice.
    const hx::facet::Mesh degenerate{hx::facet::strip().vertices, {{0, 0, 1}, {0, 1, 2}, {2, 2, 2}, {1, 3, 1}}};
    // Every edge here has two uses or more, so none is open, even though two triangles lie exactly
    // on each other.
    const hx::facet::Mesh doubled{hx::facet::strip().vertices, {{0, 1, 2}, {0, 1, 2}, {0, 2, 3}, {3, 2, 0}}};
    // The two triangles share no edge, so all six are open, the two that end at -4 included.
    const hx::facet::Mesh negative{hx::facet::strip().vertices, {{0, 1, 2}, {-4, 2, 3}}};
    const hx::facet::Mesh past_the_vertices{hx::facet::strip().vertices, {{0, 1, 2}, {0, 2, 9}}};
    const hx::facet::Mesh sparse{hx::facet::strip().vertices, {{0, 1, 2}, {0, 2, 40000000}}};
    // Adding one to this index would overflow an int, so it tests any code that sizes or steps by
    // the index plus one.
    const hx::facet::Mesh highest{hx::facet::strip().vertices, {{0, 1, 2}, {0, 2, std::numeric_limits<int>::max()}}};
    struct Case {
        const char* name;
        hx::facet::Mesh mesh;
        std::size_t open;
    };
    const Case cases[] = {
        {"strip", mesh_of(hx::facet::strip()), 4},
        {"tetrahedron", mesh_of(hx::facet::tetra()), 0},
        {"9 x 7 sheet", mesh_of(hx::facet::grid(9, 7)), 2 * (8 + 6)},
        {"sheet with a hole of two cells", holed, 2 * (8 + 6) + 6},
        {"fan of 40 with a third triangle on two of its spokes", fan, 40 - 1},
        {"edges used three times", fins, 2},
        {"degenerate triangles", degenerate, 4},
        {"a triangle twice", doubled, 0},
        {"a negative index", negative, 6},
        {"an index past the vertices", past_the_vertices, 4},
        {"an index far beyond the vertices", sparse, 4},
        {"the highest index there is", highest, 4},
        {"no triangles", hx::facet::Mesh{}, 0},
    };
    // Keeps the triangle with the two vertices, so both searches must also agree on which triangle
    // owns each edge.
    const auto rows = [](const std::vector<hx::facet::OpenEdge>& edges) {
        std::vector<std::array<int, 3>> out;
        for (const auto& e : edges) out.push_back({e.first, e.second, e.triangle});
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = rows(hx::facet::open_edges(c.mesh));
        EXPECT_EQ(found, rows(hx::facet::open_edges_by_hash(c.mesh)));
        // The fixed number catches a mistake that both searches share, which comparing them with
        // each other cannot.
        EXPECT_EQ(found.size(), c.open);
    }
}

TEST_F(FacetBodyTest, TheSheetsLoopWalksItsBorderOnce) {
    const tag_t sheet = part.facet(hx::facet::grid(3, 3));
    const auto found = loops(sheet);
    ASSERT_EQ(found.size(), 1u);
    // The border of the 3 x 3 vertices, every one but the middle (4), once,
    // each next to the one before it on the grid.
    std::vector<int> sorted = found[0];
    // Sorting shows that no border vertex is missing or repeated; the order of the walk is checked
    // on the unsorted loop below.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));
    for (std::size_t i = 0; i < found[0].size(); ++i) {
        // The modulo pairs the last vertex with the first, so the closing step is checked too.
        // Column is the remainder by 3 and row the quotient: 2 to 5 is one step, while 2 to 3
        // gives 2 + 1 = 3 and fails.
        const int a = found[0][i], b = found[0][(i + 1) % found[0].size()];
        EXPECT_EQ(std::abs(a % 3 - b % 3) + std::abs(a / 3 - b / 3), 1) << a << " to " << b;
    }
}

TEST_F(FacetBodyTest, VerticesAreKeptInKernelUnitsAndAnsweredInModelUnits) {
    const tag_t body = part.facet(hx::facet::strip());
    EXPECT_DOUBLE_EQ(hx::facet::find(body)->mesh.vertices[1].x, 1.0 * qxsfac.part_to_kernel);
    int edges = 0;
    double sum = 0;
    ASSERT_EQ(FACET_ask_average_edge_length(body, 0, nullptr, &edges, &sum), 0);
    // Five distinct edges: four sides of 1 and the diagonal, in kernel units.
    EXPECT_EQ(edges, 5);
    EXPECT_NEAR(sum, (4 + std::sqrt(2.0)) * qxsfac.part_to_kernel, 1e-12);
    // Eight corners of three coordinates each, so the last corner starts at index 21.
    double corners[24];
    ASSERT_EQ(BBOX_ask_corners(body, corners), 0);
    EXPECT_DOUBLE_EQ(corners[21], qxsfac.part_to_kernel);  // the last corner (1, 1, 0)
    EXPECT_DOUBLE_EQ(corners[22], qxsfac.part_to_kernel);
    EXPECT_EQ(RM_ask_entity_type(body), RM_facet_topology_type);
}

TEST_F(FacetBodyTest, AverageEdgeLengthMeasuresTheEdgesOfARegion) {
    const tag_t sheet = part.facet(hx::facet::grid(3, 3));
    // An edge counts when both its ends are listed: 0-1, 3-4, 0-3, 1-4 and the diagonal. Edge 1-2
    // leaves the region and is not measured.
    const int corner[4] = {0, 1, 3, 4};  // the first cell: its four sides and diagonal
    // The sheet's vertices run from 0 to 8, so 9 is the first index out of range.
    const int outside[2] = {0, 9};
    int edges = -1;
    double sum = -1;
    ASSERT_EQ(FACET_ask_average_edge_length(sheet, 4, corner, &edges, &sum), 0);
    EXPECT_EQ(edges, 5);
    EXPECT_NEAR(sum, (4 + std::sqrt(2.0)) * qxsfac.part_to_kernel, 1e-12);
    EXPECT_EQ(FACET_ask_average_edge_length(sheet, 2, outside, &edges, &sum), FACET_ERR_BAD_INDEX);
    // A refusal clears both outputs, which still held the 5 edges and their sum from the call
    // before.
    EXPECT_EQ(edges, 0);
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(FACET_ask_average_edge_length(part.sheet(1), 0, nullptr, &edges, &sum), FACET_ERR_NO_BODY);
}

TEST_F(FacetBodyTest, BadMeshesAreRefusedNamingTheFaultAndMakeNothing) {
    hx::facet::MeshSpec bad = hx::facet::strip();
    // The strip has vertices 0 to 3, so 4 is the nearest index that has to be refused.
    bad.triangles[1][2] = 4;
    tag_t body = NULL_TAG;
    std::string error;
    // Counted before the refused calls and compared at the end, to show that none of them left an
    // entity behind.
    const std::size_t entities = hx::entity::entities_of(part.tag(), RM_facet_topology_type).size();
    EXPECT_EQ(hx::facet::create_body(part.tag(), FACET_SUBTYPE_BODY, bad, &body, &error), FACET_ERR_BAD_INDEX);
    EXPECT_EQ(error, "triangle 1 has vertex index 4 outside the 4 vertices");

    std::string path;
    ASSERT_EQ(hx::files::resolve("broken.mesh", &path), 0);
    ASSERT_TRUE(hx::files::write_lines(path, {"v 0 0 0", "v 1 0 0", "v 0 one 0", "f 0 1 2"}));
    hx::facet::MeshSpec read;
    EXPECT_EQ(hx::facet::read_mesh_file("broken.mesh", &read, &error), FACET_ERR_BAD_MESH_FILE);
    EXPECT_EQ(error, "broken.mesh:3: expected v X Y Z");
    // Each line of this second file is well formed, and the fault shows only when the face is
    // checked against the two vertices read. The message therefore names the triangle and not a
    // line.
    ASSERT_TRUE(hx::files::write_lines(path, {"v 0 0 0", "v 1 0 0", "f 0 1 2"}));
    EXPECT_EQ(hx::facet::read_mesh_file("broken.mesh", &read, &error), FACET_ERR_BAD_MESH_FILE);
    EXPECT_EQ(error, "broken.mesh: triangle 0 has vertex index 2 outside the 2 vertices");
    // The file did hold two good vertices, but a refused read hands none of them over.
    EXPECT_TRUE(read.vertices.empty());
    EXPECT_EQ(body, NULL_TAG);
    EXPECT_EQ(hx::entity::entities_of(part.tag(), RM_facet_topology_type).size(), entities);
    EXPECT_EQ(FACET_ask_number_of_facets(part.sheet(1), nullptr), FACET_ERR_NO_BODY);
}

TEST_F(FacetBodyTest, SwapKeepsBothTagsAndUndoRestoresBothMeshes) {
    const tag_t sheet = part.facet(hx::facet::grid(3, 3));
    const tag_t strip = part.facet(hx::facet::strip());
    // Set before the mark and on one body only, so the check after the swap can tell whether the
    // layer stays with the tag or moves with the mesh.
    ES_set_layer(sheet, 7);
    const int mark = UNDO_QJ_set_mark(1, "swap");
    ASSERT_EQ(FACET_swap_standalone_topology_data(sheet, strip), 0);
    EXPECT_EQ(facets(sheet), 2);
    EXPECT_EQ(facets(strip), 8);
    EXPECT_EQ(ES_ask_entity_layer(sheet), 7);  // the tag keeps everything but its mesh
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, "swap"), 0);
    EXPECT_EQ(facets(sheet), 8);
    EXPECT_EQ(facets(strip), 2);
    UNDO_QJ_delete_mark(mark, "swap");
}

TEST_F(FacetBodyTest, SwapRefusesABodyWithADefinitionAndChangesNothing) {
    const tag_t sheet = part.facet(hx::facet::grid(3, 3));
    const tag_t defined = part.facet(hx::facet::strip());
    // A definition is what makes a body not stand-alone; the refusal must come before either mesh
    // has moved, as the counts below show.
    hx::facet::set_definition(defined, 4242);
    EXPECT_EQ(FACET_swap_standalone_topology_data(sheet, defined), FACET_ERR_NOT_STANDALONE);
    EXPECT_EQ(FACET_swap_standalone_topology_data(sheet, part.sheet(1)), FACET_ERR_NO_BODY);
    EXPECT_EQ(facets(sheet), 8);
    EXPECT_EQ(facets(defined), 2);
}

TEST_F(FacetBodyTest, CopyIsAStandAloneBodyWithTheSameMeshAndGoesWithUndo) {
    const tag_t source = part.facet(hx::facet::tetra());
    hx::facet::set_definition(source, 4242);
    ES_write_color(source, 92);
    // The mark comes before the copy, so undoing to it removes the new body altogether and the
    // lookup by its tag finds nothing.
    const int mark = UNDO_QJ_set_mark(1, "copy");
    const tag_t copy = FACET_copy_facet_body(source);
    ASSERT_NE(copy, NULL_TAG);
    EXPECT_NE(copy, source);
    EXPECT_EQ(facets(copy), 4);
    EXPECT_EQ(FACET_ask_definition(copy), NULL_TAG);
    EXPECT_EQ(FACET_ask_definition(source), 4242u);
    // Display properties are carried over by this separate call, and the colour is read from the
    // copy afterwards.
    ASSERT_EQ(FACET_copy_display_props(source, copy), 0);
    int color = 0;
    ES_ask_entity_color(copy, &color);
    EXPECT_EQ(color, 92);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, "copy"), 0);
    EXPECT_EQ(hx::facet::find(copy), nullptr);
    EXPECT_EQ(FACET_copy_facet_body(part.sheet(1)), NULL_TAG);
    UNDO_QJ_delete_mark(mark, "copy");
}

TEST_F(FacetBodyTest, BodyModelingInterfaceAnswersTheBodysCount) {
    const tag_t modeled = part.facet(hx::facet::strip());
    hx::facet::set_modeling_ops(modeled, 2);
    auto* ops = Norvik::Facet::Pelm::IBodyModelingOps::GetBodyModelingOps();
    ASSERT_NE(ops, nullptr);
    EXPECT_EQ(ops->AskModelingOperationCount(modeled), 2);
    // A body for which no count was set answers 0.
    EXPECT_EQ(ops->AskModelingOperationCount(part.facet(hx::facet::strip())), 0);
}

TEST_F(FacetBodyTest, AbortIsRequestedOnceTheScriptedCountOfBodiesIsMade) {
    const tag_t source = part.facet(hx::facet::tetra());
    // Armed after the source was made, so only the copies count: the first leaves the flag down
    // and the second raises it, though that copy still succeeds.
    hx::facet::abort_after(2);
    ASSERT_NE(FACET_copy_facet_body(source), NULL_TAG);
    EXPECT_FALSE(ABORT_ask_flag_status());
    ASSERT_NE(FACET_copy_facet_body(source), NULL_TAG);
    EXPECT_TRUE(ABORT_ask_flag_status());
    ABORT_clear_abort();
    EXPECT_FALSE(ABORT_ask_flag_status());
    hx::abort::request();
    try {
        // Throwing also takes the pending request away: the flag is down afterwards and the same
        // call then returns normally.
        ABORT_abort_if_pending();
        ADD_FAILURE() << "a pending abort throws";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), ABORT_EXCEPTION_CODE);
    }
    EXPECT_FALSE(ABORT_ask_flag_status());
    EXPECT_NO_THROW(ABORT_abort_if_pending());
}

TEST_F(FacetBodyTest, AMeshViewLeftUndestroyedIsReported) {
    Norvik::Facet::ITriMesh* mesh = Norvik::Facet::ITriMesh::CreateTriMesh(part.facet(hx::facet::strip()));
    ASSERT_NE(mesh, nullptr);
    // Taken while the view is still open on purpose; the view is destroyed only after the report
    // has been checked.
    const auto problems = hx::check_balance();
    EXPECT_NE(std::find(problems.begin(), problems.end(), "facet meshes: 1 facet mesh view(s) not destroyed"),
              problems.end());
    Norvik::Facet::ITriMesh::DestroyTriMesh(mesh);
    EXPECT_EQ(Norvik::Facet::ITriMesh::CreateTriMesh(part.sheet(1)), nullptr);
}

}  // namespace
