// The Hollow dialog as the user drives it: the filter "All in Body" brings
// every face of the body into the offset step with a line each, and one
// release takes them all away; a Type change keeps the thickness texts and
// empties the list; an engine without items builds nothing; a second body in
// Body mode clears the first's offset faces; an unchanged edit leaves the
// feature alone.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/hollow_ui.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/hollow.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

class HollowDialogTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("shell");
        hx::part::set_work_part(part);
        body = solid(4);
    }
    tag_t solid(int faces) {
        const tag_t made = hx::entity::create_body(part, false, faces);
        hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {made}});
        return made;
    }
    tag_t face(tag_t of, int i) const { return hx::entity::find(of)->faces[static_cast<std::size_t>(i)]; }
    // The host starts the command with its component, holding the feature when editing.
    static int run_hollow(Norvik::FEATURE_RECORD* feature = nullptr) {
        UICOMP_hollow_s component;
        component.feature = feature;
        return UI_HOLLOW_create_menu(&component);
    }
    static std::vector<std::string> list_rows() { return hx::dialog::current().at(13).entries; }
    // The steps item carries the title; it shows the active step's objects.
    static std::vector<tag_t> step_objects() { return hx::dialog::current().item("Hollow").objects; }
    tag_t part = NULL_TAG, body = NULL_TAG;
};

TEST_F(HollowDialogTest, AllInBodyBringsEveryFaceWithALineAndOneReleaseTakesThemAway) {
    std::vector<std::string> rows_after_pick, rows_after_release;
    hx::user()
        .select({face(body, 0)})
        .set("Hollow", "1")
        .set("Alternate Thickness", "0.7")
        .set(9, "2")  // "Filter": "All in Body" (the engine has a filter menu of its own)
        .select({face(body, 1)})
        .inspect([&] { rows_after_pick = list_rows(); })
        .deselect({face(body, 2)})
        .inspect([&] { rows_after_release = list_rows(); })
        .press("Cancel");
    EXPECT_EQ(run_hollow(), -3);
    // Every face of the body but the pierced one, which the offset step may not take.
    ASSERT_EQ(rows_after_pick.size(), 3u);
    for (const std::string& row : rows_after_pick) EXPECT_EQ(row.substr(15), "  0.7");
    EXPECT_TRUE(rows_after_release.empty());
}

TEST_F(HollowDialogTest, ATypeChangeKeepsTheThicknessTextsAndEmptiesTheList) {
    std::vector<std::string> rows_before, rows_after;
    std::string thickness_after;
    hx::user()
        .select({face(body, 0)})
        .set("Default Thickness", "3")
        .set("Hollow", "1")
        .select({face(body, 1)})
        .inspect([&] { rows_before = list_rows(); })
        .set("Type", "1")
        .inspect([&] {
            rows_after = list_rows();
            thickness_after = hx::dialog::current().item("Default Thickness").value;
        })
        .press("Cancel");
    EXPECT_EQ(run_hollow(), -3);
    EXPECT_EQ(rows_before.size(), 1u);
    EXPECT_TRUE(rows_after.empty());
    EXPECT_EQ(thickness_after, "3");
}

TEST_F(HollowDialogTest, ASecondBodyClearsTheFirstBodysOffsetFaces) {
    const tag_t other = solid(3);
    std::vector<tag_t> offset_before, offset_after;
    hx::user()
        .set("Type", "2")
        .select({body})
        .select({face(body, 1)})
        .inspect([&] { offset_before = step_objects(); })
        .set("Hollow", "0")
        .select({other})
        .inspect([&] { offset_after = step_objects(); })
        .press("Cancel");
    EXPECT_EQ(run_hollow(), -3);
    EXPECT_THAT(offset_before, ::testing::ElementsAre(face(body, 1)));
    EXPECT_TRUE(offset_after.empty());
}

// A Body hollow deletes no face: its Apply leaves "Show Deleted Faces"
// insensitive; a Face hollow deletes the pierced face and keeps it offered.
TEST_F(HollowDialogTest, ShowDeletedFacesFollowsWhatTheLastHollowDeleted) {
    std::vector<bool> after_body, after_face;
    hx::user()
        .set("Type", "2")
        .select({body})
        .press("Apply")
        .inspect([&] { after_body = hx::dialog::current().apply_entries_sensitive; })
        .press("Cancel");
    run_hollow();
    const tag_t second = solid(3);
    hx::user()
        .set("Type", "0")
        .select({face(second, 0)})
        .press("Apply")
        .inspect([&] { after_face = hx::dialog::current().apply_entries_sensitive; })
        .press("Cancel");
    run_hollow();
    EXPECT_THAT(after_body, ::testing::ElementsAre(false));
    EXPECT_THAT(after_face, ::testing::ElementsAre(true));
}

TEST_F(HollowDialogTest, OkMakesTheHollowAndAnUnchangedEditLeavesItAlone) {
    hx::user().select({face(body, 0)}).set("Default Thickness", "2").press("OK");
    ASSERT_EQ(run_hollow(), -2);
    Norvik::FEATURE_RECORD* hollow = CM_part_get_current_feature(part);
    ASSERT_EQ(FREC_ask_parms_of_frec(hollow)->ClassId(), Norvik::HOLLOW_PARMSClassId);

    hx::journal().clear();
    hx::user().press("OK");
    run_hollow(hollow);
    EXPECT_TRUE(hx::journal().named("HOLLOW_edit_frec").empty());
    EXPECT_TRUE(hx::journal().named("HOLLOW_create_frec").empty());
}

// The engine shows its own items whatever the build answers: Cancel still
// ends the run, and nothing was written through a missing item array.
TEST_F(HollowDialogTest, AnEngineWithoutItemsBuildsNothingAndCancelMakesNothing) {
    hx::program_next("UI_STEPS_ask_items").returns(UI_STEPS_ERR_BAD_DATA);
    hx::user().press("Cancel");
    run_hollow();
    EXPECT_EQ(hx::journal().named("HOLLOW_create_frec").size(), 0u);
    EXPECT_EQ(FREC_ask_parms_of_frec(CM_part_get_current_feature(part))->ClassId(), Norvik::BLOCK_PARMSClassId);
}

}  // namespace
