// Subdividing facet bodies: whole bodies and regions into four, by edge
// length down to the target, and the requests refused with nothing made.
#include <gtest/gtest.h>

#include <vector>

#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_subdiv.h"
#include "hxsystem/abort.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Builds facet bodies of known size, runs FACET_subdiv on them and counts what comes back: facets,
// vertices and facet bodies in the part. Each test starts with a strip of two facets and a sheet
// of eight, and request() fills the record that carries both the input and the resulting tag.
// Splitting, refusal and a pending abort are tested in turn; the last two also compare the number
// of facet bodies before and after.
class FacetSubdivTest : public HostTest {
protected:
    FixturePart part{"subdivide"};
    tag_t strip = part.facet(hx::facet::strip());
    tag_t sheet = part.facet(hx::facet::grid(3, 3));

    static FACET_subdiv_data_s request(tag_t body, int method, double model_length = 0) {
        FACET_subdiv_data_s data{};
        data.body = body;
        data.method = method;
        data.interpolation = method;
        data.angle_threshold = 30;
        // Test lengths are given in part units, while the record holds kernel units, so the length
        // is scaled here.
        data.edge_length = model_length * qxsfac.part_to_kernel;
        data.result = 4242;  // the call clears it
        return data;
    }
    // The fixture's own strip and sheet are counted too, so only the difference between two counts
    // means anything.
    std::size_t facet_bodies() const { return hx::entity::entities_of(part.tag(), RM_facet_topology_type).size(); }
};

TEST_F(FacetSubdivTest, NewBodyHasTheChosenFacetsSplit) {
    std::vector<int> corner = {0, 1, 3, 4};  // the first cell of the sheet
    struct Case {
        const char* name;
        FACET_subdiv_data_s data;
        std::size_t facets, vertices;
    };
    Case cases[] = {
        {"a whole strip into four", request(strip, 0), 8, 9},
        // Two facets of eight split; the midpoints of their five edges added.
        {"a region of the sheet", request(sheet, 0), 14, 14},
        // Edges 1, 1 and 1.41: halved once to a mean of 0.57, twice to 0.28.
        {"by edge length down to 0.3", request(strip, 1, 0.3), 32, 25},
    };
    // Six of the eight facets stay whole and two become four each, 6 + 8 = 14; nine vertices and
    // five midpoints also make 14. The record only points into corner, so the vector must outlive
    // the call.
    cases[1].data.n_indices = 4;
    cases[1].data.indices = corner.data();
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the call, so the last check can show that the source kept its facets.
        const std::size_t source_facets = hx::facet::find(c.data.body)->mesh.triangles.size();
        ASSERT_EQ(FACET_subdiv(&c.data), FACET_SUBDIV_OK);
        const hx::facet::FacetBody* made = hx::facet::find(c.data.result);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(c.data.result, c.data.body);
        EXPECT_EQ(made->mesh.triangles.size(), c.facets);
        EXPECT_EQ(made->mesh.vertices.size(), c.vertices);
        EXPECT_EQ(hx::facet::find(c.data.body)->mesh.triangles.size(), source_facets);  // the body stays
    }
}

TEST_F(FacetSubdivTest, RefusedRequestsMakeNothing) {
    std::vector<int> outside = {0, 9};
    std::vector<int> lone = {0};
    struct Case {
        const char* name;
        FACET_subdiv_data_s data;
        int code;
    };
    Case cases[] = {
        {"an edge length above the edges", request(strip, 1, 2), FACET_SUBDIV_EDGE_TOO_BIG},
        {"no edge length", request(strip, 1, 0), FACET_SUBDIV_FAILED},
        {"an unknown method", request(strip, 5), FACET_SUBDIV_FAILED},
        {"no facet body", request(part.sheet(1), 0), FACET_SUBDIV_FAILED},
        {"a vertex index outside the body", request(sheet, 0), FACET_SUBDIV_FAILED},
        {"a region holding no whole facet", request(sheet, 0), FACET_SUBDIV_FAILED},
    };
    // The sheet's nine vertices are numbered 0 to 8, so 9 is the first index outside. The lone
    // vertex is valid, but one vertex cannot hold a whole facet.
    cases[4].data.n_indices = 2;
    cases[4].data.indices = outside.data();
    cases[5].data.n_indices = 1;
    cases[5].data.indices = lone.data();
    const std::size_t before = facet_bodies();
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FACET_subdiv(&c.data), c.code);
        // The field held 4242 before the call, so 0 shows that a refusal clears it as well.
        EXPECT_EQ(c.data.result, 0u);
    }
    EXPECT_EQ(FACET_subdiv(nullptr), FACET_SUBDIV_FAILED);
    EXPECT_EQ(facet_bodies(), before);
}

TEST_F(FacetSubdivTest, AnAbortRequestIsTakenAndNothingMade) {
    const std::size_t before = facet_bodies();
    FACET_subdiv_data_s data = request(strip, 0);
    // The request has to be pending when the call starts. That call uses it up, which is why the
    // same record succeeds at the end.
    hx::abort::request();
    EXPECT_EQ(FACET_subdiv(&data), FACET_SUBDIV_ABORTED);
    EXPECT_EQ(data.result, 0u);
    EXPECT_EQ(facet_bodies(), before);
    EXPECT_FALSE(hx::abort::requested());
    EXPECT_EQ(FACET_subdiv(&data), FACET_SUBDIV_OK);
}

}  // namespace
