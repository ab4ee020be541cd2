// The fillet-sheet step routines: which point prompt comes next, the
// direction question flipping once, the value fields of the rho functions,
// the limits (one or two) and the creation messages.
#include "sheet_editing/k234_fillet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic_messages.h"
#include "hxentity/entity.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Runs the step routines one at a time with scripted replies. The journal tells which prompts
// appeared and how often, and the output arguments tell what each step decided.
class FilletRoutinesTest : public HostTest {
protected:
    // Declared before the face, whose initialiser adds a one-face sheet to this part.
    FixturePart part{"fillet"};
    tag_t face = hx::entity::find(part.sheet(1))->faces.at(0);

    // The entries of the newest prompt titled `title`.
    std::vector<std::string> entries_of(const std::string& title) const {
        std::vector<std::string> found;
        // Each match replaces the one before, so the last prompt with that title wins. An empty
        // result means that no such prompt was shown, or that it had no entries.
        for (const hx::JournalEntry& e : hx::journal().named("menu"))
            if (!e.fields.empty() && e.fields[0] == title) found.assign(e.fields.begin() + 1, e.fields.end());
        return found;
    }
    // Matches only cues whose first field is empty. The limit prompts of k23420 put "Fillet"
    // there, so their tests look in the journal directly.
    bool cue_shown(const std::string& cue) const { return hx::journal().contains_fields("cue", {"", cue}); }
};

