// Rough Offset: the record's validation, the coordinate system a create
// gets at the work coordinate system, the preview's availability by method,
// the failure report of the host's feature operation, and the edit that
// changes nothing.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxcore/error.h"
#include "hxentity/csys.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/wcs.h"
#include "hxmodelcore/rso.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/rso_ui.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Index of the dialog item for the selection steps; setting it to "0" or "1" enters that step.
constexpr int kStepsItem = 0;

// The tests drive RSO_UI_create or RSO_UI_edit with a queued user script on a part with a two-face
// sheet. Most go through pick_and_enter_csys_step(), since a create gets its coordinate system on
// entering step 1 and cannot succeed without one.
class RoughOffsetTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The part is an optional so that it can be built here, after HostTest::SetUp, and not
        // together with the fixture object.
        part.emplace("rso");
        faces = hx::entity::find(part->sheet(2))->faces;
    }

    // Looks through the part anew on each call and keeps the features whose parameters are of the
    // Rough Offset class, in the part's order.
    std::vector<tag_t> features() const {
        std::vector<tag_t> out;
        for (tag_t f : hx::part::find_part(part->tag())->features)
            if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::RSO_PARMSClassId)) out.push_back(f);
        return out;
    }

    // The two faces picked and step 1 entered, where the create gets its coordinate system.
    hx::ScriptedUser& pick_and_enter_csys_step() { return hx::user().select(faces).set(kStepsItem, "1"); }

    std::optional<FixturePart> part;
    std::vector<tag_t> faces;
    Norvik::UICOMP_rough_offset component;
};

// RSO_validate also writes to the record, so each row gives both the expected code and the U patch
// count afterwards. With control 0 the count is reset, 7 becoming 0. With control 1 and method 0 a
// count of 0 is refused, but method 1 does not check it, so the same 0 passes there.
TEST_F(RoughOffsetTest, ValidateRefusesEachBadValueWith690000) {
    struct Case {
        const char* name;
        const char* deviation;
        const char* stepover;
        int method, control, u_patches;
        int code, u_patches_after;
    };
    const Case cases[] = {
        {"valid", "1", "2", 0, 1, 4, 0, 4},
        {"deviation 0", "0", "2", 0, 1, 4, 690000, 4},
        {"stepover -1", "1", "-1", 0, 1, 4, 690000, 4},
        {"user-defined U 0", "1", "2", 0, 1, 0, 690000, 0},
        {"system-defined", "1", "2", 0, 0, 7, 0, 0},
        {"through curves keeps U", "1", "2", 1, 1, 0, 0, 0},
        {"text that does not evaluate", "1/", "2", 1, 0, 0, 690000, 0},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same two checks.
        SCOPED_TRACE(c.name);
        RSO_data_t d{};
        // The texts that do not vary get valid values, so a refusal can only come from the columns
        // of the row.
        std::snprintf(d.offset_distance.text, RSO_TEXT_SIZE, "10");
        std::snprintf(d.offset_deviation.text, RSO_TEXT_SIZE, "%s", c.deviation);
        std::snprintf(d.stepover.text, RSO_TEXT_SIZE, "%s", c.stepover);
        std::snprintf(d.further[0].text, RSO_TEXT_SIZE, "0.1");
        std::snprintf(d.further[1].text, RSO_TEXT_SIZE, "0.5");
        d.method = c.method;
        d.control = c.control;
        d.u_patches = c.u_patches;
        EXPECT_EQ(RSO_validate(d), c.code);
        // Checked for refused rows too: a refusal must not alter the count the user typed.
        EXPECT_EQ(d.u_patches, c.u_patches_after);
    }
    // The evaluator's own 3270008 is handed back as it came.
    hx::program_next("EXP_ask_value_of_exp_str").returns(3270008);
    RSO_data_t d{};
    EXPECT_EQ(RSO_validate(d), 3270008);
}

