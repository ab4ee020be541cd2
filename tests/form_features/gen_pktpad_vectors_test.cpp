// General pocket and pad: the vector sub-dialog keeps the earlier vector
// when left, a cancelled taper law leaves the taper constant, By Outline
// asks one law per outline curve with Back to the previous one, and the
// law dialogs offer the law types each is meant to.
#include <gmock/gmock.h>

#include <vector>

#include "form_features/gen_pktpad_fixture.h"
#include "form_features/gen_pktpad_ui.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/skin_profile.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class GenPktpadVectorsTest : public GenPktpadFixture {
protected:
    static int laws() {
        const GEN_PKTPAD_data_s* r = running().record;
        return r->outline_laws ? static_cast<int>(SM_length(r->outline_laws) / sizeof(MODL_law_t_data*)) : 0;
    }
};

TEST_F(GenPktpadVectorsTest, ALeftVectorDialogKeepsTheEarlierVector) {
    const struct {
        double before[3];
        int answer;  // 0: the user gives (0, 1, 0)
        int result, defined;
        double after[3];
    } cases[] = {
        {{0, 0, 0}, 0, UI_STEPS_OK, 1, {0, 1, 0}},
        {{1, 0, 0}, 2, UI_STEPS_BACK, 7, {1, 0, 0}},  // Cancel: the earlier vector and flag stay
        {{0, 0, 0}, 1, UI_STEPS_BACK, 0, {0, 0, 0}},  // Back without a vector: none defined
    };
    for (const auto& c : cases) {
        if (c.answer == 0)
            hx::user().vector(0, 1, 0);
        else
            hx::user().answer(c.answer);
        double vector[3] = {c.before[0], c.before[1], c.before[2]};
        int defined = 7;
        EXPECT_EQ(GEN_PKTPAD_ask_vector("Translation Vector", &defined, vector), c.result);
        EXPECT_EQ(defined, c.defined);
        EXPECT_THAT(vector, ::testing::ElementsAreArray(c.after));
    }
}

TEST_F(GenPktpadVectorsTest, ACancelledTaperLawLeavesTheTaperConstant) {
    hx::user()
        .set(0, "1")
        .choose(GEN_PKTPAD_ITEM_TAPER_TYPE, {"Law Controlled"})
        .answer(2)
        .inspect([&] {
            EXPECT_EQ(running().record->taper_type, 0);
            EXPECT_EQ(running().record->taper_law, nullptr);
            // The taper's law dialog leaves out the second and third law types.
            EXPECT_TRUE(journal().contains_fields("law.types", {"ALLOW NOOP NOOP ALLOW ALLOW ALLOW ALLOW"}));
        })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_PAD), 2);
}

TEST_F(GenPktpadVectorsTest, ByOutlineAsksALawPerCurveWithBackToThePreviousOne) {
    const tag_t c1 = line(0, 0, 1, 0), c2 = line(1, 0, 1, 1), c3 = line(1, 1, 0, 0);
    hx::user()
        .set(0, "3")
        .select({c1, c2, c3})
        .set(0, "1")
        .choose(GEN_PKTPAD_ITEM_TAPER_TYPE, {"By Outline"})
        .type({"1", "2"})  // the first curve's law
        .answer(1)         // Back on the second: the first again
        .type({"3", "4"})
        .type({"5", "6"})  // the second
        .answer(2)         // Cancel on the third
        .inspect([&] {
            ASSERT_EQ(laws(), 2);
            const GEN_PKTPAD_data_s* r = running().record;
            EXPECT_EQ(r->taper_type, 2);
            EXPECT_DOUBLE_EQ(r->outline_laws[0]->values[0], 3.0);
            EXPECT_DOUBLE_EQ(r->outline_laws[1]->values[0], 5.0);
            // A per-curve law dialog offers every law type.
            EXPECT_TRUE(journal().contains_fields("law.types", {"all"}));
            EXPECT_FALSE(journal().contains("law.types", "NOOP"));
        })
        .set(0, "3")
        .deselect({c2})
        .set(0, "1")
        .choose(GEN_PKTPAD_ITEM_TAPER_TYPE, {"By Outline"})
        .answer(3)  // the first curve's law, kept
        .answer(2)  // Cancel on the third
        .inspect([&] {
            // The removed curve's law went; the first curve's stayed.
            ASSERT_EQ(laws(), 1);
            EXPECT_DOUBLE_EQ(running().record->outline_laws[0]->values[0], 3.0);
        })
        .press("Cancel");
    EXPECT_EQ(create(GEN_PKTPAD_PAD), 2);
}

}  // namespace
