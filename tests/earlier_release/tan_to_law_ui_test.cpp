// The law command's conic and tangent surfaces: the order of the prompts
// with Back, the section types sent to the host, the radius law and its
// remembered values, the support-face retries and their messages, and the
// "Create Law" mark a failed surface takes back.
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "earlier_release/surfaces/tan_to_law_ui.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmath/math_records.h"
#include "hxmodel/secsrf_feature.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using P = Norvik::SECSRF_feature_parms;

// Scripts whole runs of the law command and checks its prompts, host calls, messages, undo marks
// and the surfaces left in the part. A test queues the user's answers and any host failures first,
// then calls run, which plays them through one command; kind 1 gives the conic surfaces and kind 0
// the tangent ones. The command loops, asking for the next surface after each one, so a script has
// to end with a Back or a Cancel. The helper queries read the journal or the part afterwards.
class TanToLawUiTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        // The three faces serve as the tangent face and the two support faces. Of the five lines,
        // the first four are the conic's start edge, end edge, apex and spine, and the fifth its
        // centre.
        const tag_t sheet = part_.sheet(3);
        for (int i = 0; i < 3; ++i) faces.push_back(hx::entity::find(sheet)->faces[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 5; ++i) curves.push_back(hx::entity::create_curve(part_.tag(), ENTITY_TYPE_LINE));
    }

    // The returned status is 1 when Back ends the command at its first step and 2 after a Cancel.
    // Leftover actions fail the test, since they mean that a prompt the script expected never
    // came.
    int run(int kind) {
        int status = 0;
        TAN_to_law_ui(&kind, &status);
        EXPECT_EQ(hx::user().pending(), 0u) << "actions left";
        return status;
    }

    // The titles the classic prompts showed, in order.
    std::vector<std::string> prompts() const {
        std::vector<std::string> titles;
        for (const auto& entry : hx::journal().named("menu")) titles.push_back(entry.fields.at(0));
        return titles;
    }
    // The section type and attempt of each call of the host method.
    std::vector<std::string> method_calls() const {
        std::vector<std::string> calls;
        // Joins the two fields with a blank, so that section type 13 at the first attempt reads
        // "13 1".
        for (const auto& entry : hx::journal().named("TAN_TO_LAW_pi_method"))
            calls.push_back(entry.fields.at(0) + " " + entry.fields.at(1));
        return calls;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> shown;
        for (const auto& entry : hx::journal().named("message")) {
            std::string text;
            // The first two fields are skipped and the text lines start at index 2. A box of two
            // lines gives "Radius too big / Exceeds the apex point".
            for (std::size_t i = 2; i < entry.fields.size(); ++i) text += (i > 2 ? " / " : "") + entry.fields[i];
            shown.push_back(text);
        }
        return shown;
    }
    // The section-surface features of the part, oldest first.
    std::vector<FEATURE_RECORD_p_t> surfaces() const {
        int n = 0;
        FEATURE_RECORD_p_t* all = nullptr;
        // The array belongs to the caller and is freed below, once the wanted records are copied
        // out. Features without section-surface parameters are passed over.
        FREC_ask_frecs_of_part(part_.tag(), &n, &all);
        std::vector<FEATURE_RECORD_p_t> made;
        for (int i = 0; i < n; ++i)
            if (hx::secsrf::parms_of(all[i]) != nullptr) made.push_back(all[i]);
        SM_free(all);
        return made;
    }
    static int int_of(FEATURE_RECORD_p_t f, const Norvik::OM::AttributeId& att) {
        // Starts at -1 so that a read that stores nothing is not taken for section type 0, which
        // is a real value.
        int value = -1;
        OM_ask_int(hx::secsrf::parms_of(f), att, &value);
        return value;
    }
    static std::vector<tag_t> faces_of(FEATURE_RECORD_p_t f) {
        int n = 0;
        OM_ask_array_length(hx::secsrf::parms_of(f), P::tangent_faces_1AttId, &n);
        std::vector<tag_t> kept(static_cast<std::size_t>(n));
        // The length is asked first to size the vector, and the read is skipped for an empty
        // array, where data() may be null.
        if (n > 0) OM_ask_tags(hx::secsrf::parms_of(f), P::tangent_faces_1AttId, kept.data());
        return kept;
    }
    std::vector<std::string> live_marks() const {
        std::vector<std::string> names;
        for (const auto& mark : hx::undo::marks()) names.push_back(mark.name);
        return names;
    }

    // The user's answers for one conic up to its law: start edge, end edge,
    // apex, spine and (when given) a centre string.
    void conic_strings(bool with_center) {
        // The picks follow the order of the prompts. At the centre, answer 3 goes on without a
        // string, which makes section type 13; a curve there makes it 14.
        hx::user().select({curves[0]}).select({curves[1]}).select({curves[2]}).select({curves[3]});
        if (with_center)
            hx::user().select({curves[4]});
        else
            hx::user().answer(3);
    }
    // One tangent surface's face, limit and spine curves.
    void tangent_inputs(tag_t face) { hx::user().select({face}).select({curves[0]}).select({curves[1]}); }

    FixturePart part_{"plate"};
    std::vector<tag_t> faces;
    std::vector<tag_t> curves;
};

