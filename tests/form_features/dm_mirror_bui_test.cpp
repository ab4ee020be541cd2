// Mirror Feature: what an edit offers and lets the user pick, how the menu
// entry turns the engine's answers into its own, and an edit that replaces
// the mirrored features and the plane.
#include "form_features/dm_mirror_bui.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/dm_mirror.h"
#include "hxmodel/feature_kinds.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// Mirrors are built directly through the engine, then opened in the menu entry with a scripted
// user whose actions are queued beforehand. The creation order of features matters, since an edit
// offers only what came before the mirror. Results are read back from the engine as tags, so the
// checks do not rely on what the dialog displays.
constexpr int kStepsItem = 0, kPartList = 13;

class MirrorFeatureTest : public HostTest {
protected:
    // The part must stay declared before the body, because members are initialised in this order
    // and the body is made in the part.
    FixturePart part{"bracket"};
    tag_t body = part.solid(2);

    tag_t feature(const std::string& name, Norvik::OM::ClassId class_id = Norvik::BLOCK_PARMSClassId) {
        return part.feature(class_id, name, {body});
    }
    static Norvik::FEATURE_RECORD* frec(tag_t t) { return FREC_ask_frec_of_tag(t); }
    static Norvik::FEATURE_RECORD* mirror_of(std::vector<tag_t> features) {
        std::vector<Norvik::FEATURE_RECORD*> frecs;
        for (tag_t f : features) frecs.push_back(frec(f));
        return DM_create_mirror_pattern(frecs.data(), static_cast<int>(frecs.size()), NULL_TAG, 0);
    }
    static std::vector<tag_t> inputs_of(Norvik::FEATURE_RECORD* mirror) {
        int n = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        DM_ask_user_input_frec(mirror, &n, &frecs);
        std::vector<tag_t> tags;
        for (int i = 0; i < n; ++i) tags.push_back(frecs[i]->Tag());
        // The tags are copied out first because the array belongs to the caller and is freed
        // below; the records themselves are not freed.
        SM_free(frecs);
        return tags;
    }
};

TEST_F(MirrorFeatureTest, AnEditOffersNeitherTheMirrorNorLaterFeaturesNorSheetMetalKinds) {
    const tag_t block = feature("BLOCK");
    // The three sheet metal features are made before the mirror, so only their kind can keep them
    // off the list, not their position.
    feature("BEND", Norvik::SMBEND_parmsClassId);
    feature("FLANGE", Norvik::INSTFLNG_parmsClassId);
    feature("PUNCH", Norvik::SMPUNCH_old_parmsClassId);
    Norvik::FEATURE_RECORD* mirror = mirror_of({block});
    part.feature(Norvik::DM_mirror_patternClassId, "OTHER_MIRROR", {body});  // a copy made later
    const tag_t later = feature("LATER");

    EXPECT_THAT(brevel::form_features::mirror_candidates(mirror), ElementsAre(frec(block)));
    hx::user().inspect([] { EXPECT_THAT(hx::dialog::current().at(kPartList).entries, ElementsAre("BLOCK(1)")); });
    // Picking the later feature must be refused in the graphics too, not just be missing from the
    // list.
    hx::user().refused_pick(later).press("Cancel");
    int response = 0;
    DM_mirror_pattern_menu(mirror, &response);
    EXPECT_EQ(response, 2);  // an edit's Cancel (-3) reports 2
    EXPECT_THAT(inputs_of(mirror), ElementsAre(block));
}

TEST_F(MirrorFeatureTest, TheMenuEntryRunsAgainOnMinusFiveAndAnswersTheOldCodes) {
    feature("BLOCK");
    const struct {
        const char* button;
        int response;
    } cases[] = {{"Cancel", 2}, {"Back", 1}};
    for (const auto& c : cases) {
        // The first run is answered with -5 and never reaches the user, so one button press per
        // case is enough: it is used by the second run.
        hx::program_next("UI_STEPS_run_application").returns(-5);
        hx::user().press(c.button);
        // The journal keeps growing over both cases, so each compares with its own starting count:
        // the run answered -5 plus the repeated one make 2.
        const std::size_t runs_before = hx::journal().count("UI_STEPS_run_application");
        int response = 0;
        DM_mirror_create_menu(&response);
        EXPECT_EQ(response, c.response) << c.button;
        EXPECT_EQ(hx::journal().count("UI_STEPS_run_application") - runs_before, 2u) << c.button;
    }
}

TEST_F(MirrorFeatureTest, AnEditReplacesTheFeaturesAndThePlane) {
    const tag_t block = feature("BLOCK");
    const tag_t blend = feature("BLEND");
    Norvik::FEATURE_RECORD* mirror = mirror_of({block});
    const tag_t face = hx::entity::find(body)->faces.at(0);
    // The double click adds BLEND to the block already chosen, and the step is switched before the
    // face is picked so that the face is taken for the plane.
    hx::user().double_click(kPartList, "BLEND(2)").set(kStepsItem, "1").select({face}).press("OK");
    int response = 0;
    DM_mirror_pattern_menu(mirror, &response);
    // OK comes back as -2, unlike an edit's Cancel, which is turned into 2.
    EXPECT_EQ(response, -2);
    EXPECT_THAT(inputs_of(mirror), ElementsAre(block, blend));
    EXPECT_NE(DM_mirror_ask_plane_fref(mirror), NULL_TAG);
}

}  // namespace
