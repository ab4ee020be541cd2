// The Untrim/Unsew edit dialog as the user drives it: an untrim feature
// never shows "Unsew All Faces"; OK follows whether faces are selected;
// OK writes the selected faces as the collector's rules, the switch as the
// feature's mode, and queues the feature; Cancel after switching leaves the
// mode as it was.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/untrim_ui.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "frame/feature_launch_ui.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/untrim.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Holds a part with one sheet of three faces. feature() covers faces 0 and 1 only, which leaves
// face 2 free as one to add.
class UntrimDialogTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("sheets");
        hx::part::set_work_part(part);
        sheet = hx::entity::create_body(part, true, 3);
        faces = hx::entity::find(sheet)->faces;
    }
    // An untrim feature of `mode` on the sheet's first two faces, made after them.
    tag_t feature(int mode) {
        const tag_t made = hx::feature::create_feature(part, {Norvik::UNTRIM_parmsClassId, "Untrim", {sheet}});
        std::vector<SC_rule_s> rules(2);
        for (int i = 0; i < 2; ++i) rules[i] = SC_rule_s{SC_RULE_FACES, faces[i], NULL_TAG, 0, 0.0, 0, nullptr};
        SC_collector* c = SC_collectorFactory::from_rules(part, 2, rules.data());
        hx::untrim::set(made, {OM_ask_object_tag(c), mode});
        return made;
    }
    int mode_of(tag_t f) const { return hx::untrim::of(f).mode; }
    // The member list comes back as memory the caller has to release, so it is copied into the
    // vector and then given to SM_free.
    std::vector<tag_t> collected(tag_t f) const {
        int n = 0;
        tag_t* members = nullptr;
        SC_collector_ask_members(hx::untrim::of(f).collector, &n, &members);
        std::vector<tag_t> out(members, members + n);
        SM_free(members);
        return out;
    }
    // The call's own return value is checked here, so tests compare the exit code alone: -2 after
    // OK, -3 after Cancel. EXPECT is used because a fatal ASSERT cannot stand in a function that
    // returns a value.
    int edit(tag_t f) {
        int exit_code = 0;
        EXPECT_EQ(UNTRIM_UI_edit_dialog(hx::feature::record(f), &exit_code), 0);
        return exit_code;
    }
    tag_t part = NULL_TAG, sheet = NULL_TAG;
    std::vector<tag_t> faces;
};

TEST_F(UntrimDialogTest, TheSwitchShowsOnlyForUnsewFeaturesWithTheirMode) {
    struct Case {
        int mode;
        bool visible;
        const char* value;
        const char* cue;
    } cases[] = {
        {UNTRIM_MODE_UNTRIM, false, "0", "Select faces to untrim."},
        {UNTRIM_MODE_UNSEW_SELECTED, true, "0", "Select faces to unsew."},
        {UNTRIM_MODE_UNSEW_ALL, true, "1", "Select faces to unsew."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const tag_t f = feature(c.mode);
        hx::dialog::ItemView shown;
        std::vector<tag_t> held;
        // The views are copied while the dialog is up, because edit() returns only after Cancel
        // has ended it.
        hx::user()
            .inspect([&] {
                shown = hx::dialog::current().item("Unsew All Faces");
                held = hx::dialog::current().at(0).objects;
            })
            .press("Cancel");
        journal().clear();
        EXPECT_EQ(edit(f), -3);
        EXPECT_EQ(shown.visible, c.visible);
        // The value matters only where the switch is shown; the "0" in the untrim case is not
        // compared.
        if (c.visible) { EXPECT_EQ(shown.value, c.value); }
        EXPECT_THAT(held, testing::UnorderedElementsAre(faces[0], faces[1]));
        EXPECT_TRUE(journal().contains("mtPromptArea", c.cue));
    }
}

TEST_F(UntrimDialogTest, OkFollowsTheSelectionAndCancelKeepsTheMode) {
    const tag_t f = feature(UNTRIM_MODE_UNSEW_SELECTED);
    // Both start at the opposite of what is expected, so an inspect that was not played shows up
    // as a failure.
    bool ok_after_release = true, ok_after_pick = false;
    hx::user()
        .deselect({faces[0], faces[1]})
        .inspect([&] { ok_after_release = hx::dialog::current().ok_sensitive; })
        .select({faces[0]})
        .inspect([&] { ok_after_pick = hx::dialog::current().ok_sensitive; })
        .set("Unsew All Faces", "1")
        .press("Cancel");
    journal().clear();
    EXPECT_EQ(edit(f), -3);
    EXPECT_FALSE(ok_after_release);
    EXPECT_TRUE(ok_after_pick);
    EXPECT_EQ(mode_of(f), UNTRIM_MODE_UNSEW_SELECTED);
    // Releasing both faces and picking one again took place only in the dialog: after Cancel the
    // feature still has its two faces and is not queued for update.
    EXPECT_THAT(collected(f), testing::UnorderedElementsAre(faces[0], faces[1]));
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));
}

TEST_F(UntrimDialogTest, OkWritesTheFacesAndTheSwitchAndQueuesTheFeature) {
    const tag_t f = feature(UNTRIM_MODE_UNSEW_SELECTED);
    // Made after the feature, so the dialog has to refuse its face.
    const tag_t newer = hx::entity::create_body(part, true, 1);
    // The collector starts with faces 0 and 1; dropping 0 and adding 2 leaves 1 and 2.
    hx::user()
        .deselect({faces[0]})
        .select({faces[2]})
        .refused_pick(hx::entity::find(newer)->faces[0])
        .set("Unsew All Faces", "1")
        .press("OK");
    journal().clear();
    EXPECT_EQ(edit(f), -2);
    EXPECT_EQ(mode_of(f), UNTRIM_MODE_UNSEW_ALL);
    EXPECT_THAT(collected(f), testing::UnorderedElementsAre(faces[1], faces[2]));
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update"));
}

TEST_F(UntrimDialogTest, TheEarlierReleaseRegistersTheDialogAsTheEdit) {
    UNTRIM_ui_init_method();
    EXPECT_TRUE(FMA_can_be_edited(Norvik::UNTRIM_parmsClassId));
    const tag_t f = feature(UNTRIM_MODE_UNTRIM);
    hx::user().press("Cancel");
    int result = 0;
    // Goes through the general edit entry. The -3 of the scripted Cancel shows that the registered
    // dialog was reached, and the absence of UIFW_edit_command that the edit did not go through
    // that command.
    FMI_invoke_do_edit_dialog(hx::feature::record(f), &result);
    EXPECT_EQ(result, -3);
    EXPECT_FALSE(journal().contains("UIFW_edit_command"));
}

}  // namespace
