// Deleting a temporary preview body: its display and kernel body go, the
// feature dimensions with them when asked, and both tags are cleared even
// when the body is gone already.
#include "sheet_editing/ui_feat_temp_body.h"

#include <gtest/gtest.h>

#include "hxentity/entity.h"
#include "hxsteps/feat_dialogs.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class TempBodyTest : public HostTest {
protected:
    FixturePart part{"plate"};
};

TEST_F(TempBodyTest, TheBodyGoesWithItsDisplayAndTheDimensionsOnlyWhenAsked) {
    struct Case {
        bool displayed;  // the caller has the displayed body
        bool dimensions;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.displayed) + std::to_string(c.dimensions));
        journal().clear();
        const tag_t body = hx::entity::create_body(part.tag(), false, 3);
        tag_t kernel = ES_solid_ask_keldon_tag(body);
        tag_t shown = c.displayed ? body : NULL_TAG;
        UI_FEAT_delete_temp_body(&kernel, &shown, c.dimensions);
        EXPECT_EQ(hx::entity::find(body), nullptr);
        EXPECT_EQ(kernel, NULL_TAG);
        EXPECT_EQ(shown, NULL_TAG);
        EXPECT_EQ(journal().contains("DIM_FEAT_delete_all"), c.dimensions);
        EXPECT_EQ(journal().contains("UPDATE_log_entity_to_delete"), c.displayed);
        EXPECT_EQ(journal().contains("KI_delent"), !c.displayed);
    }
}

TEST_F(TempBodyTest, ABodyGoneAlreadyOnlyClearsTheTags) {
    const tag_t body = hx::entity::create_body(part.tag(), false, 3);
    tag_t kernel = ES_solid_ask_keldon_tag(body);
    tag_t shown = body;
    hx::entity::delete_body(body);
    journal().clear();
    UI_FEAT_delete_temp_body(&kernel, &shown, false);
    EXPECT_EQ(kernel, NULL_TAG);
    EXPECT_EQ(shown, NULL_TAG);
    EXPECT_FALSE(journal().contains("UPDATE_log_entity_to_delete"));
    EXPECT_FALSE(journal().contains("KI_delent"));
}

}  // namespace
