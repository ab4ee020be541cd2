// The Quilt command: its options and their checks, the driver and target
// selections for each driver type, and what a creation leaves.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmodel/quilt.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "surfaces_from_curves/bsrf_quilt.h"

namespace {

// Each test queues the choices in the options dialog, then the picks in the order in which the
// chosen driver type asks for them, and a final Cancel. BSRF_create_quilt_surface_menu then plays
// the whole queue, since the command goes on after a creation until it is cancelled. The outcome
// is read from the quilt features in the part, from the last request that reached the quilt
// creation, and from the journal's status lines and messages.
class QuiltTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("quilt");
        // The first two serve as primary curves and the last two as cross curves; two is the
        // fewest the command accepts in a set.
        for (int i = 0; i < 4; ++i) curves.push_back(hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE));
        // The driver has to be a B-surface face. The target faces made below are planes, which
        // also makes them useful as drivers to be refused.
        const tag_t driver_body = hx::entity::create_body(part->tag(), true, {hx::entity::FaceSpec{JQ_SURF_BSURF, {0, 0, 0}, {0, 0, 1}}});
        driver = hx::entity::find(driver_body)->faces.front();
        const tag_t targets = part->sheet(2);
        target_faces = hx::entity::find(targets)->faces;
    }
    // Tells quilts by the class of the parameters behind each feature's record, so other features
    // in the part do not count.
    int quilts() const {
        int n = 0;
        for (tag_t f : hx::part::find_part(part->tag())->features)
            n += OM_check_ptr_class(FREC_ask_parms_of_frec(hx::feature::record(f)), Norvik::QUILT_feature_parmsClassId) ? 1 : 0;
        return n;
    }
    bool status_shown(const std::string& text) { return journal().contains_fields("status", {text}); }
    // The driver and projection types chosen in the options.
    hx::ScriptedUser& options(const char* driver_type, const char* projection = "Along Fixed Vector") {
        // Returns the scripted user, so a test can chain further settings and the OK. With the
        // default projection, driver types other than Self-Refit go on to ask for a vector.
        return hx::user().choose("Driver Type", {driver_type}).choose("Projection Type", {projection});
    }
    static void leave() { hx::user().press("Cancel"); }

    std::optional<FixturePart> part;
    std::vector<tag_t> curves, target_faces;
    tag_t driver = NULL_TAG;
};

// The unusable Projection Limit is put in on purpose. A self-refit projects onto nothing, so the
// text must not be checked, and neither vector nor targets are asked for.
TEST_F(QuiltTest, SelfRefitAsksOnlyForTheDriverFace) {
    options("Self-Refit", "Along Driver Normals").set("Projection Limit", "no such value").press("OK");
    hx::user().select({driver});
    leave();
    BSRF_create_quilt_surface_menu();
    EXPECT_EQ(quilts(), 1);
    const hx::quilt::Request* r = hx::quilt::last_request();
    ASSERT_NE(r, nullptr);
    // The driver types are numbered as in the options item: 2 is Self-Refit, 0 is Mesh of Curves.
    EXPECT_EQ(r->driver_type, 2);
    EXPECT_EQ(r->driver, driver);
    EXPECT_TRUE(r->targets.empty());
    // Neither the vector dialog nor the projection limit.
    EXPECT_FALSE(journal().contains("b600"));
    EXPECT_FALSE(status_shown("Invalid expression for Projection Limit"));
    EXPECT_TRUE(status_shown("Surface created: 8 U Poles, 8 V Poles"));
    // The quilt stays; no mark of the command is left.
    EXPECT_THAT(hx::undo::marks(), ::testing::IsEmpty());
}

