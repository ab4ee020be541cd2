// Remove Parameters: a body brings along the bodies whose parameters go
// with it, the class filter is kept from one use to the next, and what is
// removed is sorted into bodies and curve features.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier_release/solids/cm_remove_parms_ui.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Runs CM_remove_parms_of_objects on a part where the feature Joint covers bodies a and b and the
// feature Lone covers body c. That grouping decides which bodies are taken along with a selected
// one. The user's input is queued before the command is called, and the outcome is read from the
// journal or from the remembered filter.
class RemoveParmsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The filter choice outlives a single use of the command, so without this a choice made in
        // one test would carry over into the next.
        brevel::remove_parms::forget_settings();
        part = hx::part::create_part("dumb");
        hx::part::set_work_part(part);
        body_a = hx::entity::create_body(part, false, 2);
        body_b = hx::entity::create_body(part, false, 2);
        body_c = hx::entity::create_body(part, false, 2);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Joint", {body_a, body_b}});
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Lone", {body_c}});
    }
    tag_t part = NULL_TAG, body_a = NULL_TAG, body_b = NULL_TAG, body_c = NULL_TAG;
};

TEST_F(RemoveParmsTest, ABodyBringsTheBodiesItsParametersGoWith) {
    // The answer confirms the question that follows OK. The dialog stays open after a removal, so
    // Cancel is needed to end the command.
    hx::user().select({body_a}).press("OK").answer(1).press("Cancel");
    CM_remove_parms_of_objects();
    const std::vector<hx::JournalEntry> flattened = journal().named("CM__flatten_recipe_of_bodies");
    ASSERT_EQ(flattened.size(), 1u);
    EXPECT_EQ(flattened[0].fields[0], "2") << "body a and body b, not body c";
    // Body b was never selected, so its highlight shows the user that it was brought along.
    EXPECT_TRUE(journal().contains_fields("highlight", {std::to_string(body_b)}));
    EXPECT_FALSE(journal().contains_fields("highlight", {std::to_string(body_c)}));
}

TEST_F(RemoveParmsTest, TheFilterChoiceIsKeptForTheNextUse) {
    hx::user().choose("Filter", {"Body"}).press("Cancel");
    CM_remove_parms_of_objects();
    EXPECT_EQ(brevel::remove_parms::remembered_filter(), 1);
    // No filter is chosen this time, so the 1 found afterwards can only come from the first use.
    hx::user().press("Cancel");
    CM_remove_parms_of_objects();
    EXPECT_EQ(brevel::remove_parms::remembered_filter(), 1) << "only the first use starts from Any";
}

TEST_F(RemoveParmsTest, AHostExceptionWhileRemovingRollsBackWithoutSuccess) {
    // Only the next call throws. The command has to catch the exception itself, print its code,
    // undo its mark and leave out the success status.
    hx::program_next("CM__flatten_recipe_of_bodies").throws(81);
    hx::user().select({body_c}).press("OK").answer(1).press("Cancel");
    CM_remove_parms_of_objects();
    EXPECT_TRUE(journal().contains("CMERR_print_error", "81"));
    EXPECT_TRUE(journal().contains("mark.undone"));
    EXPECT_FALSE(journal().contains_fields("status", {"Parameters have been removed"}));
}

}  // namespace
