// The facet curve projectors: made through their class descriptor for one
// facet body, set up through the method table, and adding each curve's
// projections to that curve's set, body after body.
#include <gtest/gtest.h>

#include "hxcore/om_object.h"
#include "hxcore/om_tag_set.h"
#include "hxentity/entity.h"
#include "hxmesh/facet_body.h"
#include "hxmesh/facet_cp.h"
#include "hxmodelgeom/cproj_feature.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Runs two projector classes through their class descriptors: a projector is created for one body,
// takes its settings through the method table, then adds curves to the sets it is handed. The two
// curves, two facet bodies and two sets are members, so they exist before SetUp starts, and the
// part comes first because the others are built in it. The sets outlive the projectors, which is
// what lets results from several bodies pile up.
class FacetCpTest : public HostTest {
protected:
    FixturePart part{"project"};
    tag_t curves[2] = {hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE),
                       hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE)};
    tag_t first = part.facet(hx::facet::grid(3, 3));
    tag_t second = part.facet(hx::facet::tetra());
    // Index i here belongs to curves[i]; the fixture owns both sets and deletes them in TearDown.
    Norvik::OM::Set* sets[2] = {OM_create_tag_set(), OM_create_tag_set()};

    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(FACET_com_init_schema(), 0);
        ASSERT_EQ(FACET_cp_init_schema(), 0);
        ASSERT_EQ(QUADT_init_schema(), 0);
        ASSERT_EQ(OBBT_init_schema(), 0);
    }
    void TearDown() override {
        for (Norvik::OM::Set* set : sets) OM_delete_object(set);
        HostTest::TearDown();
    }

    static const FACET_cp_methods_s& methods(Norvik::OM::ClassId cls) {
        // The cast is unchecked, so pass only a class whose table has this layout; both classes
        // used here have their method counts tested.
        return *reinterpret_cast<const FACET_cp_methods_s*>(OM_ask_class_descriptor(cls)->methods);
    }
    FACET_cp_s* create(Norvik::OM::ClassId cls, tag_t body) {
        // The record lives on the stack just for the create call. A refused request comes back as
        // nullptr, so callers test the result first.
        FACET_cp_create_s given{2, curves, body};
        return static_cast<FACET_cp_s*>(OM_ask_class_descriptor(cls)->create(cls, &given));
    }
};

TEST_F(FacetCpTest, SchemasAndTablesAreMade) {
    for (const char* schema : {"FACET_com", "FACET_cp", "QUADT", "OBBT"}) EXPECT_TRUE(hx::facet::schema_made(schema));
    EXPECT_EQ(OM_ask_class_descriptor(FACET_cp_vector_c)->method_count, FACET_cp_method_count);
    EXPECT_EQ(OM_ask_class_descriptor(FACET_cp_normal_c)->method_count, FACET_cp_method_count);
}

TEST_F(FacetCpTest, VectorProjectorNeedsItsDirectionAndFillsEachCurvesSetBodyAfterBody) {
    const FACET_cp_methods_s& m = methods(FACET_cp_vector_c);
    const double down[3] = {0, 0, -1}, zero[3] = {0, 0, 0};
    // Sets this curve to two results per projection: over two bodies its set reaches 2 x 2 = 4,
    // while the other curve reaches 2 x 1 = 2.
    hx::cproj::set_curves_made(curves[1], 2);
    for (tag_t body : {first, second}) {
        FACET_cp_s* projector = create(FACET_cp_vector_c, body);
        ASSERT_NE(projector, nullptr);
        EXPECT_EQ(m.set_parameters(projector, {-1.0, 15.0, -1.0}), 0);
        // The refused call must add nothing either, or the set sizes checked after the loop would
        // come out too high.
        EXPECT_EQ(m.create_curves(projector, sets), 1);  // no direction yet
        EXPECT_EQ(m.set_direction(projector, zero), 1);
        ASSERT_EQ(m.set_direction(projector, down), 0);
        EXPECT_EQ(m.set_option(projector, 1), 0);
        ASSERT_EQ(m.create_curves(projector, sets), 0);
        ASSERT_EQ(OM_delete_object(projector), 0);
    }
    EXPECT_EQ(OM_sizeof_set(sets[0]), 2);  // one per body
    EXPECT_EQ(OM_sizeof_set(sets[1]), 4);  // two per body
}

TEST_F(FacetCpTest, NormalProjectorTakesNoDirection) {
    const FACET_cp_methods_s& m = methods(FACET_cp_normal_c);
    const double down[3] = {0, 0, -1};
    FACET_cp_s* projector = create(FACET_cp_normal_c, first);
    ASSERT_NE(projector, nullptr);
    EXPECT_EQ(m.set_parameters(projector, {-1.0, 15.0, 1.0}), 0);
    // Both setters answer 1 for this class, yet create_curves below succeeds without a direction.
    EXPECT_EQ(m.set_direction(projector, down), 1);
    EXPECT_EQ(m.set_option(projector, 1), 1);
    ASSERT_EQ(m.create_curves(projector, sets), 0);
    EXPECT_EQ(OM_sizeof_set(sets[0]), 1);
    EXPECT_EQ(m.create_curves(projector, nullptr), 1);
    ASSERT_EQ(OM_delete_object(projector), 0);
}

TEST_F(FacetCpTest, NoProjectorForANonFacetTargetOrABadCurveList) {
    EXPECT_EQ(create(FACET_cp_vector_c, part.sheet(1)), nullptr);
    // The count says two but the list is null, so creation has to check the pointer and not just
    // the count.
    FACET_cp_create_s no_curves{2, nullptr, first};
    EXPECT_EQ(OM_ask_class_descriptor(FACET_cp_normal_c)->create(FACET_cp_normal_c, &no_curves), nullptr);
    EXPECT_EQ(OM_ask_class_descriptor(FACET_cp_normal_c)->create(FACET_cp_normal_c, nullptr), nullptr);
}

}  // namespace
