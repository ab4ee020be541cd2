// Patch: what the three steps accept, the hole patch and the removal
// direction the feature is made with, the tool face it gets, and an edit
// of an existing patch. The earlier release opens the dialog from its menu
// and the edit hook; the current one's edit hook starts the host command.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "brevel_release.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/patch.h"
#include "hxmodel/promote.h"
#include "sheet_editing/patch_ui.h"
#include "sheet_editing/sheet_edit_hooks.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using brevel::sheet_editing::patch_run;

// Index of the steps item in the dialog. Setting it to a text moves to a step, and the scripts
// below use "0" for the target, "1" for the tool and "2" for the tool face.
constexpr int kStepsItem = 0;

// Gives each test a fresh part with one target solid and two sheets. A test first queues the
// user's actions on hx::user(), then calls patch_run, which plays them, and last reads the part's
// patches and the journal.
class PatchTest : public HostTest {
protected:
    // The base set-up runs first, because the part and its bodies are made in the host it
    // prepares.
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("patch");
        target = part->solid(6);
        tool = part->sheet(2);
        other_sheet = part->sheet(1);
        // Each of the three bodies gets a BODY feature of its own. In the edit tests these come
        // before the patch, which matters for the rule on younger bodies.
        for (tag_t body : {target, tool, other_sheet}) part->feature(Norvik::BREP_PARMSClassId, "BODY", {body});
    }

    // The result of find is used without a null check, so the tag has to name a living entity.
    std::vector<tag_t> faces_of(tag_t body) { return hx::entity::find(body)->faces; }

    // The patch features of the part, oldest first.
    std::vector<tag_t> patches() {
        std::vector<tag_t> out;
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part->tag(), &count, &frecs);
        // A record counts as a patch when patch inputs can be found for its tag, so the BODY
        // features are passed over.
        for (int i = 0; i < count; ++i)
            if (hx::patch::inputs_of(frecs[i]->Tag())) out.push_back(frecs[i]->Tag());
        // Releases the array the host handed out. The tags have been copied into out by then, so
        // the result does not depend on it.
        SM_free(frecs);
        return out;
    }

    // Compares the leading field of each refusal with the object's tag in decimal, so a test can
    // tell one refusal from two and not just whether there was one.
    std::size_t refusals_of(tag_t object) {
        std::size_t n = 0;
        for (const auto& e : journal().named("select.refused"))
            n += e.has_leading_fields({std::to_string(object)}) ? 1 : 0;
        return n;
    }

    bool status_shown(const std::string& text) { return journal().contains_fields("status", {text}); }

    // Optional because the part can only be built once the base set-up has run; SetUp fills it
    // with emplace.
    std::optional<FixturePart> part;
    tag_t target = NULL_TAG, tool = NULL_TAG, other_sheet = NULL_TAG;
};

// The entry states are read inside the script, before and after the toggle is pressed, since the
// dialog is gone when patch_run returns. Entry 2 is the tool face step. The flags start with the
// opposite of what is expected, so an inspection that never ran would fail the test.
TEST_F(PatchTest, AHolePatchHasNoFaceStepNoReverseAndDirectionTwo) {
    bool face_step_before = false, face_step_after = true, reverse_after = true;
    hx::user()
        .select({target})
        .select({tool})
        .inspect([&] { face_step_before = hx::dialog::current().at(kStepsItem).entry_sensitive.at(2); })
        .press("Create Hole Patch")
        .inspect([&] {
            face_step_after = hx::dialog::current().at(kStepsItem).entry_sensitive.at(2);
            reverse_after = hx::dialog::current().item("Reverse Removal Direction").sensitive;
        })
        .press("OK");
    // patch_run answers 3 when the dialog ends with OK and 2 when it ends with Cancel; a null
    // record asks for a new patch.
    EXPECT_EQ(patch_run(nullptr), 3);
    EXPECT_TRUE(face_step_before);
    EXPECT_FALSE(face_step_after);
    EXPECT_FALSE(reverse_after);
    // Has to stop the test on a mismatch, as the next line reads element 0.
    ASSERT_EQ(patches().size(), 1u);
    EXPECT_EQ(hx::patch::inputs_of(patches()[0])->direction, 2);
}

// The second select needs no step change before it: once the target is picked, the next pick lands
// in the tool step. The face step is never visited, so the face has to come from the tool sheet
// itself.
TEST_F(PatchTest, WithoutAToolFaceTheToolSheetsFirstFaceIsUsed) {
    hx::user().select({target}).select({tool}).press("OK");
    EXPECT_EQ(patch_run(nullptr), 3);
    ASSERT_EQ(patches().size(), 1u);
    const hx::patch::Inputs* in = hx::patch::inputs_of(patches()[0]);
    EXPECT_EQ(in->face, faces_of(tool).front());
    EXPECT_EQ(in->target, target);
    EXPECT_EQ(in->direction, 0) << "the arrow was drawn from the tool sheet";
    EXPECT_TRUE(journal().contains("b601"));
}

