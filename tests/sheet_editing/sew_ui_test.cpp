// Edit Sew: consumed tool sheets shown as display copies and mapped back,
// the add and remove lists an edit writes, the refusals of the steps, the
// locked faces of an active solid sew, the face areas, and the earlier
// release's edit hook against the current release's host command.
#include <gmock/gmock.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "brevel_release.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/sew_feature.h"
#include "hxmodelgeom/mass_props.h"
#include "sheet_editing/sew_ui.h"
#include "sheet_editing/sheet_edit_hooks.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using brevel::sheet_editing::sew_edit;

// Index of the item that holds the selection steps: "0" is the target step and "1" the tool step,
// and for a solid sew "3" is the step of the tool faces.
constexpr int kStepsItem = 0;
// The item whose label shows the summed area of the selected target faces.
constexpr int kTargetAreaItem = 17;

// Common base of the sheet and the solid sew tests. The derived fixtures build the bodies and the
// feature; the tests then queue user actions and call sew_edit, which answers -2 after OK and -3
// after Cancel.
class SewTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("sew");
    }

    // A body with a feature of its own, so that it has a body reference.
    tag_t featured(tag_t body) {
        part->feature(Norvik::BREP_PARMSClassId, "BODY", {body});
        return body;
    }
    static tag_t bref(tag_t body) { return BREF_ask_bref_of_eidbody(body); }
    // Looked up anew on each call, because make_sew() replaces the feature and a record kept from
    // before would belong to the deleted one.
    Norvik::FEATURE_RECORD* frec() { return hx::feature::record(feature); }

    std::size_t refusals_of(tag_t object) {
        std::size_t n = 0;
        for (const auto& e : journal().named("select.refused"))
            n += e.has_leading_fields({std::to_string(object)}) ? 1 : 0;
        return n;
    }

    std::optional<FixturePart> part;
    tag_t feature = NULL_TAG;
};

// A sheet sew of a target sheet with two tools; the first tool was consumed.
class SheetSewTest : public SewTest {
protected:
    // The consumed tool is put to sleep after the sew is made from it. The dialog therefore has
    // one tool it can show directly and one for which it needs a display copy.
    void SetUp() override {
        SewTest::SetUp();
        target = featured(part->sheet(1));
        consumed = featured(part->sheet(1));
        tool = featured(part->sheet(1));
        make_sew();
        ASSERT_EQ(RM_set_sleep_state(consumed, true), 0);
    }

    // The sew feature, made (again) at the end of the part: bodies made
    // before are older than it.
    void make_sew() {
        // On the first call the tag is still null and there is nothing to delete. Later calls must
        // delete the old sew, or two of them would use the same bodies.
        if (feature != NULL_TAG) {
            ASSERT_TRUE(hx::feature::delete_feature(feature));
        }
        feature = part->feature(Norvik::SEW_PARMSClassId, "SEW", {target});
        // The stored data starts out fresh, so the add and remove lists are empty and a test sees
        // just what its own edit writes.
        hx::sew::Stored s;
        s.target_bref = bref(target);
        s.tool_brefs = {bref(consumed), bref(tool)};
        ASSERT_TRUE(hx::sew::set_feature(feature, s));
    }

    const hx::sew::Stored& stored() { return *hx::sew::stored_of(feature); }

    // The display copy the running dialog shows for the consumed tool.
    tag_t shown_copy() {
        // Finds the copy as the first object of the current step that is not the awake tool. This
        // works while the dialog is running and its tool step is active; a step holding no copy
        // gives a null tag.
        const hx::dialog::DialogView dialog = hx::dialog::current();
        for (tag_t shown : dialog.at(kStepsItem).objects)
            if (shown != tool) return shown;
        return NULL_TAG;
    }

    // The user's actions on the display copy, scripted once the dialog
    // shows it (each edit makes its copy anew).
    void on_copy(std::function<void(tag_t)> actions) {
        // The tag of the copy is unknown until the dialog is open, so the actions cannot be queued
        // beforehand. They run inside the inspect callback and add their own steps to the script
        // there. The function is captured by value because it is called after on_copy() has
        // returned.
        hx::user().inspect([this, actions] { actions(shown_copy()); });
    }

