// Edit Quilt Surface: the OK check's rules in their order, the selection
// filters of each driver type, and what OK and Cancel answer and change.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/cmp_profile.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxmodel/quilt.h"
#include "hxsteps/ui_steps.h"
#include "sheet_editing/quilt_ui.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Index of the steps item in the quilt dialog; "0" is the driver or primary curve step, and "1"
// takes the target faces when the driver is a face.
constexpr int kStepsItem = 0;

// Gives each test a quilt feature with two target faces and a choice of possible drivers. A test
// stores the quilt with keep(), queues the user's actions and runs edit(), which goes through the
// registered hook as the host does.
class QuiltEditTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // Registers the edit hook that edit() depends on.
        QUILT_init_ui_method();
        part.emplace("quilt_edit");
        driver = face_of(JQ_SURF_BSURF);
        plane = face_of(JQ_SURF_PLANE);
        targets = {face_of(JQ_SURF_BSURF), face_of(JQ_SURF_BSURF)};
        // The quilt's own sheet, whose face may be neither driver nor target.
        quilt_sheet = part->sheet(1);
        // The feature has no quilt data yet; keep() adds it. A test that leaves keep() out
        // therefore has a feature that cannot be opened as a quilt.
        feature = part->feature(Norvik::QUILT_feature_parmsClassId, "Quilt", {quilt_sheet});
    }

    // The face of a new one-face sheet.
    tag_t face_of(int kind) {
        const tag_t b = hx::entity::create_body(part->tag(), true, {hx::entity::FaceSpec{kind, {0, 0, 0}, {0, 0, 1}}});
        return hx::entity::find(b)->faces.front();
    }

    std::vector<tag_t> curves(int n) {
        std::vector<tag_t> out;
        for (int i = 0; i < n; ++i) out.push_back(hx::entity::create_curve(part->tag(), ENTITY_TYPE_LINE));
        return out;
    }

    // A quilt of the driver type with the given texts (inside distance,
    // inside angle, edge distance, edge angle, projection limit).
    void keep(int driver_type, int projection_type = 1, const char* limit = "10") {
        hx::quilt::Stored s;
        // Only the projection limit is set here; the other four texts stay at what Stored starts
        // with.
        s.texts[4] = limit;
        s.driver_type = driver_type;
        s.projection_type = projection_type;
        // Type 0 is a mesh of primary and cross curves, type 1 a driver face with targets, and
        // type 2 a driver face alone.
        if (driver_type == 0) {
            // Kept in the fixture so that a test can deselect these curves or compare them after
            // the update.
            primary = curves(2);
            s.primary = {primary};
            s.cross = {curves(2)};
            s.targets = targets;
        } else {
            s.driver = driver;
            if (driver_type == 1) s.targets = targets;
        }
        ASSERT_TRUE(hx::quilt::set_feature(feature, s));
    }

    int edit(int* response) {
        // The return value is the hook's error code. The dialog's answer arrives in response, 3
        // for OK and 2 for Cancel.
        return FMI_invoke_do_edit_dialog(hx::feature::record(feature), response);
    }

    std::vector<std::vector<std::string>> checks() {
        std::vector<std::vector<std::string>> out;
        // Each refused OK gives one list: the step, the message and, for a field, the item it
        // points at.
        for (const auto& e : journal().named("steps.check")) out.push_back(e.fields);
        return out;
    }

    std::optional<FixturePart> part;
    tag_t driver = NULL_TAG, plane = NULL_TAG, quilt_sheet = NULL_TAG, feature = NULL_TAG;
    std::vector<tag_t> targets, primary;
};

// Stands outside the fixture and so reads the journal through hx::journal().
std::size_t refusals_of(tag_t object) {
    std::size_t n = 0;
    for (const auto& e : hx::journal().named("select.refused")) n += e.has_leading_fields({std::to_string(object)}) ? 1 : 0;
    return n;
}

// One refused OK per case: the failing step, the message and the item.
struct OkCheckCase {
    const char* name;
    int driver_type;
    int projection_type;
    const char* item;  // typed before OK, null for none
    const char* text;
    std::vector<std::string> refusal;  // empty: OK passes
};

