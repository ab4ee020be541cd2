// Facet region utilities: when two drawn regions are the same, copying a
// region into a used record, open boundaries of closed and open meshes and
// when they are drawn, the drawing plane in front of the selected bodies
// (each occurrence by its own transform), the preview mark, and which facet
// objects may be picked.
#include "sheet_editing/futil.h"

#include <gmock/gmock.h>

#include <vector>

#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmesh/facet_body.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// A region record over a polygon, freed with the test.
struct Region {
    // Declared ahead of the constructor, which fills it; the polygon block it points to belongs to
    // this Region.
    region_sel_info_s record{};
    Region(tag_t body, std::vector<std::array<double, 3>> polygon, std::array<double, 3> direction = {0, 0, 1}) {
        FUTIL_init_region_data(&record);
        record.body = body;
        std::copy(direction.begin(), direction.end(), record.direction);
        // An element is one point of three doubles, so the block reads as a flat array in which
        // point k starts at double 3 * k. The size is set before the copy below, which writes
        // straight into the elements.
        ARRAY_chg_siz_area(-1, &record.polygon, static_cast<int>(polygon.size()), 3 * sizeof(double));
        auto* points = static_cast<double*>(record.polygon.elements);
        for (std::size_t k = 0; k < polygon.size(); ++k) std::copy(polygon[k].begin(), polygon[k].end(), points + 3 * k);
    }
    // A Region must not be copied: the copy would hold the same array pointers, and its destructor
    // would free them a second time.
    ~Region() { FUTIL_delete_region_data(&record); }
    // Points into the record's own block, so a write through it changes the region. There is no
    // range check, and the pointer goes stale once the polygon is resized.
    double* point(int k) { return static_cast<double*>(record.polygon.elements) + 3 * k; }
};

// The first point is repeated at the end, so the unit square has five points; index 2 is the
// corner (1, 1, 0).
const std::vector<std::array<double, 3>> kSquare{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};

class FutilTest : public HostTest {};

// ---------------------------------------------------------------- regions