TEST_F(QuiltTest, AMeshOfCurvesIsProjectedAlongTheVectorOntoTheTargets) {
    options("Mesh of Curves").press("OK");
    // In the selection steps answer 3 finishes a set, 1 goes back and 2 cancels. The order is
    // fixed: primary curves, cross curves, vector, targets.
    hx::user().select({curves[0], curves[1]}).answer(3).select({curves[2], curves[3]}).answer(3);
    hx::user().vector(1, 0, 0).select(target_faces).answer(3);
    leave();
    BSRF_create_quilt_surface_menu();
    const hx::quilt::Request* r = hx::quilt::last_request();
    ASSERT_NE(r, nullptr);
    // The two curves form one set, so the matcher expects a single vector holding both.
    EXPECT_THAT(r->primary, ::testing::ElementsAre(std::vector<tag_t>{curves[0], curves[1]}));
    EXPECT_THAT(r->cross, ::testing::ElementsAre(std::vector<tag_t>{curves[2], curves[3]}));
    EXPECT_EQ(r->vector[0], 1);
    // Only the set of faces matters, not the order in which they were picked.
    EXPECT_THAT(r->targets, ::testing::UnorderedElementsAreArray(target_faces));
    EXPECT_EQ(quilts(), 1);
    EXPECT_TRUE(status_shown("Surface created: 4 U Poles, 4 V Poles"));
}

TEST_F(QuiltTest, TooFewCurvesRepeatTheStepAndBackFromTheCrossCurvesReturnsToThePrimary) {
    options("Mesh of Curves").press("OK");
    hx::user().select({curves[0]}).answer(3);                          // one curve: again
    hx::user().select({curves[0], curves[1]}).answer(3).answer(1);     // Back from the cross curves
    hx::user().select({curves[2], curves[3]}).answer(3).answer(2);     // primary again, Cancel at the cross curves
    // No closing Cancel is queued, because answer 2 at the cross curves already ends the command.
    BSRF_create_quilt_surface_menu();
    EXPECT_TRUE(status_shown("You must select at least 2 defining curves"));
    // Primary twice, cross, primary again, cross.
    EXPECT_EQ(journal().count("selection"), 5);
    EXPECT_EQ(quilts(), 0);
    // The command was left before a creation, so no request was ever sent.
    EXPECT_EQ(hx::quilt::last_request(), nullptr);
}

TEST_F(QuiltTest, AlongDriverNormalsSkipsTheVectorAndBackFromTheTargetsReturnsToTheDriver) {
    options("B-Surface", "Along Driver Normals").press("OK");
    hx::user().select({driver});
    // This answer reaches the target selection directly after the driver pick, which shows that no
    // vector is asked for in between.
    hx::user().answer(1);                      // Back from the targets
    hx::user().select({driver});       // the driver again
    hx::user().select(target_faces).answer(3);
    leave();
    BSRF_create_quilt_surface_menu();
    EXPECT_FALSE(journal().contains("b600"));
    EXPECT_EQ(quilts(), 1);
    EXPECT_EQ(hx::quilt::last_request()->projection_type, 1);
}

// After the error box the driver is asked for again at once, without a return to the options; the
// second pick therefore follows with no further OK.
TEST_F(QuiltTest, ANonBSurfaceDriverIsRefusedAndAskedAgain) {
    options("Self-Refit").press("OK");
    hx::user().select({target_faces[0]});  // a plane
    hx::user().answer(1);                          // the error box
    hx::user().select({driver});
    leave();
    BSRF_create_quilt_surface_menu();
    EXPECT_TRUE(journal().contains_fields("message", {"error", "Error"}));
    EXPECT_EQ(hx::quilt::last_request()->driver, driver);
    EXPECT_EQ(quilts(), 1);
}

