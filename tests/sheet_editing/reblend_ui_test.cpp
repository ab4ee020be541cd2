// Reblend Face: the face filter's size range (read with the host's
// evaluator), the entries picks and chains make and a deselection takes
// back, the face check, the radius validation, the confirmation menu after
// Apply, the Replace gesture and the edit that changes nothing.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "hxdefaults/cd.h"
#include "hxdialog/mt_inspect.h"
#include "hxeval/bsurf.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmodel/dfo_feature_queries.h"
#include "hxmodel/reblend.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/reblend_ui.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Index of the list that shows one row for each picked face or chain.
constexpr int kListItem = 7;

// Gives each test a solid whose faces can be turned into blends. The tests mark faces with blend()
// or set_chain, queue the user's actions, run the create or edit dialog and then look at the
// features, the list rows and the journal.
class ReblendTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("reblend");
        qxsfac = QXSFAC_s{0.001, 1000.0};
        hx::set_customer_default("Model_BlendRadius_EU", 0.25);
        hx::set_customer_default("Model_BlendRadius_MU", 6.0);
        body = part->solid(8);
        part->feature(Norvik::BLOCK_PARMSClassId, "Block", {body});
        faces = hx::entity::find(body)->faces;
    }

    // Face i of the body as a blend of its own of the radius.
    tag_t blend(std::size_t i, double radius) {
        // A chain of one face. The index is not checked, so it must stay below the number of faces
        // of the body.
        hx::reblend::set_chain({faces[i]}, radius);
        return faces[i];
    }

    std::vector<tag_t> reblends() const {
        // Collects from the part's current feature list on each call, so the size taken before and
        // after a run tells how many reblends it made.
        std::vector<tag_t> out;
        for (tag_t f : hx::part::find_part(part->tag())->features)
            if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::DFO_REBLEND_PARMSClassId)) out.push_back(f);
        return out;
    }

    // Works only while the dialog is open, so it is called from within an inspect.
    std::vector<std::string> rows() const { return hx::dialog::current().at(kListItem).entries; }
    bool refused(tag_t face) { return journal().contains_fields("select.refused", {std::to_string(face)}); }

    std::optional<FixturePart> part;
    tag_t body = NULL_TAG;
    std::vector<tag_t> faces;
    Norvik::UICOMP_reblend component;
};

TEST_F(ReblendTest, SizeRangeKeepsBlendsNearTheTypedRadiusReadByTheEvaluator) {
    // With R1 at 5, the text R1*2 reads as 10 and has to give the same range as a typed 10. A
    // filter that only parsed plain numbers would miss this.
    part->expression("R1", "5");
    struct Case {
        const char* radius;
        double blend_radius;
        bool accepted;
    };
    // A range of 20% around 10 runs from 8 to 12 with the ends left out: 8.1 and 11.9 are taken,
    // 12 is not.
    const Case cases[] = {
        {"10", 11.9, true}, {"10", 12, false}, {"10", 8.1, true}, {"R1*2", 11.9, true}, {"R1*2", 12.5, false},
        {"0", 90, true},  // a radius reading 0 takes every blend
    };
    std::size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.radius) + " at " + std::to_string(c.blend_radius));
        // Each case marks a face of its own. Six cases use faces 0 to 5, which leaves the last
        // face as one that is no blend.
        const tag_t face = blend(next++, c.blend_radius);
        std::string shown;
        // The range and the radius are set before the pick, because the filter judges a face at
        // the moment it is selected.
        hx::user()
            .choose("Size Range", {"<20%"})
            .set("Reblend Radius", c.radius)
            .select({face})
            .inspect([&] { shown = hx::dialog::current().item("Reblend Radius").value; })
            .press("Cancel");
        REBLEND_ui_create(&component);
        EXPECT_EQ(refused(face), !c.accepted);
        // Checked for refused faces alone, since an accepted pick can put its own radius into the
        // field.
        if (!c.accepted) {
            EXPECT_EQ(shown, c.radius) << "the filter leaves the typed text alone";
        }
        journal().clear();
    }
    // A face that is no blend never reaches the list.
    hx::user().select({faces.back()}).press("Cancel");
    REBLEND_ui_create(&component);
    EXPECT_TRUE(refused(faces.back()));
}