TEST_F(TanToLawUiTest, ConicPromptsFollowBackAndTheCenterStringGivesTheSectionType) {
    struct Case {
        const char* what;
        // The scripts reach curves and faces through a reference to the fixture class itself. From
        // a test body C++ allows that only for public members, which is why the fixture declares
        // them public.
        std::function<void(TanToLawUiTest&)> script;
        std::vector<std::string> prompts;
        const char* section_type;
        bool error_reported = false;
    } cases[] = {
        {"no center: type 13",
         [](TanToLawUiTest& t) { t.conic_strings(false); },
         {"Start Edge", "End Edge", "Apex", "Spine", "Center"},
         "13"},
        {"a center: type 14",
         [](TanToLawUiTest& t) { t.conic_strings(true); },
         {"Start Edge", "End Edge", "Apex", "Spine", "Center"},
         "14"},
        {"Back at the end edge asks the start edge again",
         [](TanToLawUiTest& t) {
             // Answer 1 is Back. Given at the end edge, it makes the command ask for the start
             // edge again, so all the strings are queued anew.
             hx::user().select({t.curves[0]}).answer(1);
             t.conic_strings(false);
         },
         {"Start Edge", "End Edge", "Start Edge", "End Edge", "Apex", "Spine", "Center"},
         "13"},
        {"Back at the center returns to the spine",
         [](TanToLawUiTest& t) {
             hx::user().select({t.curves[0]}).select({t.curves[1]}).select({t.curves[2]}).select({t.curves[3]});
             // Back at the centre reopens the spine prompt only; the edges and the apex stay, so
             // just the spine and the centre are picked again.
             hx::user().answer(1).select({t.curves[3]}).select({t.curves[4]});
         },
         {"Start Edge", "End Edge", "Apex", "Spine", "Center", "Spine", "Center"},
         "14"},
        {"a center that is no curve is reported and left out",
         [](TanToLawUiTest& t) {
             hx::user().select({t.curves[0]}).select({t.curves[1]}).select({t.curves[2]}).select({t.curves[3]});
             // A face is picked where a curve is wanted. The command does not ask again but builds
             // without a centre, hence type 13 and an unrepeated "Center" prompt.
             hx::user().select({t.faces[0]});
         },
         {"Start Edge", "End Edge", "Apex", "Spine", "Center"},
         "13",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The journal is emptied for each case, because prompts and host calls are compared as
        // complete lists. The surfaces in the part stay and add up to five.
        hx::journal().clear();
        c.script(*this);
        hx::user().type({"2", "3"}).answer(2);  // the law, then Cancel at the next start edge
        EXPECT_EQ(run(1), 2);
        std::vector<std::string> expected = c.prompts;
        // The surface is made and the command loops, so the start edge is asked once more before
        // the Cancel; that title ends each expected list.
        expected.push_back("Start Edge");
        EXPECT_EQ(prompts(), expected);
        EXPECT_EQ(method_calls(), std::vector<std::string>{std::string(c.section_type) + " 1"});
        // The law runs along the apex string.
        EXPECT_TRUE(hx::journal().contains("law.dialog", "spine"));
        // Compared with the flag instead of only looked for, so the four good cases also prove
        // that no error was printed.
        EXPECT_EQ(hx::journal().contains("error.print", std::to_string(CMP_ERR_NOT_A_CURVE)), c.error_reported);
    }
    EXPECT_EQ(surfaces().size(), 5u);
    skip_balance_check("undo marks");
}

TEST_F(TanToLawUiTest, BackAtTheFirstStepEndsAndCancelLaterClearsTheAttentionDisplay) {
    hx::user().answer(1);
    EXPECT_EQ(run(1), 1);
    // The journal is not cleared between the two runs, so this absence has to be checked before
    // the second run clears the display.
    EXPECT_FALSE(hx::journal().contains("DSS_ATTN_clear_all"));
    // One string is already picked when the Cancel comes, so there is something on display to
    // clear.
    hx::user().select({curves[0]}).answer(2);
    EXPECT_EQ(run(1), 2);
    EXPECT_TRUE(hx::journal().contains("DSS_ATTN_clear_all"));
    EXPECT_FALSE(hx::journal().contains("TAN_TO_LAW_pi_method"));
}

TEST_F(TanToLawUiTest, FailedSurfacesSayWhyAndLeaveNoCreateLawMark) {
    const char* const conic_messages[] = {"Radius too big / Exceeds the apex point",
                                          "Radius too small / Below the chord line",
                                          "Unable to construct the conic surface"};
    // Each pass meets one programmed failure: 11 gives the "too big" text, 12 the "too small" one,
    // and the third code the general message. All three passes belong to one run, since a failure
    // returns to the start edge.
    for (int code : {11, 12, TAN_TO_LAW_ERR_BAD_INPUT}) {
        hx::program_next("TAN_TO_LAW_pi_method").returns(code);
        conic_strings(false);
        hx::user().type({"2", "3"}).answer(1);  // the message
    }
    hx::user().answer(2);
    EXPECT_EQ(run(1), 2);
    EXPECT_EQ(messages(), std::vector<std::string>(std::begin(conic_messages), std::end(conic_messages)));
    EXPECT_EQ(hx::journal().count("TAN_TO_LAW_pi_method"), 3u);
    EXPECT_TRUE(live_marks().empty()) << "a failed pass keeps its mark";
    // Three failed passes take back three marks, which shows that the marks were set and removed,
    // not simply never set.
    EXPECT_EQ(hx::journal().count("mark.deleted"), 3u);
    EXPECT_TRUE(surfaces().empty());
}

TEST_F(TanToLawUiTest, TangentRetriesWithSupportFacesBeforeTheEndMessage) {
    // Code 14 is a failure at the start of the limit curve and 15 one at its end. A first 14 or 15
    // asks for a support face there and tries again. In the first case 14, 15, 15 gives attempts
    // 1, 2 and 3, and the repeated 15 ends it. In the last case a 14 after the end's support face
    // ends it at once, with no prompt for the start.
    struct Case {
        const char* what;
        std::vector<int> errors;   // the host's answers, in order
        std::vector<int> answers;  // the support-face prompts' answers: 5 a face, else the answer
        std::vector<std::string> calls;
        const char* last_message;
        std::vector<std::string> prompts_after_law;
    } cases[] = {
        {"start, then end, then end again",
         {14, 15, 15},
         {5, 5},
         {"1 1", "1 2", "1 3"},
         "Failed to construct section at end of the limit curve",
         {"Select support face at start", "Select support face at end"}},
        {"start refused with Cancel at the support face",
         {14},
         {2},
         {"1 1"},
         "Failed to construct section at start of the limit curve",
         {"Select support face at start"}},
        {"end at once, then the start after the end's support",
         {15, 14},
         {5},
         {"1 1", "1 2"},
         "Failed to construct section at start of the limit curve",
         {"Select support face at end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hx::journal().clear();
        for (int code : c.errors) hx::program_next("TAN_TO_LAW_pi_method").returns(code);
        hx::user().choose("Fillet Arc");
        tangent_inputs(faces[0]);
        hx::user().type({"2", "3"});
        // Each pass of this loop answers one retry: first the message box, then the support-face
        // prompt that follows it.
        for (std::size_t i = 0; i < c.answers.size(); ++i) {
            hx::user().answer(1);  // the "Unable to construct" message
            // 5 is this table's own mark for picking a face. Index i + 1 skips faces[0], the
            // tangent face, so the first support face is faces[1] and the second faces[2].
            if (c.answers[i] == 5)
                hx::user().select({faces[i + 1]});
            else
                hx::user().answer(c.answers[i]);
        }
        hx::user().answer(1).answer(2);  // the failure message, then Cancel at the next face
        EXPECT_EQ(run(0), 2);
        EXPECT_EQ(method_calls(), c.calls);
        // Retries show messages of their own before this one, so only the last is compared.
        EXPECT_EQ(messages().back(), c.last_message);
        std::vector<std::string> shown = prompts();
        const auto law_at = std::find(shown.begin(), shown.end(), "Spine Curve");
        // Without the title, law_at would be the end and the range built below would start past
        // it.
        ASSERT_NE(law_at, shown.end());
        // "Spine Curve" is the last title before the law, which shows none itself. The final title
        // is the next surface's face prompt, so the range stops before it and keeps only the
        // support-face prompts.
        std::vector<std::string> after(law_at + 1, shown.end() - 1);
        EXPECT_EQ(after, c.prompts_after_law);
        EXPECT_TRUE(live_marks().empty());
        EXPECT_TRUE(surfaces().empty());
    }
}

TEST_F(TanToLawUiTest, ALineTakesNoLawAndTheNextSurfaceKeepsNoSupportFaceOfThePreviousOne) {
    // A fillet arc made on its third try holds its face and both support faces.
    hx::program_next("TAN_TO_LAW_pi_method").returns(14);
    // Two failures are queued and the third attempt meets none, so it succeeds with a support face
    // at both ends.
    hx::program_next("TAN_TO_LAW_pi_method").returns(15);
    hx::user().choose("Fillet Arc");
    tangent_inputs(faces[0]);
    hx::user().type({"2", "3"}).answer(1).select({faces[1]}).answer(1).select({faces[2]});
    // Back to the section type from the next face; a line now.
    hx::user().answer(1).choose("Line");
    // A line is built straight after its inputs: no law values are queued here, and unanswered or
    // leftover actions would upset the run.
    tangent_inputs(faces[0]);
    hx::user().answer(2);
    EXPECT_EQ(run(0), 2);
    const std::vector<FEATURE_RECORD_p_t> made = surfaces();
    ASSERT_EQ(made.size(), 2u);
    // The stored order is start support, tangent face, end support, not the order of picking,
    // which was faces[0], faces[1], faces[2].
    EXPECT_EQ(faces_of(made[0]), (std::vector<tag_t>{faces[1], faces[0], faces[2]}));
    EXPECT_EQ(faces_of(made[1]), std::vector<tag_t>{faces[0]});
    EXPECT_EQ(int_of(made[1], P::section_typeAttId), 0);
    void* law = nullptr;
    OM_ask_pointer(hx::secsrf::parms_of(made[1]), P::radius_law_parmAttId, &law);
    EXPECT_EQ(law, nullptr);
    EXPECT_EQ(hx::journal().count("law.dialog"), 1u);
    // There is one mark for each surface made; the two retries of the fillet arc leave no extra
    // ones.
    EXPECT_EQ(live_marks(), (std::vector<std::string>{"Create Law", "Create Law"}));
    skip_balance_check("undo marks");
}

TEST_F(TanToLawUiTest, AcceptedLawsAreTheNextLawsStartValues) {
    // Conic: the first value, twice; tangent: both values.
    conic_strings(false);
    // The end value 6 differs from 4 so that the check can tell which one is remembered: the next
    // law starts from 4 and 4.
    hx::user().type({"4", "6"});
    conic_strings(false);
    hx::user().answer(2);  // Cancel in the second law: nothing made of it
    EXPECT_EQ(run(1), 2);
    const auto conic = hx::journal().named("law.dialog");
    ASSERT_EQ(conic.size(), 2u);
    EXPECT_EQ(conic[1].fields.at(2), "4");
    EXPECT_EQ(conic[1].fields.at(3), "4");

    // Clearing lets the tangent laws be counted from index 0 again, apart from the two conic ones.
    hx::journal().clear();
    hx::user().choose("Cover Arc");
    tangent_inputs(faces[0]);
    // Here both values come back, 3 and 7, unlike the conic law, which repeats its first.
    hx::user().type({"3", "7"});
    tangent_inputs(faces[0]);
    hx::user().answer(2);
    EXPECT_EQ(run(0), 2);
    const auto tangent = hx::journal().named("law.dialog");
    ASSERT_EQ(tangent.size(), 2u);
    EXPECT_EQ(tangent[1].fields.at(2), "3");
    EXPECT_EQ(tangent[1].fields.at(3), "7");
    skip_balance_check("undo marks");
}

TEST_F(TanToLawUiTest, TheStoredStringsTakeThePartsOwnTolerance) {
    // The selections take a raised copy (at least 1e-6); what the host keeps does not.
    const double kept = srfc1.distance_tolerance;
    // The value is below 1e-6 on purpose: a raised copy would reach the host as 1e-06, the part's
    // own value as 1e-07.
    srfc1.distance_tolerance = 1e-7;
    hx::user().select({curves[0]}).answer(2);
    EXPECT_EQ(run(1), 2);
    // srfc1 is a global, so its tolerance is put back. The checks around it are EXPECTs, which do
    // not leave the test early and so cannot skip this line.
    srfc1.distance_tolerance = kept;
    EXPECT_TRUE(hx::journal().contains("CMP_set_cm_from_cmp", "1e-07"));
}

}  // namespace