TEST_F(QuiltEditTest, OkCheckRefusesTheFirstFailingRule) {
    // The cases sit on the limits of each rule: an angle of 90 passes and 90.5 does not, a
    // projection limit of 0 passes, but an inside distance of 0 fails. A step of -1 goes with a
    // rule about a field. The last case shows that driver type 2 has the inside angle at item 10
    // instead of 14.
    const OkCheckCase cases[] = {
        {"angle 90 passes", 1, 1, "Inside Angle", "90", {}},
        {"angle 90.5", 1, 1, "Inside Angle", "90.5", {"-1", "Maximum angle tolerance is 90", "14"}},
        {"edge angle below 0", 1, 1, "Edge Angle", "-1", {"-1", "Edge Angle must be positive", "16"}},
        {"inside distance 0", 1, 1, "Inside Distance", "0", {"-1", "Inside Distance must be greater than zero", "13"}},
        {"edge distance text", 1, 1, "Edge Distance", "1/", {"-1", "Invalid expression for Edge Distance", "15"}},
        {"limit 0 passes", 1, 1, "Projection Limit", "0", {}},
        {"limit below 0", 1, 1, "Projection Limit", "-2", {"-1", "Projection Limit must be positive", "9"}},
        {"self-refit items", 2, 1, "Inside Angle", "91", {"-1", "Maximum angle tolerance is 90", "10"}},
    };
    for (const OkCheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Stores the quilt afresh, so the text typed in one case does not carry over into the
        // next.
        keep(c.driver_type, c.projection_type);
        journal().clear();
        hx::user().set(c.item, c.text).press("OK");
        // A refused OK leaves the dialog open, so it needs a Cancel to end. After an OK that
        // passes, the extra press would remain in the script.
        if (!c.refusal.empty()) hx::user().press("Cancel");
        int response = 0;
        EXPECT_EQ(edit(&response), 0);
        if (c.refusal.empty()) {
            EXPECT_EQ(response, 3);
            EXPECT_TRUE(checks().empty());
        } else {
            EXPECT_EQ(response, 2);
            EXPECT_THAT(checks(), ::testing::ElementsAre(c.refusal));
            EXPECT_TRUE(journal().contains_fields("status", {c.refusal[1]}));
        }
    }
}

TEST_F(QuiltEditTest, AFixedVectorSkipsTheLimitAndMakesItInsensitive) {
    // A limit of -5 would be refused for projection type 1, as -2 is above. Type 0 is the fixed
    // vector, which does not use the limit.
    keep(1, 0, "-5");
    bool limit_sensitive = true;
    hx::user()
        .inspect([&] { limit_sensitive = hx::dialog::current().item("Projection Limit").sensitive; })
        .press("OK");
    int response = 0;
    edit(&response);
    EXPECT_FALSE(limit_sensitive);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(journal().count("QUILT_update_frec"), 1u);
}

TEST_F(QuiltEditTest, AMeshNeedsTwoPrimaryCurvesAndTakesFiftyAtMost) {
    keep(0);
    const std::vector<tag_t> more = curves(50);
    // The quilt starts with two primary curves. Taking one away leaves 1, so OK is refused; 49
    // more make exactly 50, and the next single curve is over the maximum.
    hx::user()
        .deselect({primary[0]})
        .press("OK")
        .select(std::vector<tag_t>(more.begin(), more.begin() + 49))
        .select({more[49]})
        .press("Cancel");
    int response = 0;
    edit(&response);
    EXPECT_EQ(response, 2);
    // Needed before front() is used on the list.
    ASSERT_FALSE(checks().empty());
    EXPECT_EQ(checks().front()[0], "0");
    EXPECT_EQ(checks().front()[1], "You must have at least 2 Primary Curves");
    EXPECT_TRUE(journal().contains_fields("status", {"The maximum number of curves is 50"}));
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(more[49])}));
}

TEST_F(QuiltEditTest, FaceDriversTakeOnlyBSurfacesOutsideTheQuiltAndTheTargets) {
    keep(1);
    const tag_t quilt_face = hx::entity::find(quilt_sheet)->faces.front();
    const tag_t other_bsurface = face_of(JQ_SURF_BSURF);
    // The plane fails for its surface type, the quilt's face for its owner and the target for its
    // other role. The new B-surface is accepted as driver, and that is why the same face is then
    // refused at the target step.
    hx::user()
        .select({plane})
        .select({quilt_face})
        .select({targets[0]})
        .select({other_bsurface})
        .set(kStepsItem, "1")
        .select({other_bsurface})
        .select({quilt_face})
        .press("Cancel");
    int response = 0;
    edit(&response);
    const auto refused = refusals_of;
    EXPECT_EQ(refused(plane), 1u);
    EXPECT_EQ(refused(quilt_face), 2u) << "a face of the quilt itself, at both steps";
    EXPECT_EQ(refused(targets[0]), 1u) << "a target is no driver";
    EXPECT_EQ(refused(other_bsurface), 1u) << "the driver is no target";
    EXPECT_EQ(journal().count("QUILT_update_frec"), 0u);
}