    tag_t target = NULL_TAG, consumed = NULL_TAG, tool = NULL_TAG;
};

TEST_F(SheetSewTest, AConsumedToolIsShownAsADisplayCopyThatCancelTakesBack) {
    std::vector<tag_t> shown;
    hx::user().inspect([&] { shown = hx::dialog::current().at(kStepsItem).objects; }).press("Cancel");
    EXPECT_EQ(sew_edit(frec()), -3);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_THAT(shown, ::testing::Contains(tool));
    EXPECT_THAT(shown, ::testing::Not(::testing::Contains(consumed)));
    for (tag_t body : shown)
        if (body != tool) {
            EXPECT_FALSE(RM_ask_alive_state(body)) << "Cancel takes the display copy back";
        }
    EXPECT_EQ(stored().tool_brefs.size(), 2u);
}

TEST_F(SheetSewTest, ReleasingTheCopyRemovesItsSourceBodyAndPickingItAgainKeepsIt) {
    // Kept outside the callback, because the check that the copy was logged for deletion comes
    // after the dialog has ended.
    tag_t copy = NULL_TAG;
    on_copy([&](tag_t shown) {
        copy = shown;
        hx::user().deselect({shown}).press("OK");
    });
    EXPECT_EQ(sew_edit(frec()), -2);
    // The remove list holds the reference of the consumed body and not that of the copy the user
    // released, which shows that the dialog maps the copy back to its source.
    EXPECT_THAT(stored().remove_brefs, ::testing::ElementsAre(bref(consumed)));
    EXPECT_TRUE(stored().add_brefs.empty());
    EXPECT_TRUE(journal().contains("UPDATE_log_entity_to_delete", std::to_string(copy)));
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update", std::to_string(feature)));

    // The removed body's copy is shown in the graphics window, not in the step.
    journal().clear();
    // on_copy() cannot serve here, as the removed body is absent from the tool step. The copy is
    // found through its one display regeneration instead, whose first field is the tag; that is
    // why the journal was cleared before this edit.
    hx::user().inspect([this] {
        const auto made = journal().named("DSS_REGEN_regen_object");
        ASSERT_EQ(made.size(), 1u);
        hx::user().select({static_cast<tag_t>(std::stoul(made.back().fields.at(0)))}).press("OK");
    });
    EXPECT_EQ(sew_edit(frec()), -2);
    EXPECT_TRUE(stored().remove_brefs.empty()) << "the removed body came back";
    EXPECT_TRUE(stored().add_brefs.empty()) << "it was a tool before";
}

// OK is refused with an error and the dialog stays open, so the script needs a Cancel to end it.
// The feature must be left untouched: no removals stored and no update logged.
TEST_F(SheetSewTest, RemovingEveryToolWithoutAddingOneFails) {
    on_copy([&](tag_t shown) { hx::user().deselect({shown, tool}).press("OK").press("Cancel"); });
    EXPECT_EQ(sew_edit(frec()), -3);
    EXPECT_TRUE(journal().contains("CMERR_print_error", "670369"));
    EXPECT_TRUE(stored().remove_brefs.empty());
    EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), 0u);
}

// The same two removals as in the test above are accepted once another sheet is added, since the
// sew then still has a tool.
TEST_F(SheetSewTest, ASheetAddedBesideTheRemovalsIsKept) {
    const tag_t added = featured(part->sheet(1));
    make_sew();  // the added sheet is older than the sew
    on_copy([&](tag_t shown) { hx::user().deselect({shown, tool}).select({added}).press("OK"); });
    EXPECT_EQ(sew_edit(frec()), -2);
    EXPECT_THAT(stored().add_brefs, ::testing::ElementsAre(bref(added)));
    EXPECT_THAT(stored().remove_brefs, ::testing::UnorderedElementsAre(bref(consumed), bref(tool)));
}