TEST_F(PatchTest, ReverseFlipsTheDirectionAndTheArrow) {
    // The last face is taken rather than the first, because the first is what a patch gets without
    // any pick and would not show that the pick counted.
    const tag_t second_face = faces_of(tool).back();
    hx::user()
        .select({target})
        .select({tool})
        .set(kStepsItem, "2")
        .select({second_face})
        .press("Reverse Removal Direction")
        .press("OK");
    EXPECT_EQ(patch_run(nullptr), 3);
    ASSERT_EQ(patches().size(), 1u);
    // A patch made without Reverse has direction 0, as the test above shows; one press turns it
    // into 1.
    EXPECT_EQ(hx::patch::inputs_of(patches()[0])->direction, 1);
    EXPECT_EQ(hx::patch::inputs_of(patches()[0])->face, second_face);
    // The two counts are compared with each other and not with a fixed number, so the test does
    // not depend on how often the arrow is redrawn.
    EXPECT_EQ(journal().count("b601"), journal().count("b609")) << "every arrow drawn is erased";
}

// The refusals of the tool face step and of the tool and target steps.
TEST_F(PatchTest, FaceStepTakesOnlyFacesOfTheToolSheet) {
    // A face of a sheet that is in the part but is not the picked tool, so the reason for the
    // refusal is its owner.
    const tag_t foreign_face = faces_of(other_sheet).front();
    hx::user()
        .select({target})
        .select({tool})
        .set(kStepsItem, "2")
        .select({foreign_face})
        .press("Cancel");
    EXPECT_EQ(patch_run(nullptr), 2);
    EXPECT_EQ(refusals_of(foreign_face), 1u);
    EXPECT_TRUE(status_shown("Face must belong to tool sheet"));
    EXPECT_TRUE(patches().empty());
}

// The tool is picked first by moving to step 1, then the target at step 0, so that the target pick
// is judged against a tool already known to be a promotion. The plain solid is refused and the
// promoted one goes in after it.
TEST_F(PatchTest, AToolPromotionNeedsAPromotedTarget) {
    hx::promotions::set_promotion(tool, true);
    const tag_t promoted_target = part->solid(2);
    hx::promotions::set_promotion(promoted_target, true);
    hx::user()
        .set(kStepsItem, "1")
        .select({tool})
        .set(kStepsItem, "0")
        .select({target})
        .select({promoted_target})
        .press("Cancel");
    EXPECT_EQ(patch_run(nullptr), 2);
    EXPECT_EQ(refusals_of(target), 1u);
    // No refusal for the second solid shows that the rule looks at the promotion and does not
    // block the step as a whole.
    EXPECT_EQ(refusals_of(promoted_target), 0u);
    EXPECT_TRUE(status_shown("Target body has to be a promotion"));
}

TEST_F(PatchTest, ASheetUsedAsToolOfAnotherFeatureIsRefused) {
    hx::user().select({target}).select({tool}).press("OK");
    // The first patch has to exist before the second run, since it is what makes the sheet a used
    // one.
    ASSERT_EQ(patch_run(nullptr), 3);
    // A target that no feature has used yet, which leaves the tool as the one pick that can be
    // refused.
    const tag_t second_target = part->solid(2);
    hx::user().select({second_target}).select({tool}).press("Cancel");
    EXPECT_EQ(patch_run(nullptr), 2);
    EXPECT_EQ(refusals_of(tool), 1u);
    EXPECT_TRUE(status_shown("Already used as tool body of another feature"));
}

// Editing: the feature's inputs are the steps' objects; Remove Tool empties
// the tool and face steps; a changed feature is logged as changed.
class PatchEditTest : public PatchTest {
protected:
    // Makes the patch by a direct call instead of through the dialog, so no scripted actions are
    // used up before the test starts. Its direction is 0 and its face the tool's first.
    void SetUp() override {
        PatchTest::SetUp();
        FEATURE_RECORD_p_t made = nullptr;
        int error = 0;
        PATCH_create_frec(target, tool, 0, faces_of(tool).front(), 0.01, &made, &error);
        // Ends the set-up on an error, before made is read through on the next line.
        ASSERT_EQ(error, 0);
        feature = made->Tag();
    }
    tag_t feature = NULL_TAG;
};

