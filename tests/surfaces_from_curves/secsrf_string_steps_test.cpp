// The step machine of the section surface's creation methods, over each
// method's table of steps: slots filled, one step back at a time, Cancel
// letting go of everything, and the optional slope and orientation.
#include <gmock/gmock.h>

#include <string>

#include "hxdisplay/dss_hilt.h"
#include "hxfeature/cmp_profile.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "surfaces_from_curves/secsrf_fixture.h"
#include "surfaces_from_curves/secsrf_methods.h"

namespace {

using namespace brevel::secsrf;
using ::testing::IsEmpty;

// The loops below run each of these numbers through the table steps_of returns for it, so one test
// body covers many methods. Number 16 is not in the list, and a method added to the tables is
// tested by the loops only once its number stands here.
const int step_methods[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20};

// These three kinds leave their picks in cycle.strings at the step's slot. A spine goes to
// cycle.spine and a face set to cycle.faces, so those are checked separately.
bool is_string_step(StepKind kind) {
    return kind == StepKind::string || kind == StepKind::optional_string || kind == StepKind::slope_or_tangent;
}

// Gives one inner list of curve tags per string, so a slot filled by one pick of one curve
// compares equal to {{curve}} and an unused slot to an empty list.
std::vector<std::vector<tag_t>> strings_of(const CMP_profile_s& slot) { return hx::profile::strings_of(&slot); }

class SecsrfStepsTest : public SecsrfTest {
protected:
    // The return value is only the error code. Back and Cancel also return 0, and how the steps
    // ended is read from cycle.response.
    int run(int method, Cycle& cycle) { return method_of_number(method)->steps(cycle); }
};

TEST_F(SecsrfStepsTest, EachMethodFillsTheSlotsOfItsTableInStepOrder) {
    for (int method : step_methods) {
        SCOPED_TRACE("method " + std::to_string(method));
        const auto steps = steps_of(method);
        ASSERT_FALSE(steps.empty());
        // The whole script is queued before the run. Each step gets its own curve, so a string
        // stored in the wrong slot shows up; faces alternate between two.
        for (std::size_t i = 0; i < steps.size(); ++i) act(steps[i], curves[i], faces[i % 2]);
        Cycle cycle;
        ASSERT_EQ(run(method, cycle), 0);
        EXPECT_EQ(cycle.response, response_ok);
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& s = steps[i];
            if (is_string_step(s.kind)) {
                // The expected slot comes from the table, not from the step's position: step i's
                // pick must lie in slot s.slot.
                EXPECT_EQ(strings_of(cycle.strings[s.slot]), (std::vector<std::vector<tag_t>>{{curves[i]}})) << i;
            }
            if (s.kind == StepKind::spine) {
                EXPECT_EQ(strings_of(cycle.spine), (std::vector<std::vector<tag_t>>{{curves[i]}}));
            }
            if (s.kind == StepKind::face_set) {
                // The count must hold before the first face is read, hence ASSERT rather than
                // EXPECT.
                ASSERT_EQ(cycle.face_count[s.slot], 1);
                EXPECT_EQ(cycle.faces[s.slot][0], faces[i % 2]);
            }
        }
        // The selections stay for the creation, unhighlighted.
        EXPECT_TRUE(hx::highlight::lit().empty());
        // A queued answer left over would mean that the machine asked for fewer steps than the
        // table has.
        EXPECT_EQ(hx::user().pending(), 0u);
        release(cycle);
    }
}

TEST_F(SecsrfStepsTest, BackAtTheSecondStepAsksTheFirstAgainAndFreesItsFaces) {
    for (int method : step_methods) {
        SCOPED_TRACE("method " + std::to_string(method));
        const auto steps = steps_of(method);
        // The first step is answered with a curve and a face that differ from the curves[0] and
        // faces[0] given later, so a leftover of this first answer can be told from the second.
        act(steps[0], curves[10], faces[2]);
        // This answer falls to the second step. The loop after it therefore starts again at step 0
        // and not at step 1.
        hx::user().answer(1);
        for (std::size_t i = 0; i < steps.size(); ++i) act(steps[i], curves[i], faces[i % 2]);
        Cycle cycle;
        ASSERT_EQ(run(method, cycle), 0);
        EXPECT_EQ(cycle.response, response_ok);
        if (steps[0].kind == StepKind::face_set) {
            // A count of 1 shows that the earlier face was dropped; had the second pick been added
            // to it, the count would be 2.
            ASSERT_EQ(cycle.face_count[0], 1);
            EXPECT_EQ(cycle.faces[0][0], faces[0]);
        } else {
            EXPECT_EQ(strings_of(cycle.strings[0]), (std::vector<std::vector<tag_t>>{{curves[0]}}));
        }
        EXPECT_TRUE(hx::highlight::lit().empty());
        release(cycle);
    }
}