TEST_F(ReblendTest, AChainIsOneEntryThatADeselectionTakesBackWhole) {
    hx::reblend::set_chain({faces[0], faces[1], faces[2]}, 5);
    std::vector<std::string> after_pick, after_deselect;
    std::string radius;
    // The middle face of the chain is picked and later deselected, which shows that one face
    // stands for all three in both directions.
    hx::user()
        .select({faces[1]})
        .inspect([&] {
            after_pick = rows();
            radius = hx::dialog::current().item("Reblend Radius").value;
        })
        .deselect({faces[1]})
        .inspect([&] { after_deselect = rows(); })
        .press("Cancel");
    REBLEND_ui_create(&component);
    EXPECT_THAT(after_pick, ::testing::ElementsAre("chain0  R = 5.00000"));
    // The pick also fills the radius field, with five decimals.
    EXPECT_EQ(radius, "5.00000");
    EXPECT_THAT(after_deselect, ::testing::IsEmpty());
    EXPECT_TRUE(journal().contains("JQ_FACE_identify_blends", std::to_string(JQ_BLEND_SCOPE_CHAIN)));
    EXPECT_TRUE(journal().contains("DSS_TEMP_display_text", "\"chain0\"")) << "the entry's label on its face";
}

TEST_F(ReblendTest, WithoutChainFacesEachPickIsAFaceEntry) {
    blend(0, 2);
    blend(1, 3);
    std::vector<std::string> listed;
    // The toggle starts on, so the first press turns it off and the second leaves it as the run
    // found it.
    hx::user()
        .press("Chain Faces")
        .select({faces[0]})
        .select({faces[1]})
        .inspect([&] { listed = rows(); })
        .press("Chain Faces")
        .press("Cancel");
    REBLEND_ui_create(&component);
    // The faces are numbered in the order of the picks, and each row keeps the radius of its own
    // face.
    EXPECT_THAT(listed, ::testing::ElementsAre("face0  R = 2.00000", "face1  R = 3.00000"));
}

TEST_F(ReblendTest, AFaceOfAnotherBodyIsRefusedWithItsReason) {
    const tag_t other_body = part->solid(1);
    part->feature(Norvik::BLOCK_PARMSClassId, "Other", {other_body});
    const tag_t other = hx::entity::find(other_body)->faces[0];
    // A proper blend with the same radius as the first one, so the body is all that tells the two
    // apart.
    hx::reblend::set_chain({other}, 5);
    blend(0, 5);
    std::vector<std::string> listed;
    // The second pick brings up a message box, which the answer closes before the list is read.
    hx::user()
        .select({faces[0]})
        .select({other})
        .answer(1)
        .inspect([&] { listed = rows(); })
        .press("Cancel");
    REBLEND_ui_create(&component);
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "The face is not on the same body as others."}));
    // The first entry stays in the list when the second face is refused.
    EXPECT_EQ(listed.size(), 1u);
}