TEST_F(SheetSewTest, StepsRefuseToolsAsTargetAndBodiesYoungerThanTheSew) {
    const tag_t younger = featured(part->sheet(1));
    // The dialog opens on the tool step, so the first pick is judged as a tool and the pick after
    // the switch to "0" as a target. Each is refused with a message of its own.
    hx::user()
        .select({younger})
        .set(kStepsItem, "0")
        .select({tool})
        .press("Cancel");
    EXPECT_EQ(sew_edit(frec()), -3);
    EXPECT_EQ(refusals_of(younger), 1u);
    EXPECT_TRUE(journal().contains_fields("status", {"This body was created after the sew feature"}));
    EXPECT_EQ(refusals_of(tool), 1u);
    EXPECT_TRUE(journal().contains_fields("status", {"This body is one of the tool bodies of the editing feature"}));
}

TEST_F(SheetSewTest, ANewTargetReplacesTheOldOne) {
    const tag_t other = featured(part->sheet(1));
    make_sew();  // the new target is older than the sew
    // The old target is released before the new one is picked, and the stored target reference
    // must follow the change.
    hx::user().set(kStepsItem, "0").deselect({target}).select({other}).press("OK");
    EXPECT_EQ(sew_edit(frec()), -2);
    EXPECT_EQ(stored().target_bref, bref(other));
}

// A solid sew of a target solid and a tool solid along chosen faces.
class SolidSewTest : public SewTest {
protected:
    // The stored faces are 0 and 1 of the target and 0 of the tool. The area and search tests
    // count from these, so their expected numbers depend on them.
    void SetUp() override {
        SewTest::SetUp();
        target = featured(part->solid(3));
        tool = featured(part->solid(3));
        feature = part->feature(Norvik::SEW_SOLID_PARMSClassId, "SEW", {target});
        hx::sew::Stored s;
        s.target_bref = bref(target);
        s.tool_brefs = {bref(tool)};
        s.target_faces = {face(target, 0), face(target, 1)};
        s.tool_faces = {face(tool, 0)};
        ASSERT_TRUE(hx::sew::set_feature(feature, s));
    }
    tag_t face(tag_t body, int i) { return hx::entity::find(body)->faces.at(static_cast<std::size_t>(i)); }
    const hx::sew::Stored& stored() { return *hx::sew::stored_of(feature); }
    tag_t target = NULL_TAG, tool = NULL_TAG;
};

// The feature is not suppressed here, and so its steps and the search button are locked while the
// tolerance can still be changed. The other solid tests suppress the feature first to be able to
// edit faces.
TEST_F(SolidSewTest, AnActiveSolidSewOffersNoStepOnlyTheTolerance) {
    std::vector<bool> steps;
    bool search_sensitive = true;
    hx::user()
        .inspect([&] {
            steps = hx::dialog::current().at(kStepsItem).entry_sensitive;
            search_sensitive = hx::dialog::current().item("Search common faces").sensitive;
        })
        .set("Sew Tolerance", "-0.5")
        .press("OK");
    EXPECT_EQ(sew_edit(frec()), -2);
    EXPECT_THAT(steps, ::testing::Each(false));
    EXPECT_FALSE(search_sensitive);
    EXPECT_DOUBLE_EQ(stored().tolerance, 0.5) << "the tolerance is made positive";
    EXPECT_EQ(stored().target_faces.size(), 2u);
}

TEST_F(SolidSewTest, AnAreaBelowTheZeroToleranceIsShownAsZero) {
    ASSERT_TRUE(hx::feature::set_suppressed(feature, true));
    // With these areas the label opens at 0.3 + 0.6 = 0.9. They are chosen for their rounding:
    // taking them off again in the same order ends slightly below zero, which would print as a
    // zero with a minus sign.
    hx::mass::set_face_area(face(target, 0), 0.3);
    hx::mass::set_face_area(face(target, 1), 0.6);
    std::string opened, emptied, repicked;
    hx::user()
        .inspect([&] { opened = hx::dialog::current().at(kTargetAreaItem).label; })
        .deselect({face(target, 0)})
        .deselect({face(target, 1)})
        .inspect([&] { emptied = hx::dialog::current().at(kTargetAreaItem).label; })
        .select({face(target, 0)})
        .inspect([&] { repicked = hx::dialog::current().at(kTargetAreaItem).label; })
        .press("Cancel");
    EXPECT_EQ(sew_edit(frec()), -3);
    EXPECT_EQ(opened, "0.900000000");
    // 0.3 + 0.6 - 0.3 - 0.6 leaves -1.1e-16 behind.
    EXPECT_EQ(emptied, "0.000000000");
    // The sum starts again from zero after both faces were released, so picking the first one
    // shows its 0.3 and no remainder of the earlier picks.
    EXPECT_EQ(repicked, "0.300000000") << "one pick counts its area once";
}

