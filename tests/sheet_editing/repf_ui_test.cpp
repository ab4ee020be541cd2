// Replace Face edit driven as the user does: a newer feature goes to the
// host's command, Simplify Surface drops the tool face and its steps, the
// tool face's arrow follows Reverse Direction and the step, and faces newer
// than the feature are refused.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelcore/repf.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/repf_ui.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

// Index of the dialog item that holds the selection steps. Setting it to "2" enters step 2, and
// its entry_sensitive flags tell step by step which ones the user may enter.
constexpr int kStepsItem = 0;

// A test queues its presses and picks on hx::user() first, then calls edit(), which plays them
// against the dialog. What the dialog looked like midway is caught by inspect lambdas; what came
// of it is read from the journal and from stored().
class ReplaceFaceEditTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("replace");
        body = hx::topology::create_grid(part, 1, 4);
        faces = hx::entity::find(body)->faces;
        // Made before the feature, so these faces are older than it and remain selectable as new
        // targets during the edit.
        other_faces = hx::entity::find(hx::topology::create_grid(part, 1, 2))->faces;
        feature_tag = hx::feature::create_feature(part, {Norvik::REPLACEFACE_PARMSClassId, "Replace Face", {body}});
        // faces[0] is the target and faces[3] the tool face. That leaves faces[1] and faces[2]
        // free to serve as a blend next to the target and as another tool face.
        ASSERT_TRUE(hx::dfo::set_replace_face(feature_tag, {faces[0]}, faces[3]));
        feature = FREC_ask_frec_of_tag(feature_tag);
    }

    // Returns the dialog's response and checks the call's own status on the way, so a test sees a
    // failed call apart from a cancelled dialog. The user script must be queued before this is
    // called.
    int edit() {
        int response = 0;
        EXPECT_EQ(REPF_ui_edit(feature, &response), 0);
        return response;
    }

    // Reads the data afresh from the feature record, so it shows what an edit really stored and
    // not what the dialog held. The region is destroyed before the return, so callers may use the
    // plain fields but not d.region.
    REPF_data_t stored() {
        REPF_data_t d{};
        REPF_data_init_data(feature, 1, &d);
        DFO_region_destroy(&d.region);
        return d;
    }

    tag_t part = NULL_TAG, body = NULL_TAG, feature_tag = NULL_TAG;
    std::vector<tag_t> faces, other_faces;
    Norvik::FEATURE_RECORD* feature = nullptr;
};

TEST_F(ReplaceFaceEditTest, ANewerFeatureIsEditedByTheHostCommand) {
    hx::program("REPF_is_new_repf_feature").returns(1);
    // The scripted -2 has to come back unchanged as the edit's response. The missing
    // UI_STEPS_init_ui_data entry then shows that the step dialog was not started as well.
    hx::script_command("Norvik::ModlDirectUI::ReplaceFace", -2);
    EXPECT_EQ(edit(), -2);
    EXPECT_TRUE(journal().contains("command.edit", "Norvik::ModlDirectUI::ReplaceFace"));
    EXPECT_FALSE(journal().contains("UI_STEPS_init_ui_data"));
}

TEST_F(ReplaceFaceEditTest, TheHubRegistersTheEditOfReplaceFaceFeatures) {
    // Registration has to come first: the edit below is reached through the feature's registered
    // method and not by a direct call of REPF_ui_edit. The title of the closed dialog proves which
    // edit ran.
    REPF_ui_init_methods();
    hx::user().press("Cancel");
    int result = 0;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(feature, &result), 0);
    EXPECT_EQ(result, UI_STEPS_CANCEL);
    EXPECT_EQ(hx::dialog::last_closed().title, "Replace Face");
}

TEST_F(ReplaceFaceEditTest, SimplifyDropsTheToolFaceAndItsSteps) {
    std::vector<bool> steps_on, steps_off;
    // The first press turns simplifying on and leaves step 0 alone sensitive; the second turns it
    // off and brings steps 1 and 2 back, but not the tool face. OK is therefore refused and the
    // dialog stays open, which is why the script needs a Cancel to end.
    hx::user()
        .press("Simplify Surface")
        .inspect([&] { steps_on = hx::dialog::current().at(kStepsItem).entry_sensitive; })
        .press("Simplify Surface")
        .inspect([&] { steps_off = hx::dialog::current().at(kStepsItem).entry_sensitive; })
        .press("OK")
        .press("Cancel");
    EXPECT_EQ(edit(), UI_STEPS_CANCEL);
    EXPECT_EQ(steps_on, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(steps_off, (std::vector<bool>{true, true, true}));
    // Off again, the tool face is gone: the host refuses the edit and the feature keeps its own.
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(REPF_ERR_NO_TOOL)));
    // The tool face was dropped in the dialog's data only; the refused OK and the Cancel leave the
    // feature as SetUp made it.
    EXPECT_EQ(stored().tool_face, faces[3]);
    skip_balance_check("undo marks");
}