TEST_F(RoughOffsetTest, StepOneGetsACsysAtTheWorkCoordinatesAndOkMakesTheFeature) {
    // An origin away from zero, with a different value on each axis, so a coordinate system left
    // at the part's origin or with its axes mixed up would be noticed.
    const double origin[3] = {5, 6, 7}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ASSERT_TRUE(hx::wcs::set(origin, matrix));
    std::vector<tag_t> csys_step;
    bool constructor_sensitive = false;
    pick_and_enter_csys_step()
        .inspect([&] {
            // The second entry of selected belongs to step 1. The coordinate system is there
            // without a pick, placed by entering the step.
            csys_step = hx::steps::current().selected[1];
            constructor_sensitive = hx::dialog::current().item("CSYS Constructor").sensitive;
        })
        .press("OK");
    EXPECT_EQ(RSO_UI_create(&component), UI_STEPS_OK);
    ASSERT_EQ(csys_step.size(), 1u);
    EXPECT_TRUE(constructor_sensitive);
    double at[3] = {};
    // Read after the dialog has closed, so this also shows that the coordinate system outlives an
    // accepted create.
    ASSERT_EQ(ES_ask_csys_origin(csys_step[0], at), 0);
    EXPECT_THAT(at, ::testing::ElementsAre(5, 6, 7));
    ASSERT_EQ(features().size(), 1u);
    // Compares the order as well: the feature keeps the faces in the order they were picked.
    EXPECT_THAT(hx::rso::entities_of(features()[0]), ::testing::ElementsAreArray(faces));
    EXPECT_TRUE(journal().contains("HELP_push_primary_context", "DSN_fff_rough_offset"));
}

TEST_F(RoughOffsetTest, TheConstructorsCsysReplacesTheFirstOne) {
    const double origin[3] = {1, 2, 3}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Created before the dialog starts, so it can be told apart from the one that step 1 makes.
    const tag_t other = hx::entity::create_csys(part->tag(), origin, matrix);
    pick_and_enter_csys_step().press("CSYS Constructor").select({other}).press("OK");
    EXPECT_EQ(RSO_UI_create(&component), UI_STEPS_OK);
    ASSERT_EQ(features().size(), 1u);
    const auto* parms = static_cast<Norvik::RSO_PARMS*>(hx::feature::parms_of(features()[0]));
    EXPECT_EQ(parms->csys, other) << "the feature takes the constructed coordinate system";
    EXPECT_TRUE(journal().contains("b601"));
    // Exactly one deletion: the coordinate system made on entering step 1 is no longer used, while
    // the picked one must stay because the feature refers to it.
    EXPECT_EQ(journal().count("UPDATE_log_entity_to_delete"), 1u) << "the first coordinate system goes";
}

TEST_F(RoughOffsetTest, ThePreviewIsOfferedForThroughCurvesAndRoughFitOnly) {
    std::vector<bool> preview_sensitive;
    // Called three times during the script: with the initial method, after Through Curves and
    // after Cloud Points. The vector therefore reads false, true, false in that order.
    const auto look = [&] { preview_sensitive.push_back(hx::dialog::current().item("Show Section Preview").sensitive); };
    // The preview is pressed while Through Curves makes it available. Changing to Cloud Points
    // afterwards has to withdraw the offer although a preview has been shown.
    pick_and_enter_csys_step()
        .inspect(look)
        .choose("Surface Generation Method", {"Through Curves"})
        .inspect(look)
        .press("Show Section Preview")
        .choose("Surface Generation Method", {"Cloud Points"})
        .inspect(look)
        .press("Cancel");
    EXPECT_EQ(RSO_UI_create(&component), UI_STEPS_CANCEL);
    EXPECT_THAT(preview_sensitive, ::testing::ElementsAre(false, true, false));
    EXPECT_EQ(journal().count("RSO_create_point"), 1u);
    EXPECT_TRUE(journal().contains("RM_set_sleep_state"));
    // The preview made its points, but the cancelled run must not leave a feature behind.
    EXPECT_TRUE(features().empty());
}

TEST_F(RoughOffsetTest, AFailingPreviewSwitchesItselfOff) {
    // The failure stays inside the dialog: it is reported as 671428 and the run goes on to Cancel.
    // The same code 12 thrown by RSO_create_feature is treated differently and leaves
    // RSO_UI_create.
    hx::program("RSO_create_point").throws(12);
    bool sensitive_after = true;
    pick_and_enter_csys_step()
        .choose("Surface Generation Method", {"Rough Fit"})
        .press("Show Section Preview")
        .inspect([&] { sensitive_after = hx::dialog::current().item("Show Section Preview").sensitive; })
        .press("Cancel");
    RSO_UI_create(&component);
    EXPECT_FALSE(sensitive_after);
    EXPECT_TRUE(journal().contains("CMERR_print_error", "671428"));
}