TEST_F(FilletRoutinesTest, NextSpinePointPromptFollowsTheFilletType) {
    struct Case {
        int type, points;
        const char* cue;
    };
    // With one point given, the constant and S-shaped types go on to the end point, while the
    // general type wants more spine points. From two points on, the constant type asks for spine
    // points as well.
    const Case cases[] = {
        {kFilletConstant, 1, "Fillet - End Point"},
        {kFilletSShaped, 1, "Fillet - End Point"},
        {kFilletGeneral, 1, "Fillet - Point on Spine"},
        {kFilletConstant, 2, "Fillet - Point on Spine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue);
        // Without this, the cue and the b4001 count of an earlier case would still be found; two
        // of the cases share the same cue.
        journal().clear();
        fillet_settings().fillet_type = c.type;
        hx::user().position(1, 2, 3);
        double point[3] = {0, 0, 0};
        int answer = 0;
        const int code = 0;
        k23411(&code, &c.points, point, &answer);
        EXPECT_EQ(answer, 5);
        EXPECT_TRUE(cue_shown(c.cue));
        EXPECT_EQ(journal().count("b4001"), 1u) << "asked once";
        EXPECT_DOUBLE_EQ(point[2], 3);
    }
}

TEST_F(FilletRoutinesTest, StartPointIsAskedAgainWhileTheAnswerIsOk) {
    // Each 3 is an OK without a point, which the routine does not accept as a start, so it prompts
    // again: two OKs and one position make three b4001 calls.
    hx::user().answer(3).answer(3).position(4, 5, 6);
    double point[3] = {0, 0, 0};
    int answer = 0;
    const int code = 0, none = 0;
    k23411(&code, &none, point, &answer);
    EXPECT_EQ(journal().count("b4001"), 3u);
    EXPECT_TRUE(cue_shown("Fillet - Start Point"));
    EXPECT_EQ(answer, 5);
}

TEST_F(FilletRoutinesTest, NoToTheDirectionFlipsItOnceAndNegatesTheFaceValue) {
    // The radius is at index 1 here. k23421 takes its values without the leading entry, so there
    // the radius is at index 0.
    double values[kFilletValues] = {0, 1, 1, 0.5};
    const double point[3] = {1, 0, 0};
    const int circular = kCrossCircular;
    int work = 0, sign = 0, answer = 0;
    double face_value = 0;
    // The typed text replaces the radius of 1 and the "No" rejects the direction shown. The
    // routine then turns the direction itself, so sign, face value and direction all come out
    // negative, and no second question needs a reply.
    hx::user().type({"2.5"}).choose("No");
    k23413(&face, point, &circular, values, &work, &face_value, &sign, &answer);
    EXPECT_EQ(answer, 6);
    EXPECT_EQ(sign, -1);
    EXPECT_DOUBLE_EQ(face_value, -1.0);
    EXPECT_DOUBLE_EQ(values[1], 2.5) << "the radius entered goes back";
    EXPECT_DOUBLE_EQ(fildt3.direction[2], -1.0);
    EXPECT_EQ(journal().count("gt101"), 1u) << "not asked again after the flip";
    EXPECT_EQ(journal().count("b601i"), 1u);
}

TEST_F(FilletRoutinesTest, ARefusedSectionAsksTheValuesAgain) {
    // Only the first section computed is refused; once the queue is used up, the next one
    // succeeds.
    hx::fillet::Section gouging;
    gouging.status = 3;
    hx::fillet::queue_section(gouging);
    double values[kFilletValues] = {0, 1, 1, 0.5};
    const double point[3] = {1, 0, 0};
    const int conic = kCrossConic;
    int work = 0, sign = 0, answer = 0;
    double face_value = 0;
    fillet_settings().rho_function = kFilletLinear;
    // The replies in turn: OK to the values, 1 to the gouging message, OK to the values asked
    // again, "Yes" to the direction. Hence two gt118 calls and a sign of 1.
    hx::user().answer(3).answer(1).answer(3).choose("Yes");
    k23413(&face, point, &conic, values, &work, &face_value, &sign, &answer);
    EXPECT_EQ(answer, 5);
    EXPECT_EQ(sign, 1);
    EXPECT_TRUE(message_shown("Fillet Gouging Faces "));
    EXPECT_TRUE(message_shown("Respecify Functional Values "));
    EXPECT_EQ(journal().count("gt118"), 2u);
}

TEST_F(FilletRoutinesTest, RhoFunctionChoosesTheValueFields) {
    struct Case {
        int cross_section, rho;
        const char* title;
        std::vector<std::string> fields;
    };
    // A circular section needs only a radius. A conic one adds the ratio, and also rho unless the
    // least-tension function is set, which leaves no rho to enter.
    const Case cases[] = {
        {kCrossCircular, kFilletConstant, "Fillet*Specify Radius ", {"Radius"}},
        {kCrossConic, kRhoLeastTension, "Fillet*Specify Functional Values ", {"Radius", "Ratio"}},
        {kCrossConic, kFilletSShaped, "Fillet*Specify Functional Values ", {"Radius", "Ratio", "Rho"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.size());
        fillet_settings().rho_function = c.rho;
        hx::user().type(std::vector<std::string>(c.fields.size(), "2"));
        double values[3] = {1, 1, 0.5};
        int answer = 0;
        k23421(&c.cross_section, values, &answer);
        EXPECT_EQ(answer, 5);
        EXPECT_EQ(entries_of(c.title), c.fields);
        // Checks the last field shown, the one most easily lost: with Radius and Ratio, values[1]
        // goes from 1 to 2, and with all three fields, values[2] goes from 0.5 to 2.
        EXPECT_DOUBLE_EQ(values[c.fields.size() - 1], 2);
    }
}

TEST_F(FilletRoutinesTest, StartLimitAnsweredOkGivesOneLimit) {
    double values[kFilletValues] = {0, 1, 1, 0.5};
    const int circular = kCrossCircular, constant = kFilletConstant;
    int limits = 0, answer = 0;
    // The first 3 passes the start limit without a point, which settles for one limit, so the end
    // point is never asked for. The second 3 accepts the values and "Yes" confirms the points.
    hx::user().answer(3).answer(3).choose("Yes");
    k23420(&circular, &constant, values, &limits, &answer);
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(limits, 1);
    EXPECT_TRUE(hx::journal().contains_fields("cue", {"Fillet", "Specify Fillet start point"}));
    EXPECT_FALSE(hx::journal().contains_fields("cue", {"Fillet", "Specify Fillet end point"}));
    EXPECT_TRUE(journal().contains("k23429"));
}

TEST_F(FilletRoutinesTest, StartAndEndLimitGiveTwoLimits) {
    double values[kFilletValues] = {0, 1, 1, 0.5};
    const int conic = kCrossConic, linear = kFilletLinear;
    int limits = 0, answer = 0;
    fillet_settings().rho_function = kFilletLinear;
    // Choosing a limit point at the start is what leads to the end prompt. Each limit takes the
    // same four replies: the menu item, the position, OK to the values and "Yes". The second line
    // adds to the same script.
    hx::user().choose("Limit Point").position(0, 0, 0).answer(3).choose("Yes");
    hx::user().choose("Limit Point").position(1, 0, 0).answer(3).choose("Yes");
    k23420(&conic, &linear, values, &limits, &answer);
    EXPECT_EQ(answer, 3);
    EXPECT_EQ(limits, 2);
    EXPECT_EQ(entries_of("Fillet Points Okay  "), (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(FilletRoutinesTest, MemoryShortageAndBadLimitChecks) {
    double values[kFilletValues] = {0, 1, 1, 0.5};
    const int circular = kCrossCircular, constant = kFilletConstant;
    int limits = 0, answer = 0;
    // A gouging check asks the limits again; then the host runs out of memory.
    hx::program_next("k23429").out(1, 3);
    // First pass: OK to the limit, OK to the values, "Yes" to the points, then 1 to the gouging
    // message that the programmed check brings.
    hx::user().answer(3).answer(3).choose("Yes").answer(1);
    hx::fillet::Section no_memory;
    no_memory.status = -1;
    // The order of the queue matters: the good section serves the first pass so that it gets as
    // far as the k23429 check, and the failing one is left for the second.
    hx::fillet::queue_section({});
    hx::fillet::queue_section(no_memory);
    // The second pass has no "Yes", because the section fails before the points are confirmed; the
    // last 1 replies to the memory message.
    hx::user().answer(3).answer(3).answer(1);
    k23420(&circular, &constant, values, &limits, &answer);
    EXPECT_EQ(answer, -1);
    EXPECT_TRUE(message_shown("Fillet Gouging Face "));
    EXPECT_TRUE(message_shown("Respecify Point "));
    EXPECT_TRUE(message_shown("Unable to Allocate Memory "));
}

TEST_F(FilletRoutinesTest, CreationCodesGiveTheirLines) {
    struct Case {
        int code;
        std::vector<std::string> lines;
    };
    // Codes -4 and -5 add a line saying that a partial fillet is still made. Codes without a text
    // of their own, here -6 and 7, get the general one.
    const Case cases[] = {
        {-1, {"Unable to Allocate Memory "}},
        {-2, {"Unable to Trace "}},
        {-3, {"Fillet Gouging Faces "}},
        {-4, {"Unable to Complete Trace ", "Creating Partial Fillet "}},
        {-5, {"Excessive Curvature in Face ", "Creating Partial Fillet "}},
        {-8, {"Unable to Create ", "Functional Data Spline "}},
        {-9, {"Unable to Create Spline "}},
        {-6, {"Unable to Create Fillet "}},
        {7, {"Unable to Create Fillet "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        journal().clear();
        hx::user().answer(1);
        k23409(&c.code);
        const std::vector<hx::JournalEntry> shown = journal().named("message");
        // Exactly one message may appear, even for a text of two lines. The assertion also guards
        // shown[0] below.
        ASSERT_EQ(shown.size(), 1u);
        // The first two fields of a message entry are not text lines, so the comparison starts at
        // the third.
        EXPECT_EQ(std::vector<std::string>(shown[0].fields.begin() + 2, shown[0].fields.end()), c.lines);
    }
    const int none = 0;
    journal().clear();
    // Code 0 must stay silent. No reply is queued for it, as there is no message to answer.
    k23409(&none);
    EXPECT_FALSE(journal().contains("message"));
}

}  // namespace
