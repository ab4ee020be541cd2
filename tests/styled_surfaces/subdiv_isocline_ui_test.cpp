// Subdivide Isocline editing: what the two steps take, what Apply writes
// back into the feature, and the feature's highlight.
#include "styled_surfaces/subdiv_isocline_ui.h"

#include <gmock/gmock.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxmodel/subdiv_isocline.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/ui_steps.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/steps_set_up_cases.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Item 0 of the dialog is the step selector; its value is the index of the step that takes the
// picks.
constexpr int kStepsItem = 0;

class SubdivIsoclineTest : public HostTest {
protected:
    // Members are built in this order, each from ones above it, and before SetUp runs, so the
    // model already exists when the balance baseline is taken. other_body is in the same part but
    // not among the feature's bodies, which makes its faces and edges foreign ones.
    FixturePart part{"isocline"};
    tag_t body = part.solid(4);
    tag_t other_body = part.solid(2);
    std::vector<tag_t> faces = hx::entity::find(body)->faces;
    tag_t feature = part.feature(Norvik::SUBDIV_ISOCLINE_parmsClassId, "Subdivide Isocline", {body});

    void SetUp() override {
        HostTest::SetUp();
        SUBDIV_ISOCLINE_init_ui_method();
    }
    // The braces in the tests give, in order, the angle formula, the direction, the optional cut
    // direction, the excluded faces and the edges the feature made.
    void give(hx::subdiv_isocline::Stored stored) { ASSERT_TRUE(hx::subdiv_isocline::set(feature, stored)); }
    // Reads the feature again at every call, so a tag to be compared across an edit has to be
    // saved before it.
    hx::subdiv_isocline::Held held() const { return *hx::subdiv_isocline::held(feature); }
    // The feature holds its excluded faces through frefs; they are turned back into face tags here
    // to compare with `faces`.
    std::vector<tag_t> excluded() const {
        std::vector<tag_t> out;
        for (tag_t fref : held().excluded_frefs) out.push_back(FREF_ask_qj_eid_of_fref(fref));
        return out;
    }
    // Runs the whole dialog before it returns, so the user's actions must be scripted first. The
    // call's own status must be 0; the returned response tells how the dialog ended: -2 after OK,
    // -3 after Cancel.
    int edit() {
        int response = 0;
        EXPECT_EQ(FMI_invoke_do_edit_dialog(hx::feature::record(feature), &response), 0);
        return response;
    }
    // Value "1" makes the second step current, so the picks that follow go to the excluded faces
    // and not to the body.
    static void faces_step() { hx::user().set(kStepsItem, "1"); }
    static std::string last_status() {
        auto events = hx::journal().named("status");
        return events.empty() ? std::string("(none)") : events.back().fields.at(0);
    }
    // Searches the journal of the whole test, so within one test a check for no update must come
    // before an edit that does update.
    bool updated() const { return hx::journal().contains("UPDATE_log_object_to_update", std::to_string(feature)); }
    bool deleted(tag_t object) const {
        return hx::journal().contains_fields("UPDATE_log_entity_to_delete", {std::to_string(object)});
    }
};

TEST_F(SubdivIsoclineTest, TheEditShowsTheBodyAndTheExcludedFaces) {
    give({"30", {0, 0, 1}, std::nullopt, {faces[1], faces[2]}, {}});
    hx::user()
        .inspect([&] {
            // This runs inside edit(), while the dialog is up. Without a stored cut direction,
            // Limit Steep must start at 0 and Cut Direction be greyed out.
            const auto steps = hx::steps::current();
            EXPECT_EQ(steps.title, "Subdivide Isocline Editing");
            ASSERT_EQ(steps.selected.size(), 2u);
            EXPECT_THAT(steps.selected[0], ElementsAre(body));
            EXPECT_THAT(steps.selected[1], ElementsAre(faces[1], faces[2]));
            EXPECT_EQ(hx::dialog::current().item("Isocline Angle (Deg)").value, "30");
            EXPECT_EQ(hx::dialog::current().item("Limit Steep").value, "0");
            EXPECT_FALSE(hx::dialog::current().item("Cut Direction").sensitive);
        })
        .press("Cancel");
    EXPECT_EQ(edit(), -3);
}

// A host error while the steps are set up passes on, and the engine goes back.
TEST_F(SubdivIsoclineTest, AHostErrorInTheSetUpGivesTheEngineBack) {
    give({"30", {0, 0, 1}, std::nullopt, {faces[1]}, {}});
    // The defaults of the case apply: UI_STEPS_setup_steps throws 81, so the edit never gets to
    // answer and `response` is not checked.
    expect_each_gives_the_engine_back({{"Subdivide Isocline", [this] {
        int response = 0;
        FMI_invoke_do_edit_dialog(hx::feature::record(feature), &response);
    }}});
}

TEST_F(SubdivIsoclineTest, ReorderingTheSameFacesIsNoChangeAddingOneIs) {
    give({"30", {0, 0, 1}, std::nullopt, {faces[1], faces[2]}, {}});
    faces_step();
    // Turns the selection from 1, 2 into 2, 1: another order but the same set, which must not
    // count as a change.
    hx::user().deselect({faces[1]}).select({faces[1]}).press("OK");
    edit();
    EXPECT_FALSE(hx::journal().contains("Norvik::SUBDIV_ISOCLINE_parms::SetExcludedFaces"));
    EXPECT_FALSE(updated());

    // A second edit starts from the unchanged feature, so adding face 3 to the held 1 and 2 gives
    // three.
    faces_step();
    hx::user().select({faces[3]}).press("OK");
    edit();
    EXPECT_THAT(excluded(), UnorderedElementsAre(faces[1], faces[2], faces[3]));
    EXPECT_TRUE(updated());
}