TEST_F(SolidSewTest, SearchAddsTheCommonFacesAndOkNeedsFacesOnBothSides) {
    ASSERT_TRUE(hx::feature::set_suppressed(feature, true));
    // The common faces overlap the stored ones on purpose. Target faces 0 and 1 joined with 1 and
    // 2 make three, and tool face 0 joined with 0 and 1 makes two, so a face held already must not
    // be added twice.
    hx::sew::set_common_faces(target, tool, {face(target, 1), face(target, 2)}, {face(tool, 0), face(tool, 1)});
    std::vector<tag_t> tool_faces;
    hx::user()
        .set(kStepsItem, "3")
        .press("Search common faces")
        .inspect([&] { tool_faces = hx::dialog::current().at(kStepsItem).objects; })
        .press("OK");
    EXPECT_EQ(sew_edit(frec()), -2);
    EXPECT_THAT(tool_faces, ::testing::UnorderedElementsAre(face(tool, 0), face(tool, 1)));
    EXPECT_EQ(stored().target_faces.size(), 3u);
    EXPECT_EQ(stored().tool_faces.size(), 2u);

    // The second edit starts from the two tool faces stored by the first. With both released OK is
    // refused, and after Cancel the feature keeps them.
    hx::user().set(kStepsItem, "3").deselect({face(tool, 0), face(tool, 1)}).press("OK").press("Cancel");
    EXPECT_EQ(sew_edit(frec()), -3);
    EXPECT_TRUE(journal().contains("CMERR_print_error", "670432"));
    EXPECT_EQ(stored().tool_faces.size(), 2u);
}

#ifdef BREVEL_EARLIER_RELEASE
TEST_F(SheetSewTest, TheEditHookOpensTheDialog) {
    // Sets the hook that the invocation below goes through. The hook returns 0 itself and hands
    // the dialog's -3 on in the status.
    SEW_init_ui_method();
    hx::user().press("Cancel");
    int status = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(frec(), &status), 0);
    EXPECT_EQ(status, -3);
    EXPECT_EQ(hx::dialog::last_closed().title, "Sew");
}

// Back from the host's delete confirmation takes the edit back and shows
// the dialog again; Cancel there keeps the feature as it was.
TEST_F(SheetSewTest, BackFromTheDeleteConfirmationRunsTheDialogAgain) {
    // The answer applies to the next confirmation alone. OK leads to it, Back opens the dialog a
    // second time, and the queued Cancel ends that second run; hence two runs and no stored
    // removal.
    hx::program_next("DELETE_CM_confirm_delete").returns(-4);
    hx::user().set(kStepsItem, "1").deselect({tool}).press("OK").press("Cancel");
    EXPECT_EQ(sew_edit(frec()), -3);
    EXPECT_EQ(journal().count("UI_STEPS_run_application"), 2u);
    EXPECT_TRUE(stored().remove_brefs.empty());
}
#else
// In this configuration the same registration leads to the host's command, and the steps dialog
// must not run at all.
TEST_F(SheetSewTest, TheEditHookStartsTheHostCommand) {
    SEW_init_ui_method();
    int status = 0;
    FMI_invoke_do_edit_dialog(frec(), &status);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "Norvik::ModlFeatureUI::Sew"));
    EXPECT_EQ(journal().count("UI_STEPS_run_application"), 0u);
}
#endif

}  // namespace
