// The fillet bridge's steps: the Bridge Section menu, the bridge created
// and dragged (Back re-asks the spine, an accepted drag is remembered), the
// swoop rectangle from its corners and the clay sweeper's pivot.
#include <gmock/gmock.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxfeature/secsrf_parms.h"
#include "hxcore/sm.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "surfaces_from_curves/secsrf_bridge.h"
#include "surfaces_from_curves/secsrf_fixture.h"

namespace {

using namespace brevel::secsrf;
using P = Norvik::SECSRF_feature_parms;

// Fixture for the bridge's steps. Each test scripts the user, runs two_points_fillet_cubic once
// per case and then reads the outcome from cycle, from the remembered settings and from the
// journal.
class SecsrfBridgeTest : public SecsrfTest {
protected:
    void SetUp() override {
        SecsrfTest::SetUp();
        // The remembered settings outlive a single test, so they are put back to their defaults
        // here. Otherwise a drag accepted in one test would change the starting match of the next.
        remembered() = Remembered{};
        cycle.selector = cycle.method = 16;
        cycle.section_type = section_cubic;
    }
    void TearDown() override {
        // The cycle is released before the base fixture takes down what it set up.
        release(cycle);
        SecsrfTest::TearDown();
    }
    // The two walls and their strings of a matched bridge.
    void walls() {
        // The picks follow the order of the prompts, each wall face before its string. A bridge
        // needs all four before it asks for the spine.
        hx::user().select({faces[0]}).select({curves[0]}).select({faces[2]}).select({curves[1]});
    }
    std::vector<int> feature_ints() const {
        // Needs a created feature. The second value holds the match, and the last two are 1 when
        // the bridge has no spine: Match Tangents without one gives {0, -1, 1, 1}.
        const P* p = hx::secsrf::parms_of(cycle.feature);
        const int* v = static_cast<const int*>(p->i_values.elements);
        return {v, v + p->i_values.length};
    }
    // The work part's live section-surface features.
    int section_features() const {
        int count = 0, found = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        FREC_ask_frecs_of_part(part, &count, &frecs);
        // Records of other kinds have no section-surface parameters and are skipped. Only the
        // array is freed; the records stay in the part.
        for (int i = 0; i < count; ++i)
            if (hx::secsrf::parms_of(frecs[i]) != nullptr) ++found;
        SM_free(frecs);
        return found;
    }
    Cycle cycle;
};

// Used by both fixtures below to check that no temporary undo mark is left behind.
std::vector<std::string> mark_names() {
    std::vector<std::string> names;
    for (const auto& m : hx::undo::marks()) names.push_back(m.name);
    return names;
}

TEST_F(SecsrfBridgeTest, TheMenuOffersSwoopAndClaySweeperOnlyWithTheDemonstrationSwitch) {
    struct Case {
        const char* demo;
        const char* entry;
        std::size_t entries;
        int option, method;
    };
    const Case cases[] = {
        {"0", "Match Tangents", 3, 1, 16},
        {"0", "Match Curvatures", 3, 2, 21},
        {"0", "Inherit Shape", 3, 3, 22},
        {"1", "Clay Sweeper", 5, 5, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Clearing the journal makes the first menu entry found below belong to this case.
        journal().clear();
        hx::set_environment("QJOV_MODL_DEMO", c.demo);
        hx::user().choose(c.entry);
        hx::user().answer(2);  // Cancel at the first step
        // The call returns 0 even when the user cancels; the outcome is in cycle.response.
        EXPECT_EQ(two_points_fillet_cubic(cycle), 0);
        const auto menus = journal().named("menu");
        ASSERT_FALSE(menus.empty());
        // The entry has one field besides the menu's own entries, so three choices make 4 fields
        // and five make 6.
        EXPECT_EQ(menus.front().fields.size(), 1 + c.entries);
        EXPECT_EQ(cycle.method, c.method);
        EXPECT_EQ(cycle.response, response_cancel);
        // The choice is remembered although the steps were cancelled straight after it.
        EXPECT_EQ(remembered().bridge_option, c.option);
    }
}

TEST_F(SecsrfBridgeTest, MatchTangentsWithoutASpineIsCreatedWithBothNoSpineFlags) {
    hx::user().choose("Match Tangents");
    walls();
    hx::user().answer(3);  // no spine
    hx::user().press("OK");  // the shape drag
    EXPECT_EQ(two_points_fillet_cubic(cycle), 0);
    EXPECT_EQ(cycle.response, response_ok);
    ASSERT_NE(cycle.feature, nullptr);
    EXPECT_EQ(hx::secsrf::parms_of(cycle.feature)->creation_method, 16);
    EXPECT_EQ(feature_ints(), (std::vector<int>{0, -1, 1, 1}));
    EXPECT_THAT(mark_names(), testing::Not(testing::Contains("drag temp mark")));
}

TEST_F(SecsrfBridgeTest, BackInTheDragUndoesTheFeatureAndAsksForTheSpineAgain) {
    hx::user().choose("Match Curvatures");
    walls();
    hx::user().answer(3);
    // Back undoes the first bridge but keeps the walls: the script picks a spine next and no faces
    // or strings again.
    hx::user().press("Back");
    hx::user().inspect([this] {
        EXPECT_EQ(section_features(), 0) << "the first bridge is undone";
    });
    hx::user().select({curves[3]});  // the spine, asked again
    hx::user().choose("1st Wall Match", {"Tangency"});
    hx::user().press("OK");
    EXPECT_EQ(two_points_fillet_cubic(cycle), 0);
    // Two creations with one undone between them leave the second bridge, made with the spine.
    EXPECT_EQ(journal().count("SECSRF_create_frec"), 2u);
    EXPECT_EQ(cycle.response, response_ok);
    // The wall match chosen in the drag moves the match value to 3, both in the feature and in
    // what is remembered.
    EXPECT_EQ(feature_ints()[1], 3);
    EXPECT_EQ(remembered().bridge_match, 3) << "the next Match Curvatures starts from it";
    EXPECT_EQ(feature_ints()[2], 0) << "with a spine";
}

TEST_F(SecsrfBridgeTest, CancelInTheDragUndoesTheFeatureAndEndsTheSteps) {
    hx::user().choose("Match Curvatures");
    walls();
    hx::user().answer(3);
    hx::user().press("Cancel");
    EXPECT_EQ(two_points_fillet_cubic(cycle), 0);
    EXPECT_EQ(cycle.response, response_cancel);
    EXPECT_EQ(cycle.feature, nullptr);
    EXPECT_EQ(section_features(), 0);
    // A cancelled drag is not remembered: the value is 1 here, where the accepted drag of the
    // previous test left 3.
    EXPECT_EQ(remembered().bridge_match, 1);
}

TEST_F(SecsrfBridgeTest, ARebuildErrorGetsTheRebuildDialogOtherErrorsTheReport) {
    struct Case {
        int rebuild_type;
        int error;
        bool rebuild_dialog;
    };
    // The rebuild dialog needs both conditions, a rebuild type of 1 and error 672031. The second
    // case drops the first condition and the third drops the other, and each gets the plain
    // report.
    for (const Case c : {Case{1, 672031, true}, Case{0, 672031, false}, Case{1, 5, false}}) {
        SCOPED_TRACE(c.error);
        journal().clear();
        remembered().rebuild.made = true;
        remembered().rebuild.rebuild_type[1] = c.rebuild_type;
        // Only the next creation fails, so the programmed error does not carry over into the
        // following case.
        hx::program_next("SECSRF_create_frec").returns(c.error);
        hx::user().choose("Match Tangents");
        walls();
        hx::user().answer(3);
        // The extra answer is queued only where a dialog will take it; left over, it would be used
        // by the next case's prompts.
        if (c.rebuild_dialog) hx::user().answer(1);  // the rebuild warning's OK
        EXPECT_EQ(two_points_fillet_cubic(cycle), 0);
        EXPECT_EQ(cycle.response, response_failed);
        EXPECT_EQ(journal().contains("mtErrorDialog"), c.rebuild_dialog);
        EXPECT_EQ(journal().contains("cmerr"), !c.rebuild_dialog);
        // The same cycle is reused by the next case, so it has to be emptied here and not just in
        // TearDown.
        release(cycle);
    }
}

TEST_F(SecsrfBridgeTest, TheRectangleNeedsTwoCornersApartInTwoDirections) {
    struct Case {
        const char* what;
        double p2[3];
        const char* message;       // refused corners, then Cancel
        double lengths[2];         // of the frame when made
    };
    // The first corner is the origin, so p2 is also the difference between the corners. Two
    // coordinates must differ: (4, 0, 3) gives sides of 4 and 3, while (0, 2, 3) takes z first and
    // gives 3 and 2. With (0, 0, 5) just one differs, and no rectangle is defined.
    const Case cases[] = {
        {"x and y differ", {4, 2, 0}, nullptr, {4, 2}},
        {"only y equal", {4, 0, 3}, nullptr, {4, 3}},
        {"only x equal", {0, 2, 3}, nullptr, {3, 2}},
        {"linear", {0, 0, 5}, "Linear points - reselect", {}},
        {"same", {0, 0, 0}, "Same point - reselect", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        hx::user().position(0, 0, 0).position(c.p2[0], c.p2[1], c.p2[2]);
        if (c.message) hx::user().answer(1).answer(2);  // the message's OK, then Cancel at corner 1
        int response = 0;
        double frame[14] = {}, controls[25] = {};
        ask_swoop_rectangle(&response, frame, controls);
        // The last control value is set even when the corners are refused and the user cancels.
        EXPECT_DOUBLE_EQ(controls[24], 0.5);
        if (c.message) {
            EXPECT_EQ(response, 2);
            EXPECT_TRUE(journal().contains_fields("message", {"message", "", c.message}));
            continue;
        }
        EXPECT_EQ(response, 3);
        // The frame holds the centre in 0 to 2, the two side directions from 3 and 6, the normal
        // from 9 and the side lengths in 12 and 13. With one corner at the origin the centre is
        // half of p2: (4, 2, 0) gives (2, 1, 0).
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(frame[k], c.p2[k] / 2) << "centre " << k;
        EXPECT_DOUBLE_EQ(frame[12], c.lengths[0]);
        EXPECT_DOUBLE_EQ(frame[13], c.lengths[1]);
        const double* x = frame + 3;
        const double* y = frame + 6;
        const double* n = frame + 9;
        EXPECT_NEAR(x[0] * y[0] + x[1] * y[1] + x[2] * y[2], 0, 1e-12) << "axes square";
        EXPECT_NEAR(x[0] * n[0] + x[1] * n[1] + x[2] * n[2], 0, 1e-12);
        EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1, 1e-12);
    }
}

// Fixture for the pivot prompts. The profile is built from a curve of the base fixture, so the
// base set-up runs first and the profile is freed before the base is torn down.
class SweeperPivotTest : public SecsrfTest {
protected:
    void SetUp() override {
        SecsrfTest::SetUp();
        remembered() = Remembered{};
        CMP_set_cmp_from_tags(1, 1, 1, &curves[0], nullptr, &shape);  // (0, 0, 0) to (0, 1, 0)
    }
    void TearDown() override {
        CMP_free_cmp_profile(&shape);
        SecsrfTest::TearDown();
    }
    CMP_profile_s shape{};
};

TEST_F(SweeperPivotTest, APivotNearAnEndOfAnOpenCurveSnapsToIt) {
    struct Case {
        double y;               // the picked position along the curve
        const char* direction;  // the choice at the direction prompt
        double t;
        int sense;
    };
    // The curve has length 1 along y, so the position and the parameter are the same number. 0.003
    // snaps to 0 and 0.998 to 1, while 0.3 stays. Both gaps are larger than the 0.001 passed in,
    // so that argument is not itself the snapping limit. Accepting gives sense 1 at the start and
    // 0 at the end; reversing at 0.3 gives 0.
    const Case cases[] = {
        {0.003, "Accept Pivot Direction", 0.0, 1},
        {0.3, "Reverse Pivot Direction", 0.3, 0},
        {0.998, "Accept Pivot Direction", 1.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        hx::user().position(0, c.y, 0).choose(c.direction);
        // Reversing does not end the prompt: it turns the direction and asks again, so an accept
        // must follow.
        if (std::string(c.direction) == "Reverse Pivot Direction") hx::user().choose("Accept Pivot Direction");
        // The starting values of -1 lie outside the valid results, so an output that is never
        // written shows up as a failure.
        double t = -1, point[3] = {};
        int sense = -1, response = 0;
        ask_sweeper_pivot(&shape, 0.001, &t, point, &sense, &response);
        EXPECT_EQ(response, 3);
        EXPECT_NEAR(t, c.t, 1e-9);
        EXPECT_NEAR(point[1], c.t, 1e-9);
        EXPECT_EQ(sense, c.sense);
    }
    // Each placed pivot is marked once, with the legacy marker of kind 3.
    EXPECT_EQ(journal().count("gt502"), 3u);
    EXPECT_TRUE(journal().contains_fields("gt502", {"-1", "3"}));
    EXPECT_THAT(mark_names(), testing::Not(testing::Contains("temp mark"))) << "the temporary line went with it";
}

TEST_F(SweeperPivotTest, BackAndCancelAtThePromptsEndTheAsking) {
    // Back answers 1 and Cancel 2, and the response passes them on unchanged. It starts at 0, so
    // neither case can pass by default.
    for (int answer : {1, 2}) {
        hx::user().answer(answer);
        double t = 0, point[3] = {};
        int sense = 0, response = 0;
        ask_sweeper_pivot(&shape, 0.001, &t, point, &sense, &response);
        EXPECT_EQ(response, answer);
    }
}

}  // namespace