TEST_F(SecsrfStepsTest, BackAtTheFirstStepOrCancelAtTheLastLetsGoOfEverything) {
    for (int method : step_methods) {
        for (const int leave : {response_back, response_cancel}) {
            SCOPED_TRACE("method " + std::to_string(method) + " response " + std::to_string(leave));
            const auto steps = steps_of(method);
            // Back is given with nothing answered, Cancel with all but the last step answered. In
            // a table of five steps, Cancel comes after four picks, so there are four selections
            // to let go of.
            const std::size_t answered = leave == response_back ? 0 : steps.size() - 1;
            for (std::size_t i = 0; i < answered; ++i) act(steps[i], curves[i], faces[i % 2]);
            // Kinds from radius onwards are dialogs and are left by a button; earlier kinds are
            // selections and take a numeric answer. The comparison relies on the order of the
            // StepKind enumerators, so a new kind must be placed on the right side of radius.
            const bool dialog = answered < steps.size() && steps[answered].kind >= StepKind::radius;
            if (dialog)
                hx::user().press(leave == response_back ? "Back" : "Cancel");
            else
                hx::user().answer(leave);
            Cycle cycle;
            ASSERT_EQ(run(method, cycle), 0);
            EXPECT_EQ(cycle.response, leave);
            for (const CMP_profile_s& slot : cycle.strings) EXPECT_THAT(strings_of(slot), IsEmpty());
            EXPECT_THAT(strings_of(cycle.spine), IsEmpty());
            EXPECT_TRUE(hx::highlight::lit().empty());
            release(cycle);
        }
    }
}

TEST_F(SecsrfStepsTest, TheSlopeOfMethod7IsOptionalOnlyForAStartStringOnAFace) {
    struct Case {
        const char* what;
        bool on_face;
    };
    for (const Case c : {Case{"free start string", false}, Case{"start string on a face", true}}) {
        SCOPED_TRACE(c.what);
        journal().clear();
        // The edge check is made to succeed and hand back faces[0], which is what makes the start
        // string count as lying on a face.
        if (c.on_face) hx::program("SECSRF_ck_edge_in_profile").returns(0).out(2, faces[0]);
        hx::user().select({curves[0]});
        if (c.on_face)
            hx::user().answer(3);  // OK: the face tangent is the slope
        else
            hx::user().answer(3).select({curves[1]});  // OK alone waits for a slope
        // These two picks answer the steps after the slope and are the same in both cases, so only
        // the slope step differs.
        hx::user().select({curves[2]}).select({curves[3]});
        Cycle cycle;
        ASSERT_EQ(run(7, cycle), 0);
        EXPECT_EQ(cycle.response, response_ok);
        // The cue that offers the face tangent must appear for the string on a face and must not
        // appear for the free one.
        EXPECT_EQ(journal().contains_fields("cue", {"##01Section*Select start slope control, enter OK to use face "
                                                    "tangent as slope"}),
                  c.on_face);
        // Slot 1 is the slope. It stays empty when OK accepted the face tangent, and holds a
        // string when curves[1] had to be picked.
        EXPECT_EQ(strings_of(cycle.strings[1]).empty(), c.on_face);
        hx::clear_program("SECSRF_ck_edge_in_profile");
        release(cycle);
    }
}

TEST_F(SecsrfStepsTest, TheOrientationCurveOfACircleMayBeSkipped) {
    // The bare OK answers the orientation step with nothing picked. The next pick, curves[1], must
    // then land in the spine and not in the orientation slot, and the last OK closes the dialog.
    hx::user().select({curves[0]}).answer(3).select({curves[1]}).press("OK");
    Cycle cycle;
    ASSERT_EQ(run(20, cycle), 0);
    EXPECT_EQ(cycle.response, response_ok);
    EXPECT_THAT(strings_of(cycle.strings[1]), IsEmpty());
    EXPECT_EQ(strings_of(cycle.spine), (std::vector<std::vector<tag_t>>{{curves[1]}}));
    release(cycle);
}

TEST_F(SecsrfStepsTest, TheHighlightEndCueKeepsItsSpelling) {
    for (std::size_t i = 0; i < steps_of(11).size(); ++i) act(steps_of(11)[i], curves[i], faces[0]);
    Cycle cycle;
    ASSERT_EQ(run(11, cycle), 0);
    // The text is matched as spelled, doubled h included, so changing the spelling in the cue or
    // here alone makes the test fail.
    EXPECT_TRUE(journal().contains_fields("cue", {"##01Section*Select hHighlight end"}));
    release(cycle);
}

}  // namespace