TEST_F(QuiltEditTest, OkUpdatesTheFeatureAndCancelChangesNothing) {
    keep(1);
    hx::user().set("Inside Angle", "45").press("OK");
    int response = 0;
    EXPECT_EQ(edit(&response), 0);
    EXPECT_EQ(response, 3);
    // The journal shows text arguments in quotes, so the search includes them.
    EXPECT_TRUE(journal().contains("QUILT_update_frec", "\"45\""));
    EXPECT_TRUE(journal().contains("UPDATE_log_object_to_update", std::to_string(feature)));
    EXPECT_TRUE(journal().contains("UNDO_QJ_enable_redo_for_command", "0"));

    // Removes the first run's entries, so that the counts of 0 below speak for the cancelled run
    // alone.
    journal().clear();
    hx::user().set("Inside Angle", "30").press("Cancel");
    edit(&response);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(journal().count("QUILT_update_frec"), 0u);
    EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), 0u);
}

TEST_F(QuiltEditTest, AMeshIsUpdatedWithItsCurvesAsProfiles) {
    keep(0);
    hx::user().press("OK");
    int response = 0;
    edit(&response);
    EXPECT_EQ(response, 3);
    // The feature is read back through the host's own call, which allocates the lists and arrays;
    // they are all given back at the end of the test.
    CMP_STRING_s read_primary{}, read_cross{};
    tag_t* read_targets = nullptr;
    tag_t* expressions = nullptr;
    int projection = 0, driver_type = 0, overlaps = 0, n_targets = 0;
    double vector[3] = {};
    tag_t driver_face = NULL_TAG;
    ASSERT_EQ(QUILT_read_frec(hx::feature::record(feature), &projection, vector, &driver_type, &overlaps, &read_primary,
                              &read_cross, &driver_face, &n_targets, &read_targets, &expressions),
              0);
    EXPECT_EQ(driver_type, 0);
    // The two primary curves form a single profile. The count is asserted because the next line
    // reads the items of that profile.
    ASSERT_EQ(read_primary.n_strings, 1);
    EXPECT_THAT(std::vector<tag_t>(read_primary.items, read_primary.items + 2), ::testing::ElementsAreArray(primary));
    EXPECT_EQ(read_cross.n_strings, 1);
    EXPECT_EQ(n_targets, 2);
    // The curve lists have a release call of their own, while the plain arrays go back with
    // SM_free.
    CMP_free_string_list(&read_primary);
    CMP_free_string_list(&read_cross);
    SM_free(read_targets);
    SM_free(expressions);
}

TEST_F(QuiltEditTest, DefineVectorSwitchesToAFixedVectorAndItsCancelEndsTheRun) {
    keep(1);
    // Starts at -1, a value the inspection cannot give, so 0 proves that it ran and found the item
    // insensitive.
    int projection_sensitive_before = -1;
    std::string projection_after;
    hx::user()
        .inspect([&] { projection_sensitive_before = hx::dialog::current().item("Projection Type").sensitive; })
        .press("Define Vector")
        .vector(1, 0, 0)
        .inspect([&] { projection_after = hx::dialog::current().item("Projection Type").value; })
        .press("OK");
    int response = 0;
    edit(&response);
    EXPECT_EQ(projection_sensitive_before, 0) << "no vector yet along the driver normals";
    // "0" is the fixed vector, although the quilt was stored with projection type 1.
    EXPECT_EQ(projection_after, "0");
    EXPECT_EQ(response, 3);

    // The 2 answers the vector dialog, not the quilt dialog. No further press is queued, so the
    // run has to end by itself.
    hx::user().press("Define Vector").answer(2);
    edit(&response);
    EXPECT_EQ(response, 2);
}

TEST_F(QuiltEditTest, AFeatureThatIsNoQuiltOpensNothing) {
    int response = 0;
    // No error comes back from the hook; the failure is printed, and the response is the same as
    // for Cancel.
    EXPECT_EQ(edit(&response), 0);
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(QUILT_ERR_NOT_A_QUILT)));
    EXPECT_EQ(journal().count("UI_STEPS_run_application"), 0u);
}

// A host error as the engine's steps are set up ends the edit with it, and
// the engine is given back (run without steps, so nothing is shown) before
// the edit returns, not later by the host.
TEST_F(QuiltEditTest, AHostErrorSettingUpTheStepsGivesTheEngineBackAtOnce) {
    keep(1);
    // Makes the first call throw, before the dialog can be shown; that is why no user actions are
    // queued.
    hx::fail_nth_call("UI_STEPS_setup_steps", 1, 81, hx::FailMode::throw_exception);
    int response = 0;
    EXPECT_THROW(edit(&response), Norvik::Error::Exception);
    EXPECT_EQ(journal().count("UI_STEPS_run_application"), 1u);
    EXPECT_EQ(journal().count("QUILT_update_frec"), 0u);
}

}  // namespace
