// Curves projected onto facet bodies: the projector kind and set-up each
// direction method gets, and the per-curve sets filled body after body.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxentity/entity.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_cp.h"
#include "hxmodelgeom/cproj_feature.h"
#include "standin/journal.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/tag_sets.h"

namespace {

// Projects two curves onto a grid, a tetrahedron or both, and reads the outcome in two places: the
// per-curve tag sets that the call fills, and the journal, which records the projector created and
// the settings it received.
class FacetCpTest : public HostTest {
public:
    FixturePart part{"scan"};
    tag_t first = part.facet(hx::facet::grid(3, 3));
    tag_t second = part.facet(hx::facet::tetra());
    tag_t curves[2] = {hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE),
                       hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE)};

    // Per curve a set; deleted at the end.
    struct Sets {
        // The destructor deletes the sets even when a failed ASSERT leaves the test early.
        Norvik::OM::Set* sets[2] = {OM_create_tag_set(), OM_create_tag_set()};
        ~Sets() {
            for (auto* s : sets) OM_delete_object(s);
        }
    };

    // The remaining fields are zero and the direction is (0, 0, -1) for each method, so
    // differences between runs come from the method alone.
    static CPROJ_data_s data(int method) {
        CPROJ_data_s d{};
        d.projection_type = method;
        d.directions = 7;  // the vector projector's option
        d.projection_vector[2] = -1;
        return d;
    }
};

// The vector and the option 7 are filled in for each method but may reach the projector only for
// method 3.
TEST_F(FacetCpTest, AlongTheVectorOnlyForMethodThreeElseAlongTheNormals) {
    for (int method : {1, 2, 3, 4, 5, 6}) {
        // A cleared journal and new sets in each pass make the counts below belong to one method.
        journal().clear();
        Sets sets;
        const CPROJ_data_s d = data(method);
        const tag_t bodies[] = {first};
        ASSERT_EQ(FACET_cp_create_curves_facet(2, curves, 1, bodies, 0, NULL_TAG, nullptr, 0, &d, sets.sets), 0);
        const auto created = journal().named("FACET_cp_c::create");
        ASSERT_EQ(created.size(), 1u) << method;
        const bool vector = method == 3;
        EXPECT_THAT(created[0].fields[0], testing::HasSubstr(vector ? "FACET_cp_vector_c" : "FACET_cp_normal_c")) << method;
        const auto parameters = journal().named("FACET_cp_c::set_parameters");
        ASSERT_EQ(parameters.size(), 1u);
        // The last parameter changes with the projector kind: -1 along the vector, 1 along the
        // normals. The first is left open.
        EXPECT_THAT(parameters[0].fields, testing::ElementsAre(testing::_, "-1", "15", vector ? "-1" : "1")) << method;
        EXPECT_EQ(journal().count("FACET_cp_c::set_direction"), vector ? 1u : 0u) << method;
        EXPECT_EQ(journal().contains("FACET_cp_c::set_option", "7"), vector) << method;
        EXPECT_EQ(tag_set_members(sets.sets[0]).size(), 1u) << method;
    }
    for (const char* schema : {"FACET_com", "FACET_cp", "QUADT", "OBBT"}) EXPECT_TRUE(hx::facet::schema_made(schema)) << schema;
}

// Two bodies give each curve's set two members, one per body, since the second body adds to the
// sets and does not replace them. A new projector is created for each body.
TEST_F(FacetCpTest, EachBodysCurvesJoinTheSameSetsInBodyOrder) {
    Sets sets;
    const CPROJ_data_s d = data(1);
    const tag_t bodies[] = {first, second};
    ASSERT_EQ(FACET_cp_create_curves_facet(2, curves, 2, bodies, 0, NULL_TAG, nullptr, 0, &d, sets.sets), 0);
    EXPECT_EQ(tag_set_members(sets.sets[0]).size(), 2u);
    EXPECT_EQ(tag_set_members(sets.sets[1]).size(), 2u);
    const auto projected = journal().named("facet.projected");
    // Asserted, not expected, because the entries are indexed next.
    ASSERT_EQ(projected.size(), 2u);
    EXPECT_EQ(projected[0].fields[0], std::to_string(first));
    EXPECT_EQ(projected[1].fields[0], std::to_string(second));
    EXPECT_EQ(journal().count("FACET_cp_c::create"), 2u);
}

// The solid comes first, so the one curve in the set shows that the loop went on after the
// failure. The call still returns an error, so a nonzero answer does not mean that the sets are
// empty.
TEST_F(FacetCpTest, ABodyThatIsNoFacetBodyMakesNothingAndTheOthersGoOn) {
    Sets sets;
    const CPROJ_data_s d = data(3);
    const tag_t bodies[] = {part.solid(1), first};
    EXPECT_NE(FACET_cp_create_curves_facet(2, curves, 2, bodies, 0, NULL_TAG, nullptr, 0, &d, sets.sets), 0);
    EXPECT_EQ(tag_set_members(sets.sets[0]).size(), 1u);
}

}  // namespace
