// What placement reads back from the stand-in: a feature's update failure
// and diagnostics, the features of groups, piece-part enforcement, the
// navigator's frozen update and valid layers.
#include <gtest/gtest.h>

#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_view_layers.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_diagnostics.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/modl_query.h"
#include "hxnavigator/partnav.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Checks small pieces of feature, part, navigator and layer state by setting them through one call
// and reading them back through another. Each test gets its own fixture, whose members are
// initialised in the order declared: the part comes first because it makes the body and features,
// and the body comes before the two features that refer to it. Strings, arrays and sets handed out
// by the calls are released by the test.
class PlacementSupportTest : public HostTest {
protected:
    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
    tag_t boss = part.feature(Norvik::BLOCK_PARMSClassId, "BOSS", {body});
};

TEST_F(PlacementSupportTest, DiagnosticsAreKeptInOrderAndWarningsTold) {
    FEATURE_RECORD_p_t feature = hx::feature::record(pocket);
    EXPECT_EQ(FREC_ask_update_failure_code(feature), 0);
    char* none = FREC_ask_update_failure_message(feature);
    EXPECT_STREQ(none, "");
    // The message is the caller's to free even when it is empty.
    SM_free(none);
    EXPECT_FALSE(FREC_has_warning_diagnostics(feature));
    EXPECT_EQ(FREC_log_diagnostic(feature, 11, "information", true, 1), 0);
    EXPECT_FALSE(FREC_has_warning_diagnostics(feature));
    EXPECT_EQ(FREC_log_diagnostic(feature, 12, "warning", true, 2), 0);
    // The false keeps this one out of the persistent list, so two of the three logged diagnostics
    // are counted below.
    EXPECT_EQ(FREC_log_diagnostic(feature, 13, "not kept", false, 2), 0);
    EXPECT_TRUE(FREC_has_warning_diagnostics(feature));
    int count = 0;
    const Norvik::Diagnostic::PersistentDiagnostic** diagnostics = nullptr;
    ASSERT_EQ(FREC_ask_persistent_diagnostics(feature, &count, &diagnostics), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(diagnostics[0]->GetErrorCode(), 11);
    EXPECT_EQ(diagnostics[1]->GetType(), 2);
    EXPECT_STREQ(diagnostics[1]->GetErrorMessage(), "warning");
    // Frees the array only; the diagnostics it points to are not the caller's.
    SM_free(diagnostics);
    hx::feature::set_update_failure(pocket, 670001, "failed");
    EXPECT_EQ(FREC_ask_update_failure_code(feature), 670001);
    char* message = FREC_ask_update_failure_message(feature);
    EXPECT_STREQ(message, "failed");
    SM_free(message);
    EXPECT_EQ(FREC_log_diagnostic(nullptr, 1, "x", true, 2), FREC_ERR_NO_FEATURE);
}

TEST_F(PlacementSupportTest, FeaturesOfGroupsBringTheirMembers) {
    tag_t group = NULL_TAG;
    ASSERT_EQ(hx::feature::make_group(part.tag(), "G", {pocket, boss}, false, &group), 0);
    FEATURE_RECORD_p_t features[] = {hx::feature::record(group)};
    Norvik::OM::Set* set = nullptr;
    ASSERT_EQ(FSET_get_frecs_of_fsets(1, features, &set), 0);
    ASSERT_NE(set, nullptr);
    // The group itself counts too: one group and its two members make three.
    EXPECT_EQ(OM_sizeof_set(set), 3);
    EXPECT_TRUE(OM_is_member_of_set(set, hx::feature::record(boss)));
    OM_delete_object(set);
}

TEST_F(PlacementSupportTest, PiecePartEnforcementIsAnUndoableFlagOfThePart) {
    EXPECT_FALSE(PART_ask_enforce_piece_part(part.tag()));
    // The mark has to be set before the flag changes, since the undo returns to the state at the
    // mark.
    const int mark = UNDO_QJ_set_mark(1, "piece");
    EXPECT_EQ(PART_set_enforce_piece_part(part.tag()), 0);
    EXPECT_TRUE(PART_ask_enforce_piece_part(part.tag()));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_FALSE(PART_ask_enforce_piece_part(part.tag()));
    EXPECT_EQ(PART_clear_enforce_piece_part(NULL_TAG), PART_ERR_NO_PART);
}

TEST_F(PlacementSupportTest, NavigatorFreezeAndLayers) {
    EXPECT_FALSE(PARTNAV_is_update_frozen());
    PARTNAV_freeze_update();
    // A second freeze does not nest: the single unfreeze below ends both, so this is a flag and
    // not a counter.
    PARTNAV_freeze_update();
    EXPECT_TRUE(PARTNAV_is_update_frozen());
    PARTNAV_unfreeze_update();
    EXPECT_FALSE(PARTNAV_is_update_frozen());
    // Tests both sides of each limit: layers 1 to 256 are valid.
    for (const auto& [layer, valid] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {256, true}, {257, false}})
        EXPECT_EQ(bui_Layer_Validate(layer) != 0, valid) << layer;
}

}  // namespace