TEST_F(FutilTest, RegionsCompareByBodyDirectionAndEveryPolygonPoint) {
    // One pair of regions over the same square. The tags are bare numbers with no body behind
    // them, since the comparison needs nothing but their values.
    struct Case {
        const char* what;
        tag_t body_a, body_b;
        double moved;  // how far the second region's third point moves along x
        std::array<double, 3> direction_b;
        bool same;
    };
    // A row departs from an identical pair in one respect, so a failure points at one comparison.
    // The two moves bracket the tolerance: 1e-7 still matches, 1e-5 does not.
    const Case cases[] = {
        {"an unbound region matches any body", 0, 5, 0, {0, 0, 1}, true},
        {"two bodies differ", 5, 6, 0, {0, 0, 1}, false},
        {"a move of 1e-7 is within tolerance", 5, 5, 1e-7, {0, 0, 1}, true},
        {"a move of 1e-5 is not", 5, 5, 1e-5, {0, 0, 1}, false},
        {"another direction differs", 5, 5, 0, {0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        Region a(c.body_a, kSquare), b(c.body_b, kSquare, c.direction_b);
        // Moves the corner (1, 1, 0) of the second region, for example to x = 1.00001 in the
        // fourth row. It is neither the first nor the last point, so comparing the ends alone
        // would miss it.
        b.point(2)[0] += c.moved;
        EXPECT_EQ(FUTIL_is_region_same(&a.record, &b.record), c.same) << c.what;
    }
    // The three points equal the first three of the square, so nothing but the count tells the
    // regions apart. A comparison that stopped at the end of the shorter polygon would call them
    // the same.
    Region a(0, kSquare), shorter(0, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    EXPECT_FALSE(FUTIL_is_region_same(&a.record, &shorter.record));
    EXPECT_FALSE(FUTIL_is_region_same(&a.record, nullptr));
}

TEST_F(FutilTest, CopyIntoAUsedRecordFreesItsArraysAndTakesPolygonAndIndices) {
    FixturePart part("mesh");
    const tag_t body = part.facet(hx::facet::grid(3, 3));
    // Reaches half a cell beyond the first cell of the grid, so it holds the vertices at x and y
    // of 0 and 1, four in all. The region starts unbound, and the query binds it to the body.
    Region source(0, {{-0.5, -0.5, 0}, {1.5, -0.5, 0}, {1.5, 1.5, 0}, {-0.5, 1.5, 0}});
    ASSERT_EQ(FACET_get_region_vertices(body, &source.record), 4);
    // Starts with another body and a polygon of its own, so the copy has old values to replace and
    // an old block to free.
    Region target(7, {{5, 5, 5}, {6, 6, 6}});
    ASSERT_EQ(FACET_get_region_vertices(body, &target.record), -1);  // two points resolve nothing

    FUTIL_copy_region_data(&source.record, &target.record);

    // The comparison covers body, direction and polygon but not the indices, which is why those
    // are checked separately below.
    EXPECT_TRUE(FUTIL_is_region_same(&source.record, &target.record));
    EXPECT_EQ(target.record.body, body);
    ASSERT_EQ(target.record.vertex_ids.count, 4);
    EXPECT_EQ(static_cast<int*>(target.record.vertex_ids.elements)[3],
              static_cast<int*>(source.record.vertex_ids.elements)[3]);
    // The target ends with indices but without vertex positions. Count and pointer have to agree,
    // as a count above zero with a null pointer would send a reader through null.
    EXPECT_EQ(target.record.vertex_count, 0);
    EXPECT_EQ(target.record.vertex_points, nullptr);
    // The fixture's balance check fails the test when the target's first
    // polygon block was dropped instead of freed.
}

// ---------------------------------------------------------------- boundaries

TEST_F(FutilTest, BoundaryOfClosedAndOpenMeshes) {
    FixturePart part("mesh");
    facet_bndry_s boundary;
    FUTIL_init_facet_bndry(&boundary);

    // A missing body gives -1, which keeps it apart from the 0 of a closed mesh below.
    EXPECT_EQ(FUTIL_compute_facet_boundary(NULL_TAG, &boundary), -1);
    // In a tetrahedron two triangles meet at each edge, so no edge is open. The record then stays
    // unbound and without edges, and can be used again without freeing it.
    EXPECT_EQ(FUTIL_compute_facet_boundary(part.facet(hx::facet::tetra()), &boundary), 0);
    EXPECT_EQ(boundary.body, NULL_TAG);
    EXPECT_EQ(boundary.edges, nullptr);

    const tag_t strip = part.facet(hx::facet::strip());
    // The four sides of the square belong to one triangle each and count as open; an inner edge
    // shared by two triangles does not.
    ASSERT_EQ(FUTIL_compute_facet_boundary(strip, &boundary), 4);
    EXPECT_EQ(boundary.body, strip);
    EXPECT_FALSE(boundary.displayed);
    double perimeter = 0;
    for (int i = 0; i < boundary.edge_count; ++i) {
        const double* p = boundary.edges[i].points;
        EXPECT_EQ(boundary.edges[i].point_count, 2);
        // An edge's points lie flat, start x, y, z and then end x, y, z, so p[3] - p[0] is the run
        // along x. Four sides of length 1 add up to 4.
        perimeter += std::hypot(p[3] - p[0], p[4] - p[1], p[5] - p[2]);
    }
    EXPECT_NEAR(perimeter, 4.0, 1e-12);  // the unit square's rim, in model units
    FUTIL_free_facet_bndry(&boundary);
}

TEST_F(FutilTest, ModeZeroDrawsOnlyADisplayedBoundary) {
    FixturePart part("mesh");
    facet_bndry_s boundary;
    FUTIL_init_facet_bndry(&boundary);
    ASSERT_EQ(FUTIL_compute_facet_boundary(part.facet(hx::facet::strip()), &boundary), 4);

    // Computing the boundary leaves its displayed flag off, so neither mode 0 nor mode 2 draws
    // here. The flag is then set by hand to show that mode 0 depends on it.
    FUTIL_display_facet_boundary(&boundary, 0);
    EXPECT_EQ(journal().count("DSS_TEMP_display_polyline"), 0u);
    FUTIL_display_facet_boundary(&boundary, 2);
    EXPECT_EQ(journal().count("DSS_TEMP_display_polyline"), 0u);
    boundary.displayed = true;
    FUTIL_display_facet_boundary(&boundary, 0);
    // The journal count runs over the whole test and was still 0 above, so all four polylines come
    // from this call, one for each open edge.
    EXPECT_EQ(journal().count("DSS_TEMP_display_polyline"), 4u);
    FUTIL_free_facet_bndry(&boundary);
}

// ---------------------------------------------------------------- preview mark

TEST_F(FutilTest, UndoingThePreviewTakesItsWorkBackAndClearingKeepsIt) {
    FixturePart part("mesh");
    const tag_t body = part.facet(hx::facet::tetra());
    int mark = 0;
    ASSERT_NE(FUTIL_set_preview_undo_mark(&mark, "Preview"), 0);
    // Copied after the mark was set, so the copy falls within what the undo takes back; the
    // original body was made before it.
    const tag_t undone = FACET_copy_facet_body(body);
    EXPECT_EQ(FUTIL_undo_preview(&mark, "Preview"), 0);
    EXPECT_EQ(mark, 0);
    EXPECT_EQ(hx::facet::find(undone), nullptr);
    // The first undo reset the mark to 0, which means there is no preview to go back to, and that
    // still counts as success.
    EXPECT_EQ(FUTIL_undo_preview(&mark, "Preview"), 0);  // a second undo does nothing

    FUTIL_set_preview_undo_mark(&mark, "Preview");
    const tag_t kept = FACET_copy_facet_body(body);
    FUTIL_clear_preview_undo_mark(&mark, "Preview");
    EXPECT_EQ(mark, 0);
    EXPECT_NE(hx::facet::find(kept), nullptr);
}

// ---------------------------------------------------------------- drawing plane

TEST_F(FutilTest, WithoutBodiesThePlaneIsTheIdentityAfterAWarning) {
    // Queued before the call, because the warning asks for its answer while the call is running.
    hx::user().answer(1);
    // The sevens make sure that the zero origin checked below was written by the call and not left
    // over.
    double orientation[9] = {}, origin[3] = {7, 7, 7};
    FUTIL__get_projection_plane(nullptr, 0, orientation, origin);
    EXPECT_TRUE(journal().contains("message", "Region Selection Error"));
    EXPECT_TRUE(journal().contains(
        "message", "All facet bodies to be snipped must be already selected before defining region."));
    EXPECT_THAT(orientation, testing::ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 1));
    EXPECT_THAT(origin, testing::ElementsAre(0, 0, 0));
}

TEST_F(FutilTest, EachOccurrenceIsMappedByItsOwnTransform) {
    FixturePart part("mesh");
    const tag_t body = part.facet(hx::facet::strip());  // the unit square at z = 0
    FixturePart assembly("assembly");
    const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Each shift runs along one axis, so a different occurrence sets the maximum on each: 10 + 1 =
    // 11 in x, 20 + 1 = 21 in y, and 0 + 30 = 30 in z.
    const double shifts[3][3] = {{10, 0, 0}, {0, 20, 0}, {0, 0, 30}};
    tag_t occurrences[3];
    for (int i = 0; i < 3; ++i) {
        const tag_t component = hx::part::create_occurrence(assembly.tag(), part.tag(), rotation, shifts[i]);
        // The tags 9100 to 9102 are chosen by the test and stand for the one body seen through
        // three components.
        occurrences[i] = 9100 + i;
        hx::occ::set_entity_occurrence(body, component, occurrences[i]);
    }
    double orientation[9], origin[3];
    FUTIL__get_projection_plane(occurrences, 3, orientation, origin);
    // The top view: the plane stands at the largest x, y and z of all three
    // boxes. With one transform for every body it would stand elsewhere.
    EXPECT_THAT(origin, testing::ElementsAre(testing::DoubleNear(11, 1e-9), testing::DoubleNear(21, 1e-9),
                                             testing::DoubleNear(30, 1e-9)));
    EXPECT_THAT(orientation, testing::ElementsAre(1, 0, 0, 0, 1, 0, 0, 0, 1));
}

// ---------------------------------------------------------------- pick filter

TEST_F(FutilTest, OnlyStandAloneFacetBodiesWithFewModellingOperationsArePicked) {
    FixturePart part("mesh");
    // Sets both properties on every body, so a row can show which of them counts for its subtype.
    const auto facet = [&](int subtype, tag_t definition, int operations) {
        tag_t body = NULL_TAG;
        hx::facet::create_body(part.tag(), subtype, hx::facet::tetra(), &body);
        hx::facet::set_definition(body, definition);
        hx::facet::set_modeling_ops(body, operations);
        return body;
    };
    struct Case {
        const char* what;
        tag_t object;
        bool picked;
    };
    // For the body subtype a definition decides; for the modelled one the limit lies between one
    // and two operations. The last row has a definition and nine operations and still passes, as
    // neither rule applies to its subtype.
    const Case cases[] = {
        {"a stand-alone facet body", facet(FACET_SUBTYPE_BODY, NULL_TAG, 0), true},
        {"a facet body with a definition", facet(FACET_SUBTYPE_BODY, part.sheet(1), 0), false},
        {"a modelled body with two operations", facet(FACET_SUBTYPE_MODELED, NULL_TAG, 2), false},
        {"a modelled body with one operation", facet(FACET_SUBTYPE_MODELED, NULL_TAG, 1), true},
        {"a facet object of another subtype", facet(5, part.sheet(1), 9), true},
    };
    for (const Case& c : cases) EXPECT_EQ(FUTIL_should_facet_be_selected(c.object), c.picked) << c.what;
    EXPECT_TRUE(hx::internal_errors().empty());
}

TEST_F(FutilTest, AnotherObjectIsPickedWithAnAssertionWhenChecking) {
    FixturePart part("mesh");
    MACH__checking_level = 1;
    EXPECT_TRUE(FUTIL_should_facet_be_selected(part.sheet(1)));
    // The level is global, so it goes back to 0 before the ASSERT below, which could leave the
    // test early and pass the raised level on.
    MACH__checking_level = 0;
    ASSERT_EQ(hx::internal_errors().size(), 1u);
    EXPECT_THAT(hx::internal_errors()[0], testing::HasSubstr("type == RM_facet_topology_type"));
}

// ---------------------------------------------------------------- region vertices

TEST_F(FutilTest, RegionVerticesAreFoundInPartUnitsAndAppendedToTheIndices) {
    FixturePart part{"mesh"};
    const tag_t grid = part.facet(hx::facet::grid(3, 3));  // vertex 4 at (1, 1)
    // Encloses (1, 1) alone, since the neighbouring grid vertices at 0 and 2 lie outside. The body
    // is left null for the query to fill in.
    Region region(NULL_TAG, {{0.5, 0.5, 0}, {1.5, 0.5, 0}, {1.5, 1.5, 0}, {0.5, 1.5, 0}});
    ASSERT_EQ(FUTIL_get_region_vertices(grid, &region.record), 1);
    EXPECT_EQ(region.record.body, grid);
    ASSERT_EQ(region.record.vertex_ids.count, 1);
    EXPECT_EQ(static_cast<int*>(region.record.vertex_ids.elements)[0], 4);
    ASSERT_EQ(region.record.vertex_count, 1);
    EXPECT_DOUBLE_EQ(region.record.vertex_points[0], 1.0);
    EXPECT_DOUBLE_EQ(region.record.vertex_points[1], 1.0);
    EXPECT_DOUBLE_EQ(region.point(0)[0], 0.5) << "the polygon stays in part units";

    // The result counts what this call found, 1, while the index array grows to 2. The same vertex
    // is now listed twice, so a caller wanting a fresh list has to empty the array first.
    ASSERT_EQ(FUTIL_get_region_vertices(grid, &region.record), 1);
    EXPECT_EQ(region.record.vertex_ids.count, 2) << "a second body's or pass's indices are appended";
}

TEST_F(FutilTest, RegionVerticesOfNoBodyNoRecordOrABadPolygon) {
    FixturePart part{"mesh"};
    const tag_t grid = part.facet(hx::facet::grid(3, 3));
    // The grid spans 0 to 2 in x and y, so this triangle is a valid polygon that holds no vertex.
    Region beside(NULL_TAG, {{5, 5, 0}, {6, 5, 0}, {6, 6, 0}});
    Region line(NULL_TAG, {{0, 0, 0}, {2, 2, 0}});
    EXPECT_EQ(FUTIL_get_region_vertices(NULL_TAG, &beside.record), -1);
    EXPECT_EQ(FUTIL_get_region_vertices(grid, nullptr), -1);
    EXPECT_EQ(FUTIL_get_region_vertices(grid, &beside.record), 0);
    // Two points enclose no area. The result is 0 here, where FACET_get_region_vertices gives -1
    // for such a polygon, so 0 alone does not tell a bad polygon from an empty one.
    EXPECT_EQ(FUTIL_get_region_vertices(grid, &line.record), 0);
    EXPECT_EQ(line.record.body, NULL_TAG) << "a failed query leaves the record as it was";
    EXPECT_EQ(line.record.vertex_ids.count, 0);
}

}  // namespace
