// The section element of the variational-sweep dialog: what destroying it
// deletes.
#include <gtest/gtest.h>

#include <string>

#include "form_features/vsweep_ui_classes.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

using Norvik::VSWEEP_ui_section;

class VsweepSectionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("vsweep");
        hx::part::set_work_part(part);
    }

    tag_t part = NULL_TAG;
};

// A curve that could not be copied is a 0 entry among the copies: it is
// passed over, the others go.
TEST_F(VsweepSectionTest, DestroyDeletesEveryCurveCopyAndSkipsMissingOnes) {
    const tag_t first = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    const tag_t second = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    const tag_t kept = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    auto* section = Norvik::OM::ObjectFactory::CreateObject(Norvik::VSWEEP_ui_sectionClassId, 1, nullptr);
    const tag_t copies[] = {first, NULL_TAG, second};
    ASSERT_EQ(OM_replace_tag_elems(section, VSWEEP_ui_section::curvesAttId, 3, copies), 0);

    OM_delete_object(section);

    EXPECT_FALSE(RM_ask_alive_state(first));
    EXPECT_FALSE(RM_ask_alive_state(second));
    EXPECT_TRUE(RM_ask_alive_state(kept));
    EXPECT_FALSE(journal().contains_fields("UPDATE_log_entity_to_delete", {"0"}));
    EXPECT_TRUE(journal().has_subsequence({"UPDATE_log_entity_to_delete", "UPDATE_log_entity_to_delete",
                                           "UPDATE_do_delete_no_update"}));
}

}  // namespace