TEST_F(SubdivIsoclineTest, FacesOfAnotherBodyAndFacesHeldAlreadyAreRefused) {
    give({"30", {0, 0, 1}, std::nullopt, {faces[1]}, {}});
    const tag_t foreign = hx::entity::find(other_body)->faces.at(0);
    faces_step();
    hx::user()
        .select({foreign})
        .select({faces[1]})
        .inspect([&] { EXPECT_THAT(hx::steps::current().selected.at(1), ElementsAre(faces[1])); })
        .press("OK");
    // With both picks refused the list equals the stored one, so OK writes nothing.
    edit();
    EXPECT_THAT(excluded(), ElementsAre(faces[1]));
    EXPECT_FALSE(updated());
}

TEST_F(SubdivIsoclineTest, AnInvalidAngleKeepsTheDialogOpenAndAValidOneIsWritten) {
    give({"30", {0, 0, 1}, std::nullopt, {}, {}});
    // One edit() plays both OK presses: the first is turned down with a status message, the second
    // ends the dialog.
    hx::user()
        .set("Isocline Angle (Deg)", "abc")
        .press("OK")
        .inspect([] { EXPECT_EQ(last_status(), "Invalid expression for Isocline Angle"); })
        .set("Isocline Angle (Deg)", "45")
        .press("OK");
    EXPECT_EQ(edit(), -2);
    double angle = 0;
    EXPECT_EQ(EXP_ask_value_of_exp(held().angle, &angle), 0);
    EXPECT_DOUBLE_EQ(angle, 45);
    EXPECT_TRUE(updated());
}

TEST_F(SubdivIsoclineTest, LimitSteepOffDeletesTheCutDirection) {
    give({"30", {0, 0, 1}, std::array<double, 3>{1, 0, 0}, {}, {}});
    // Saved now, because after the edit the feature no longer names the object whose deletion is
    // checked.
    const tag_t cut = held().cut_direction;
    ASSERT_NE(cut, NULL_TAG);
    hx::user()
        .inspect([] { EXPECT_TRUE(hx::dialog::current().item("Cut Direction").sensitive); })
        .set("Limit Steep", "0")
        .press("OK");
    edit();
    EXPECT_EQ(held().cut_direction, NULL_TAG);
    EXPECT_TRUE(deleted(cut));
    EXPECT_TRUE(updated());
}

TEST_F(SubdivIsoclineTest, APlainNewDirectionUpdatesTheOldObjectInPlace) {
    give({"30", {0, 0, 1}, std::nullopt, {}, {}});
    const tag_t direction = held().direction;
    // The answer is programmed after the vector is given, so it goes to the next SO_is_so call
    // from there on. Answering 0 makes the new direction count as plain, and its vector is copied
    // into the old object.
    hx::user().press("Direction").vector(1, 0, 0).inspect([] { hx::program_next("SO_is_so").returns(0); }).press("OK");
    edit();
    EXPECT_EQ(held().direction, direction);
    double vector[3] = {0, 0, 0};
    DIRR_ask_direction(direction, vector);
    EXPECT_THAT(vector, ElementsAre(1.0, 0.0, 0.0));
    EXPECT_TRUE(updated());
    const auto built = hx::journal().named("UPDATE_log_entity_to_delete");
    ASSERT_EQ(built.size(), 1u);  // the new object, never the feature's
    EXPECT_NE(built[0].fields.at(0), std::to_string(direction));
}

TEST_F(SubdivIsoclineTest, ASmartNewDirectionGivesItsParametersAndIsDeleted) {
    give({"30", {0, 0, 1}, std::nullopt, {}, {}});
    const tag_t direction = held().direction;
    hx::user().press("Direction").vector(0, 1, 0).press("OK");
    edit();
    EXPECT_EQ(held().direction, direction);
    EXPECT_TRUE(hx::journal().contains("SO_replace_parms", std::to_string(direction)));
    const auto built = hx::journal().named("UPDATE_log_entity_to_delete");
    ASSERT_EQ(built.size(), 1u);  // the new object is no one's once its parameters are taken
    EXPECT_NE(built[0].fields.at(0), std::to_string(direction));
}

TEST_F(SubdivIsoclineTest, AnUnansweredDirectionDialogChangesNothing) {
    give({"30", {0, 0, 1}, std::nullopt, {}, {}});
    hx::user().press("Direction").answer(1).press("OK");  // Back: the dialog shows again
    edit();
    // Neither way of writing a direction, smart or plain, may have been used.
    EXPECT_FALSE(hx::journal().contains("SO_replace_parms"));
    EXPECT_FALSE(hx::journal().contains("DIRR_set_direction"));
    EXPECT_FALSE(updated());
}

TEST_F(SubdivIsoclineTest, HighlightLightsTheFeatureEdgesOnItsBodyOnly) {
    const tag_t own = hx::entity::find(body)->edges.at(0);
    const tag_t foreign = hx::entity::find(other_body)->edges.at(0);
    // The stored edges include one from another body, which the highlight has to pass over.
    give({"30", {0, 0, 1}, std::nullopt, {}, {own, foreign}});
    Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
    EXPECT_EQ(FMI_invoke_highlight(frec, true), 0);
    EXPECT_TRUE(hx::highlight::is_highlighted(own));
    EXPECT_FALSE(hx::highlight::is_highlighted(foreign));
    EXPECT_EQ(FMI_invoke_highlight(frec, false), 0);
    EXPECT_FALSE(hx::highlight::is_highlighted(own));
}

}  // namespace