TEST_F(ReblendTest, TheRadiusIsValidatedBeforeAnyReblend) {
    struct Case {
        const char* radius;
        const char* status;  // null: the reblend is made
    };
    const Case cases[] = {{"0", nullptr}, {"-1", "Default radius has to be > 0"}, {"abc", "Invalid default radius value"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        // The number of reblends made so far also picks the next face. The first case makes one
        // with face 0, and the other two, which make none, both use face 1.
        const std::size_t before = reblends().size();
        journal().clear();
        hx::user().select({blend(before, 4)}).set("Reblend Radius", c.radius).press("OK");
        // A refused radius leaves the dialog open, so the script has to cancel it.
        if (c.status) hx::user().press("Cancel");
        REBLEND_ui_create(&component);
        if (c.status) {
            EXPECT_TRUE(journal().contains_fields("status", {c.status}));
            EXPECT_EQ(journal().count("REBLEND_create"), 0u);
            EXPECT_EQ(journal().count("mtDialogExtended"), 2u) << "the dialog shows again";
            EXPECT_EQ(reblends().size(), before);
        } else {
            EXPECT_EQ(reblends().size(), before + 1);
        }
    }
    journal().clear();
    // Nothing is selected in this run, so OK is refused for that reason and Cancel ends it.
    hx::user().press("OK").press("Cancel");
    REBLEND_ui_create(&component);
    EXPECT_TRUE(journal().contains_fields("status", {"No faces selected"}));
}

TEST_F(ReblendTest, ApplyWithConfirmationAcceptsRejectsOrCancels) {
    struct Case {
        const char* choice;
        std::size_t made;
        std::size_t dialogs;  // shows of the dialog
        bool undone;
    };
    const Case cases[] = {{"Accept Result", 1, 2, false}, {"Reject Result", 0, 2, true}};
    // Tracks the toggle over the runs. Pressing it again in the second run would switch the
    // confirmation off and no menu would appear.
    bool confirming = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        const std::size_t before = reblends().size();
        journal().clear();
        // Offset by 2 so that each run gets a face not used before: face 2 with no reblend made,
        // face 3 after one, and face 5 in the last run.
        hx::user().select({blend(before + 2, 4)});
        // The toggle is remembered from run to run.
        if (!confirming) hx::user().press("Confirm Upon Apply");
        confirming = true;
        // The choice goes to the menu that Apply brings up. Both choices return to the dialog,
        // which is then shown a second time and has to be cancelled.
        hx::user().press("Apply").choose(c.choice);
        hx::user().press("Cancel");
        EXPECT_EQ(REBLEND_ui_create(&component), 0);
        EXPECT_EQ(reblends().size(), before + c.made);
        EXPECT_EQ(journal().count("mtDialogExtended"), c.dialogs);
        EXPECT_EQ(journal().contains("mark.undone"), c.undone);
        EXPECT_FALSE(journal().contains("CMERR_print_error"));
    }
    // Cancel in the menu undoes and closes the dialog.
    journal().clear();
    // The 2 cancels the menu. One show of the dialog and no queued Cancel prove that the whole run
    // ends there.
    hx::user().select({blend(5, 4)}).press("Apply").answer(2);
    REBLEND_ui_create(&component);
    EXPECT_EQ(journal().count("mtDialogExtended"), 1u);
    EXPECT_TRUE(journal().contains("mark.undone"));
}

TEST_F(ReblendTest, ReplaceKeepsSizeRangeAndChainFaces) {
    blend(0, 4);
    blend(1, 4);
    std::string size_range, chain;
    std::vector<std::string> listed;
    // The gesture is set just before the second pick, so the first is still an ordinary selection.
    // Only the next call of SEL_ask_gesture returns the 6.
    hx::user()
        .choose("Size Range", {"<40%"})
        .press("Chain Faces")
        .select({faces[0]})
        .inspect([] { hx::program_next("SEL_ask_gesture").returns(6); })
        .select({faces[1]})
        .inspect([&] {
            size_range = hx::dialog::current().item("Size Range").value;
            chain = hx::dialog::current().item("Chain Faces").value;
            listed = rows();
        })
        .press("Cancel");
    REBLEND_ui_create(&component);
    EXPECT_EQ(chain, "0");
    // The value of the option <40%; together with the chain value of "0" it shows that both
    // settings made before the pick are still in place.
    EXPECT_EQ(size_range, "4");
    EXPECT_THAT(listed, ::testing::ElementsAre("face0  R = 4.00000", "face1  R = 4.00000"));
}