TEST_F(PatchEditTest, RemoveToolEmptiesTheToolAndTheNewToolIsKept) {
    std::vector<tag_t> tools_before, tools_after;
    bool remove_visible = false;
    // The tool step is opened first because the item's objects are those of the current step.
    // Remove Tool leaves that step current, so the select that follows fills it again.
    hx::user()
        .set(kStepsItem, "1")
        .inspect([&] {
            tools_before = hx::dialog::current().at(kStepsItem).objects;
            remove_visible = hx::dialog::current().item("Remove Tool").visible;
        })
        .press("Remove Tool")
        .inspect([&] { tools_after = hx::dialog::current().at(kStepsItem).objects; })
        .select({other_sheet})
        .press("OK");
    // Passing the feature's record instead of null makes patch_run edit that feature.
    EXPECT_EQ(patch_run(hx::feature::record(feature)), 3);
    EXPECT_TRUE(remove_visible);
    EXPECT_THAT(tools_before, ::testing::ElementsAre(tool));
    EXPECT_TRUE(tools_after.empty());
    EXPECT_EQ(hx::patch::inputs_of(feature)->tool, other_sheet);
    // The old face belonged to the removed tool. With the face step empty, the first face of the
    // new sheet is used, as in a create.
    EXPECT_EQ(hx::patch::inputs_of(feature)->face, faces_of(other_sheet).front());
    EXPECT_TRUE(journal().contains("UPDATE_log_object_changed", std::to_string(feature)));
}

TEST_F(PatchEditTest, BodiesYoungerThanTheFeatureAreRefused) {
    // Made after the patch of SetUp and therefore younger. other_sheet is older than the patch,
    // which is why the test above may use it as a new tool.
    const tag_t younger = part->sheet(1);
    hx::user().press("Remove Tool").select({younger}).press("Cancel");
    EXPECT_EQ(patch_run(hx::feature::record(feature)), 2);
    EXPECT_EQ(refusals_of(younger), 1u);
    EXPECT_TRUE(status_shown("Entity younger than the Patch feature"));
    // Remove Tool had emptied the step in the dialog, but Cancel leaves the stored tool as it was.
    EXPECT_EQ(hx::patch::inputs_of(feature)->tool, tool);
}

TEST_F(PatchEditTest, AHolePatchOpensWithTheToggleOn) {
    // Works on a copy of the stored inputs, so that only the direction differs when they are
    // written back.
    hx::patch::Inputs hole = *hx::patch::inputs_of(feature);
    hole.direction = 2;
    ASSERT_TRUE(hx::patch::set_feature(feature, hole));
    std::string toggle;
    hx::user().inspect([&] { toggle = hx::dialog::current().item("Create Hole Patch").value; }).press("Cancel");
    EXPECT_EQ(patch_run(hx::feature::record(feature)), 2);
    EXPECT_EQ(toggle, "1");
}

TEST_F(PatchEditTest, AFeatureThatIsNoPatchOpensNothing) {
    const tag_t other = part->feature(Norvik::BLOCK_PARMSClassId, "BLOCK", {target});
    // The answer is the same 2 as for Cancel, so the run counter below is what shows that no
    // dialog came up.
    EXPECT_EQ(patch_run(hx::feature::record(other)), 2);
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(PATCH_ERR_NOT_A_PATCH)));
    EXPECT_EQ(journal().count("UI_STEPS_run_application"), 0u);
}

#ifdef BREVEL_EARLIER_RELEASE
TEST_F(PatchEditTest, TheEditHookOpensTheDialog) {
    // Registers the edit hook; it has to come before FMI_invoke_do_edit_dialog, which reaches the
    // patch dialog through it.
    PATCH_init_ui_method();
    hx::user().press("Cancel");
    int result = 0;
    // The return value is the error code, while the dialog's own answer comes back through result.
    EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(feature), &result), 0);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(hx::dialog::last_closed().title, "Edit Patch");
}

TEST_F(PatchTest, TheMenuCreatesAPatch) {
    hx::user().select({target}).select({tool}).press("OK");
    // Called without a result to check, so success is read from the new patch and the status text.
    PATCH_create_feature();
    EXPECT_EQ(patches().size(), 1u);
    EXPECT_TRUE(status_shown("Patching created a solid body"));
}
#else
// Here the hook hands the edit to the host's command and returns without running the steps, so the
// script queues no user actions.
TEST_F(PatchEditTest, TheEditHookStartsTheHostCommand) {
    PATCH_init_ui_method();
    int result = 0;
    FMI_invoke_do_edit_dialog(hx::feature::record(feature), &result);
    EXPECT_TRUE(journal().contains("UIFW_edit_command", "Norvik::ModlFeatureUI::Patch"));
    EXPECT_EQ(journal().count("UI_STEPS_run_application"), 0u);
}
#endif

}  // namespace
