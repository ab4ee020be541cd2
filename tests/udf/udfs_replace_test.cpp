// Replace of a placed user-defined feature: which feature the command
// replaces, a placement that makes nothing, and the pairing of the old and
// the new feature's output bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/pscm.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/feature_replace.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/udfs_definition.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfs_entries.h"
#include "udf/udfs_replace.h"
#include "udf/udfs_replace_state.h"

namespace {

class ReplaceTest : public HostTest {
protected:
    void TearDown() override {
        UDFS_REPLACE_clear_state();
        HostTest::TearDown();
    }
    // A placed instance of a definition of one feature of `class_id` on a body of its own.
    FEATURE_RECORD_p_t placed(Norvik::OM::ClassId class_id, const char* name) {
        const tag_t body = part.solid(6);
        FEATURE_RECORD_p_t feature = hx::feature::record(part.feature(class_id, name, {body}));
        FEATURE_RECORD_p_t definition = UDFS_create_def(&feature, 1, nullptr, 0, nullptr, nullptr, 0, name, 1);
        Norvik::OM_tag_map* map = OM_create_tag_map();
        const tag_t copy = hx::feature::create_feature(part.tag(), {class_id, name, {part.solid(6)}});
        OM_insert_into_tag_map(map, feature->Tag(), copy);
        FEATURE_RECORD_p_t instance = UDFS_create_inst_feature(definition, "", map, Norvik::UDFS_ins_parmsClassId);
        OM_delete_object(map);
        return instance;
    }
    FixturePart part{"work"};
};

TEST_F(ReplaceTest, OnePreselectedFeatureSkipsTheListTwoDoNot) {
    FEATURE_RECORD_p_t first = placed(Norvik::BLOCK_PARMSClassId, "FIRST");
    FEATURE_RECORD_p_t second = placed(Norvik::BLOCK_PARMSClassId, "SECOND");
    // The placement finds no library here: its error is reported, and the
    // model stays as it was.
    hx::pscm::set_list({first->Tag()});
    UDFS_REPLACE_feat_ui();
    EXPECT_FALSE(journal().contains("UI_MODL_frec_list_sel_menu"));
    EXPECT_TRUE(journal().contains("FEATURE_REPLACE_make_feat_current"));
    EXPECT_FALSE(journal().contains("FEATURE_REPLACE_delete_replaced_frec"));
    EXPECT_FALSE(UDFS_REPLACE_is_insert_in_replace()) << "the replaced feature is cleared";
    EXPECT_TRUE(journal().contains("mark.undone", "Replace Feature"));
    EXPECT_NE(hx::feature::live(first), nullptr);

    journal().clear();
    hx::pscm::set_list({first->Tag(), second->Tag()});
    hx::user().answer(2);
    UDFS_REPLACE_feat_ui();
    EXPECT_TRUE(journal().contains("UI_MODL_frec_list_sel_menu"));
    EXPECT_FALSE(journal().contains("FEATURE_REPLACE_make_feat_current")) << "nothing picked, nothing done";
}

TEST_F(ReplaceTest, TheListOffersTheWorkPartsUserDefinedFeaturesOnce) {
    FEATURE_RECORD_p_t first = placed(Norvik::BLOCK_PARMSClassId, "FIRST");
    Norvik::CM_LIST* list = CM_create_list();
    int status = 1;
    UDFS__list_replaceable_udfs(-1, nullptr, list, &status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->nodes[0], first);
    // The pick of a feature that is no user-defined feature adds nothing.
    UDFS__list_replaceable_udfs(0, hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "PLAIN")), list, &status);
    UDFS__list_replaceable_udfs(0, first, list, &status);
    EXPECT_EQ(list->count, 1);
    CM_delete_list(list);
}

TEST_F(ReplaceTest, WithoutDependantsNothingIsMappedOrReparented) {
    FEATURE_RECORD_p_t old_udf = placed(Norvik::BLOCK_PARMSClassId, "OLD");
    FEATURE_RECORD_p_t new_udf = placed(Norvik::BLOCK_PARMSClassId, "NEW");
    UDFS_replace_data_s d;
    bool swapped = true;
    UDFS__reassociate(old_udf, new_udf, d, &swapped);
    EXPECT_FALSE(swapped);
    for (const char* absent : {"FEATURE_REPLACE_find_output_brefs", "FEATURE_REPLACE_auto_map_output",
                               "FEATURE_MAPPING_reparent_frecs", "UI_UTIL_mapping_dialog", "mtDialogExtended"})
        EXPECT_FALSE(journal().contains(absent)) << absent;
    EXPECT_TRUE(journal().contains("CMCP_init_object_pick_point"));
}

// The old feature's block and the new one's blend do not pair by type:
// their one unmatched body each is paired all the same.
TEST_F(ReplaceTest, OneUnmatchedOutputBodyOnEachSideIsPaired) {
    FEATURE_RECORD_p_t old_udf = placed(Norvik::BLOCK_PARMSClassId, "OLD");
    FEATURE_RECORD_p_t new_udf = placed(Norvik::BLEND_PARMSClassId, "NEW");
    Norvik::OM_tag_map* old_brefs = OM_create_tag_map();
    Norvik::OM_tag_map* new_brefs = OM_create_tag_map();
    ASSERT_EQ(FEATURE_REPLACE_find_output_brefs(old_udf, old_brefs), 0);
    ASSERT_EQ(FEATURE_REPLACE_find_output_brefs(new_udf, new_brefs), 0);
    ASSERT_EQ(old_brefs->count(), 1);
    ASSERT_EQ(new_brefs->count(), 1);
    const tag_t old_bref = old_brefs->keys()[0], new_bref = new_brefs->keys()[0];
    UDFS_replace_data_s d;
    OM_insert_into_tag_map(d.first_copy, old_bref, part.solid(6));
    UDFS__map_output_bodies(old_udf, new_udf, d);
    EXPECT_EQ(OM_lookup_in_tag_map(d.replace_map, old_bref), new_bref);
    EXPECT_EQ(OM_lookup_in_tag_map(d.first_copy, old_bref), NULL_TAG) << "a paired body needs no copy";

    // Two unmatched on the old side and one on the new: none is paired.
    FEATURE_RECORD_p_t extra = hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "EXTRA", {part.solid(6)}));
    FEATURE_RECORD_p_t members[] = {hx::feature::record(part.feature(Norvik::BLOCK_PARMSClassId, "A", {part.solid(6)})),
                                    extra};
    FEATURE_RECORD_p_t both = FSET_create_fset(members, 2, false, "BOTH");
    UDFS_replace_data_s other;
    UDFS__map_output_bodies(both, new_udf, other);
    EXPECT_EQ(other.replace_map->count(), 0);
    OM_delete_object(old_brefs);
    OM_delete_object(new_brefs);
}

}  // namespace