TEST_F(ReblendTest, AnEditWithoutChangeEditsNothingAndDeletesItsMark) {
    const tag_t face = blend(0, 4);
    const tag_t feature = part->feature(Norvik::DFO_REBLEND_PARMSClassId, "Reblend", {body});
    // The stored radius is 3 although the face has 4. The row below therefore shows whose value is
    // used: the feature's text as it was written, without decimals added.
    ASSERT_TRUE(hx::reblend::set_feature(feature, {"3", {{false, {face}}}}));
    component.feature = hx::feature::record(feature);
    std::vector<std::string> listed;
    hx::user().inspect([&] { listed = rows(); }).press("OK");
    int response = 0;
    EXPECT_EQ(REBLEND_ui_edit(&component, component.feature, &response), 0);
    // An edit that ended with OK but changed nothing answers -2, while the return value stays 0
    // because there was no error.
    EXPECT_EQ(response, -2);
    EXPECT_THAT(listed, ::testing::ElementsAre("face0  R = 3"));
    EXPECT_EQ(journal().count("REBLEND_edit"), 0u);
    EXPECT_TRUE(journal().contains_fields("mark.deleted", {}));
    EXPECT_FALSE(journal().contains("UPDATE_log_object_to_update"));

    // A feature the host cannot read is reported and not opened.
    hx::program_next("REBLEND_ask_blend_face_data").returns(REBLEND_ERR_BAD_FEATURE);
    hx::user().answer(1);
    EXPECT_EQ(REBLEND_ui_edit(&component, component.feature, &response), REBLEND_ERR_BAD_FEATURE);
    EXPECT_TRUE(journal().contains_fields(
        "message", {"message", "", "Unable to edit the feature. The feature was created in a future release."}));
}

TEST_F(ReblendTest, AnEditedRadiusEditsTheFeatureAndLogsItForUpdate) {
    const tag_t face = blend(0, 4);
    const tag_t feature = part->feature(Norvik::DFO_REBLEND_PARMSClassId, "Reblend", {body});
    ASSERT_TRUE(hx::reblend::set_feature(feature, {"3", {{false, {face}}}}));
    component.feature = hx::feature::record(feature);
    // The stored radius is 3, so 7 is a real change; this is what separates this run from the edit
    // above that leaves the feature alone.
    hx::user().set("Reblend Radius", "7").press("OK");
    int response = 0;
    EXPECT_EQ(REBLEND_ui_edit(&component, component.feature, &response), 0);
    EXPECT_EQ(journal().count("REBLEND_edit"), 1u);
    // Asserted because the stored data is read through this pointer on the next line.
    ASSERT_NE(hx::reblend::stored(feature), nullptr);
    EXPECT_EQ(hx::reblend::stored(feature)->radius, "7");
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update", std::to_string(feature)));
}

TEST_F(ReblendTest, DrawUvLabelsTheParameterDirections) {
    // A null surface is allowed and draws nothing.
    draw_uv(nullptr);
    EXPECT_FALSE(journal().contains("DSS_TEMP_display_text"));
    // A flat 2 x 2 surface over [0, 10] x [0, 20].
    const double poles[] = {0, 0, 0, 1, 10, 0, 0, 1, 0, 20, 0, 1, 10, 20, 0, 1};
    BSURF_DATA* surface = nullptr;
    // Each pole is x, y, z and a weight of 1, with X changing first: (0, 0), (10, 0), (0, 20),
    // (10, 20). The first direction therefore runs along X and the second along Y.
    ASSERT_EQ(BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, &surface), 0);
    draw_uv(surface);
    ev4350(surface);
    std::vector<std::string> texts;
    for (const auto& e : journal().named("DSS_TEMP_display_text")) texts.push_back(e.args());
    // One label for each direction, U before V; the count is asserted because both are indexed
    // below.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_THAT(texts[0], ::testing::HasSubstr("\"U\""));
    EXPECT_THAT(texts[1], ::testing::HasSubstr("\"V\""));
    EXPECT_EQ(journal().count("b611"), 2u);
}

TEST_F(ReblendTest, AListOfFacesIsAddedOnceEach) {
    // Three faces are passed in but the result counts entries: face 0 brings in the chain with
    // face 1, face 1 adds nothing, and face 2 makes the second entry.
    hx::reblend::set_chain({faces[0], faces[1]}, 5);
    blend(2, 2);
    // Chain Faces is on: the chain of faces 0 and 1 is one entry, face 1 is then listed already.
    EXPECT_EQ(brevel::sheet_editing::reblend::add_faces_as_list({faces[0], faces[1], faces[2]}), 2);
}

}  // namespace