// In each case the options open twice, once for the bad value and once more with the typed text
// kept, where Cancel leaves. The limits are just overstepped: a distance of 0 is not greater than
// zero, and 91 is one above the largest angle.
TEST_F(QuiltTest, UnusableOptionsShowTheirCodesMessageAndOpenTheOptionsAgain) {
    struct Case {
        const char* item;
        const char* typed;
        const char* projection;
        const char* message;
    };
    const Case cases[] = {
        {"Inside Distance", "0", "Along Fixed Vector", "Tolerance must be greater than zero"},
        {"Edge Angle", "91", "Along Fixed Vector", "The maximum angle tolerance is 90"},
        {"Projection Limit", "x+", "Along Driver Normals", "Invalid expression for Projection Limit"},
        {"Inside Distance", "x+", "Along Fixed Vector", "Invalid expression for Inside Distance"},
        {"Edge Distance", "x+", "Along Fixed Vector", "Invalid expression for Edge Distance"},
        {"Inside Angle", "x+", "Along Fixed Vector", "Invalid expression for Inside Angle"},
        {"Edge Angle", "x+", "Along Fixed Vector", "Invalid expression for Edge Angle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The dialog count below is meant for one case alone, so the records of the case before
        // are dropped.
        journal().clear();
        hx::user().choose("Projection Type", {c.projection}).set(c.item, c.typed).press("OK");
        // The options open again with the text as typed.
        hx::user().inspect([&c] { EXPECT_EQ(hx::dialog::current().item(c.item).value, c.typed); });
        leave();
        BSRF_create_quilt_surface_menu();
        EXPECT_TRUE(status_shown(c.message));
        EXPECT_EQ(journal().count("mtDialogExtended"), 2);
        // The check comes before the first pick, so neither kind of selection may have started.
        EXPECT_FALSE(journal().contains("SEL_select_single"));
        EXPECT_FALSE(journal().contains("SEL_select_class_or_inherit"));
    }
}

// Run for both ways through the command, since Mesh of Curves and Self-Refit reach the creation
// after different selections.
TEST_F(QuiltTest, AFailedCreationIsTakenBackAndTheOptionsReopenWithTheirLastValues) {
    for (const char* driver_type : {"Mesh of Curves", "Self-Refit"}) {
        SCOPED_TRACE(driver_type);
        journal().clear();
        // The creation is made to add a body before it fails with 5. Without that stray body there
        // would be nothing to take back, and the body count below would prove nothing.
        hx::program_next("QUILT_create_frec").does([this] { hx::entity::create_body(part->tag(), true, 1); }).returns(5);
        // Counted before the command runs, hence without the stray body.
        const auto bodies = hx::entity::bodies_of_part(part->tag()).size();
        hx::user().choose("Driver Type", {driver_type}).set("Inside Angle", "45").press("OK");
        if (std::string(driver_type) == "Self-Refit")
            hx::user().select({driver});
        else
            hx::user().select({curves[0], curves[1]}).answer(3).select({curves[2], curves[3]}).answer(3)
                .vector(0, 0, 1).select(target_faces).answer(3);
        hx::user().answer(1);  // the error box
        hx::user().inspect([driver_type] {
            const auto d = hx::dialog::current();
            // The item's value is the number of the choice as text, here the type chosen before
            // the failure.
            EXPECT_EQ(d.item("Driver Type").value, std::string(driver_type) == "Self-Refit" ? "2" : "0");
        });
        leave();
        BSRF_create_quilt_surface_menu();
        EXPECT_EQ(hx::entity::bodies_of_part(part->tag()).size(), bodies);
        EXPECT_EQ(quilts(), 0);
        EXPECT_TRUE(journal().contains_fields("message", {"error", "Error"}));
        EXPECT_THAT(hx::undo::marks(), ::testing::IsEmpty());
    }
}

// A missed tolerance does not count as a failure: the user gets a warning to close, answered here
// with 1, and the quilt stays in the part.
TEST_F(QuiltTest, AToleranceNotAchievedIsAWarning) {
    hx::quilt::set_tolerance_achieved(false);
    options("Self-Refit").press("OK");
    hx::user().select({driver}).answer(1);
    leave();
    BSRF_create_quilt_surface_menu();
    EXPECT_TRUE(journal().contains_fields("message", {"warning", "Warning", "Warning - Tolerance may not have been achieved"}));
    EXPECT_EQ(quilts(), 1);
}

}  // namespace