TEST_F(RoughOffsetTest, AFailedSurfaceNamesItsPatchCount) {
    // The failure is set for one call only. The patch count of 5 is what the message must quote,
    // so the user knows which number to go below.
    hx::program_next("RSO_create_feature").throws(1395015);
    hx::program("RSO_get_last_patch_count").returns(5);
    // OK fails and brings up the message, answer(1) dismisses it, and the dialog is open again, so
    // Cancel is needed to end the run.
    pick_and_enter_csys_step().press("OK").answer(1).press("Cancel");
    EXPECT_EQ(RSO_UI_create(&component), UI_STEPS_CANCEL);
    const auto messages = journal().named("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].fields,
                ::testing::ElementsAre("error", "Feature Creation Failure", "Failed to generate surface. The number of",
                                       "U Patches was 5.  Please use a smaller ", "number with the User Defined option."));
    EXPECT_TRUE(journal().contains("CMERR_print_error", "672028"));
    EXPECT_TRUE(features().empty());
}

TEST_F(RoughOffsetTest, NoCsysIsReportedAsACreationFailure) {
    // Step 1 is never entered, so no coordinate system exists when OK is pressed. The create stops
    // before RSO_create_feature is called, and the message is the general one without a patch
    // count.
    hx::user().select(faces).press("OK").answer(1).press("Cancel");
    EXPECT_EQ(RSO_UI_create(&component), UI_STEPS_CANCEL);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Feature Creation Failure",
                                                      "Failed to create rough offset feature"}));
    EXPECT_TRUE(journal().contains("CMERR_print_error", "672028"));
    EXPECT_EQ(journal().count("RSO_create_feature"), 0u);
}

TEST_F(RoughOffsetTest, HostCodesOfTheKernelRangesPassThrough) {
    hx::program_next("RSO_create_feature").throws(12);
    // No Cancel follows, because the exception is expected to end the run.
    pick_and_enter_csys_step().press("OK");
    try {
        RSO_UI_create(&component);
        // Reached only if the call returns normally; without this line an absorbed exception would
        // pass unnoticed.
        ADD_FAILURE() << "code 12 was absorbed";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 12);
    }
    // The code goes to the caller as it is, so the user must not get the creation failure message
    // as well.
    EXPECT_FALSE(journal().contains("message"));
}

TEST_F(RoughOffsetTest, AnEditWithoutChangeLeavesTheFeatureAloneAndRefusesLaterObjects) {
    pick_and_enter_csys_step().press("OK");
    ASSERT_EQ(RSO_UI_create(&component), UI_STEPS_OK);
    // The record of the feature just made; the edits below work on it with the same component.
    component.feature = hx::feature::record(features()[0]);
    // This sheet is created after the feature, so its face counts as later and may not become an
    // input of it.
    const tag_t later = hx::entity::find(part->sheet(1))->faces[0];
    // The refused pick must not count as a change: OK then closes the dialog normally without
    // calling RSO_edit_feature.
    hx::user().set(kStepsItem, "0").select({later}).press("OK");
    int response = 0;
    EXPECT_EQ(RSO_UI_edit(&component, component.feature, &response), 0);
    EXPECT_EQ(response, UI_STEPS_OK);
    EXPECT_EQ(journal().count("RSO_edit_feature"), 0u);
    EXPECT_TRUE(journal().contains_fields("status", {"Cannot select an object from a later feature"}));
    EXPECT_TRUE(journal().contains("UNDO_QJ_enable_redo_for_command", "0"));

    // The counterpart: 12 differs from the stored distance, so this OK does reach
    // RSO_edit_feature. The journal carries on from the first edit, whose count was 0, so the 1
    // below belongs to this one.
    hx::user().set("Offset Distance", "12").press("OK");
    RSO_UI_edit(&component, component.feature, &response);
    EXPECT_EQ(journal().count("RSO_edit_feature"), 1u);
    skip_balance_check("undo marks");
}

}  // namespace
