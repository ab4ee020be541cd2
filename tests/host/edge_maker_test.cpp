// The age of an edge in the feature model: by its tag, or, once a later
// feature of its body made it again, as old as that feature, for both the
// edge's own check and the check of its edge reference.
#include <gtest/gtest.h>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxfeature/topology_refs.h"
#include "hxmodel/modl_query.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class EdgeMakerTest : public HostTest {
protected:
    FixturePart part{"block"};
    tag_t cube = part.solid(4);
    tag_t base = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {cube});
    tag_t edge = hx::entity::find(cube)->edges.at(0);
    tag_t blend = part.feature(Norvik::BLOCK_PARMSClassId, "Blend", {cube});
    tag_t later = part.feature(Norvik::BLOCK_PARMSClassId, "Later", {cube});

    // Whether both checks find the edge older than the feature.
    bool older_than(tag_t feature) {
        FEATURE_RECORD_p_t frec = FREC_ask_frec_of_tag(feature);
        const bool by_edge = MODL_check_eid_time_stamp(frec, edge, 0);
        const bool by_reference = MODL_check_ref_time_stamp(frec, EREF_find_eref_of_edge(edge), 0);
        EXPECT_EQ(by_edge, by_reference);
        return by_edge;
    }
};

TEST_F(EdgeMakerTest, AnEdgeMadeAgainIsAsOldAsItsMaker) {
    EXPECT_TRUE(older_than(blend));  // by its tag: made before every feature
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Taper");
    ASSERT_TRUE(hx::feature::set_maker(edge, later));
    EXPECT_EQ(hx::feature::recorded_maker(edge), later);
    EXPECT_FALSE(older_than(blend));
    EXPECT_FALSE(older_than(later));  // not older than the feature that made it
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(hx::feature::recorded_maker(edge), NULL_TAG);
    EXPECT_TRUE(older_than(blend));
}

TEST_F(EdgeMakerTest, OnlyAnEdgeOfTheFeaturesBodyTakesAMaker) {
    const tag_t other = part.solid(2);
    const tag_t elsewhere = part.feature(Norvik::BLOCK_PARMSClassId, "Other", {other});
    const tag_t face = hx::entity::find(cube)->faces.at(0);
    struct Case {
        const char* name;
        tag_t entity, feature;
    };
    for (const Case& c : {Case{"feature of another body", edge, elsewhere}, Case{"a face", face, later},
                          Case{"no feature", edge, NULL_TAG}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(hx::feature::set_maker(c.entity, c.feature));
        EXPECT_EQ(hx::feature::recorded_maker(c.entity), NULL_TAG);
    }
    EXPECT_TRUE(older_than(blend));
}

}  // namespace