TEST_F(ReplaceFaceEditTest, SimplifyOnIsKeptWithoutAToolFace) {
    // One press leaves simplifying on, so unlike the test above the same OK goes through with no
    // tool face.
    hx::user().press("Simplify Surface").press("OK");
    EXPECT_EQ(edit(), UI_STEPS_OK);
    const REPF_data_t d = stored();
    EXPECT_EQ(d.simplify_surface, 1);
    EXPECT_EQ(d.tool_face, NULL_TAG);
    skip_balance_check("undo marks");
}

TEST_F(ReplaceFaceEditTest, TheArrowFollowsTheToolStepReverseAndAnotherToolFace) {
    // Both flags start opposite to the expected result, so an inspect that never ran would fail
    // the test.
    bool reverse_outside = true, reverse_inside = false;
    std::vector<tag_t> arrows_in_step;
    // The order matters: the first look is taken in the starting step, the arrow exists from step
    // 2 on, Reverse comes before the new pick so that the old face's arrow is redrawn first, and
    // going back to step 0 takes the last arrow away before OK.
    hx::user()
        .inspect([&] { reverse_outside = hx::dialog::current().item("Reverse Direction").sensitive; })
        .set(kStepsItem, "2")
        .inspect([&] {
            reverse_inside = hx::dialog::current().item("Reverse Direction").sensitive;
            arrows_in_step = hx::dfo::arrows_shown();
        })
        .press("Reverse Direction")
        .select({faces[2]})
        .set(kStepsItem, "0")
        .press("OK");
    EXPECT_EQ(edit(), UI_STEPS_OK);
    EXPECT_FALSE(reverse_outside);
    EXPECT_TRUE(reverse_inside);
    EXPECT_THAT(arrows_in_step, ElementsAre(faces[3]));
    // This record and the next differ in their last field alone: 1 where the arrow is shown, 0
    // where it is removed.
    EXPECT_TRUE(journal().contains_fields("DFO_util_draw_arrow_for_qj_face", {std::to_string(faces[3]), "1", "1"}))
        << "Reverse shows the arrow reversed";
    EXPECT_TRUE(journal().contains_fields("DFO_util_draw_arrow_for_qj_face", {std::to_string(faces[3]), "1", "0"}))
        << "another tool face removes the first one's arrow";
    EXPECT_TRUE(hx::dfo::arrows_shown().empty()) << "leaving the step removes the arrow";
    const REPF_data_t d = stored();
    EXPECT_EQ(d.tool_face, faces[2]);
    EXPECT_EQ(d.reverse_direction, 1);
    skip_balance_check("undo marks");
}

TEST_F(ReplaceFaceEditTest, NewTargetsFindTheBlendsNextToThemNotNextToTheOldOnes) {
    // One blend sits beside the old target and one beside the new target on the other body, so the
    // highlighted faces tell which target the search started from.
    hx::topology::set_face_blend(faces[1], true);
    hx::topology::set_face_blend(other_faces[1], true);
    std::vector<tag_t> lit_first, lit_after_new_targets;
    // Step 1 is entered twice, with the target swapped in between. The candidates must be found
    // again on the second entry; keeping those of the first would leave faces[1] lit.
    hx::user()
        .set(kStepsItem, "1")
        .inspect([&] { lit_first = hx::highlight::highlighted(); })
        .set(kStepsItem, "0")
        .deselect({faces[0]})
        .select({other_faces[0]})
        .set(kStepsItem, "1")
        .inspect([&] { lit_after_new_targets = hx::highlight::highlighted(); })
        .press("Cancel");
    EXPECT_EQ(edit(), UI_STEPS_CANCEL);
    EXPECT_THAT(lit_first, ::testing::Contains(faces[1]));
    EXPECT_THAT(lit_after_new_targets, ::testing::Contains(other_faces[1]));
    EXPECT_THAT(lit_after_new_targets, ::testing::Not(::testing::Contains(faces[1])));
}

TEST_F(ReplaceFaceEditTest, FacesNewerThanTheFeatureAreRefusedInEveryStep) {
    // Created after the feature, which is what makes this face newer than it.
    const tag_t newer = hx::entity::find(hx::topology::create_grid(part, 1, 1))->faces[0];
    // The newer face is tried in step 0 and again in step 2, giving the two refusals counted
    // below. faces[1] is older and accepted as tool face, so it adds no third one.
    hx::user()
        .select({newer})
        .set(kStepsItem, "2")
        .select({newer})
        .select({faces[1]})
        .press("Cancel");
    EXPECT_EQ(edit(), UI_STEPS_CANCEL);
    EXPECT_EQ(journal().named("select.refused").size(), 2u);
    // faces[1] was taken in the dialog, but Cancel discards it and the stored tool face stays.
    EXPECT_EQ(stored().tool_face, faces[3]);
}

}  // namespace
