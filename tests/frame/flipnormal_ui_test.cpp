// Reverse Normal: selection, normal cones, confirmation of additional
// features, creation under one undo mark with rollback on failure, Apply for
// a new selection, and the feature's highlight and inquire methods.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/flipnormal_ui.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/fmi.h"
#include "hxmessages/listing.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// The label the cones are drawn under, for the dialog as well as for the feature's highlight. It
// has to match the value used there, or the lookups below find no cones.
constexpr int kNormalCones = 17;

// Tests queue the user's steps first and then call FLIPNORMAL_ui_create, which plays them. The
// inspect steps therefore run while the dialog is open, and the expectations after the call see
// what it left behind. An ASSERT inside such a step leaves only that lambda, not the test.
class FlipnormalTest : public HostTest {
protected:
    FixturePart part{"plate"};
    // Members are initialised in the order they are declared, so `part` has to stay above the
    // bodies made from it.
    tag_t sheet1 = part.sheet(2);
    tag_t sheet2 = part.sheet(3);
    tag_t block = part.solid(6);

    // Reverse-normal features of the part, in feature order, by their sheets.
    std::vector<tag_t> reversed_sheets() {
        // Walks all feature records of the part, keeps those whose parameters are of the
        // reverse-normal class and follows each one's body reference to its sheet. A sheet
        // reversed twice appears twice, which the tests on additional features rely on.
        std::vector<tag_t> sheets;
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        FREC_ask_frecs_of_part(part.tag(), &count, &frecs);
        for (int i = 0; i < count; ++i)
            if (FREC_ask_parms_of_frec(frecs[i])->ClassId() == Norvik::FLIPNORMAL_feature_parmsClassId)
                sheets.push_back(BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(frecs[i])));
        // The query hands over the array, so it is freed here; the records it points to still
        // belong to the part.
        SM_free(frecs);
        return sheets;
    }
    // OK, Apply and Display Normal are expected to switch together. It reads the dialog that is
    // open now, so it belongs inside an inspect step.
    void expect_selection_controls(bool sensitive) {
        auto view = hx::dialog::current();
        EXPECT_EQ(view.ok_sensitive, sensitive);
        EXPECT_EQ(view.apply_sensitive, sensitive);
        EXPECT_EQ(view.item("Display Normal").sensitive, sensitive);
    }
};

TEST_F(FlipnormalTest, ControlsFollowTheSelectionAndConesShowTheNormals) {
    hx::user()
        .inspect([&] { expect_selection_controls(false); })
        .select({sheet1, sheet2})
        .inspect([&] {
            expect_selection_controls(true);
            auto cones = hx::temp::cones_of_label(kNormalCones);
            ASSERT_EQ(cones.size(), 2u);
            EXPECT_EQ(cones[0].direction[2], 1.0);  // fixture faces point along +Z
            EXPECT_TRUE(hx::highlight::is_highlighted(sheet1));
        })
        .deselect({sheet1, sheet2})
        .inspect([&] {
            expect_selection_controls(false);
            EXPECT_TRUE((hx::temp::cones()).empty());
            EXPECT_TRUE((hx::highlight::highlighted()).empty());
        })
        .press("Cancel");
    // Plays the steps queued above. They end in Cancel, so no feature may exist afterwards,
    // although cones and highlights had been shown.
    FLIPNORMAL_ui_create();
    EXPECT_TRUE((reversed_sheets()).empty());
    EXPECT_EQ(hx::dialog::last_closed().title, "Reverse Normal");
    EXPECT_EQ(hx::dialog::last_closed().cue, "Select sheet bodies to reverse");
}

TEST_F(FlipnormalTest, OkCreatesOneFeaturePerSheetUnderOneMark) {
    hx::user().select({sheet1, sheet2}).press("OK");
    FLIPNORMAL_ui_create();
    EXPECT_THAT(reversed_sheets(), ElementsAre(sheet1, sheet2));
    // Two features but a single mark, so one undo takes back the whole OK.
    EXPECT_EQ(journal().count("mark.set"), 1u);
    EXPECT_TRUE(journal().contains("mark.set", "Reverse Normal"));
    EXPECT_TRUE(journal().contains_fields("status", {"Creating reverse normal feature..."}));
    EXPECT_TRUE((hx::highlight::highlighted()).empty());
}

// A failing sheet undoes every feature of the same OK, shows the message for
// its code and keeps the dialog open with the selection as it was.
TEST_F(FlipnormalTest, FailureUndoesTheWholeOkAndShowsItsMessage) {
    // `program` makes the host fail before the dialog runs, and `lines` are the message lines
    // expected after its severity and title. With `second_is_solid` the block takes the place of
    // the second sheet.
    struct Case {
        const char* name;
        bool second_is_solid;
        std::function<void()> program;
        std::vector<std::string> lines;
    };
    // The programmed failures hit the second construct call, so the first sheet has already been
    // reversed and there is something to undo. Codes 6 and 7 have messages of their own, while 42
    // gets the general pair of lines. The last row raises code 6 as an exception and expects the
    // same text as when it is returned.
    const std::vector<Case> cases = {
        {"solid body", true, [] {}, {"Highlighted body is not a sheet."}},
        {"split target", false, [] { hx::fail_nth_call("FLIPNORMAL_construct", 2, 6); }, {"Reversed sheet will split target solid body."}},
        {"cannot perform", false, [] { hx::fail_nth_call("FLIPNORMAL_construct", 2, 7); }, {"Cannot perform action."}},
        {"other code", false, [] { hx::fail_nth_call("FLIPNORMAL_construct", 2, 42); },
         {"Cannot perform Reverse Normal on body.", "Unexpected processing error."}},
        {"host exception", false, [] { hx::fail_nth_call("FLIPNORMAL_construct", 2, 6, hx::FailMode::throw_exception); },
         {"Reversed sheet will split target solid body."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two rows expect the same message, so an entry left from an earlier row could otherwise
        // satisfy a later one.
        journal().clear();
        tag_t second = c.second_is_solid ? block : sheet2;
        c.program();
        hx::user()
            .select({sheet1, second})
            .press("OK")
            .answer(1)
            .inspect([&] {
                EXPECT_EQ(hx::dialog::current().title, "Reverse Normal");
                EXPECT_THAT(hx::dialog::current().item("Sheet Bodies").objects, ElementsAre(sheet1, second));
                EXPECT_TRUE(hx::highlight::is_highlighted(sheet1));
                EXPECT_TRUE((reversed_sheets()).empty());
            })
            .press("Cancel");
        FLIPNORMAL_ui_create();
        std::vector<std::string> fields{"error", "Reverse Normal"};
        fields.insert(fields.end(), c.lines.begin(), c.lines.end());
        EXPECT_TRUE(journal().contains_fields("message", fields)) << journal().tail(12);
        // Fixes the order: both constructs run, the mark is undone, and only then does the message
        // appear, so the user reads it with the part already restored.
        EXPECT_TRUE(journal().has_subsequence({"mark.set", "FLIPNORMAL_construct", "FLIPNORMAL_construct", "mark.undone", "message"}));
        EXPECT_TRUE((reversed_sheets()).empty());
    }
}

TEST_F(FlipnormalTest, ExistingFeatureAsksBeforeCreatingAnother) {
    // Only sheet1 has a feature beforehand, so the question must use the singular although two
    // sheets are selected.
    part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {sheet1});
    const std::string one_sheet =
        "One or more reverse normal features already exist on the highlighted\nsheet body. Do you want to create an "
        "additional reverse normal feature\non this sheet body?";
    hx::user()
        .select({sheet1, sheet2})
        .press("OK")
        .answer(2)  // No
        .inspect([&] {
            EXPECT_EQ(hx::dialog::current().title, "Reverse Normal");
            EXPECT_THAT(hx::highlight::highlighted(), ElementsAre(sheet1, sheet2));
            EXPECT_EQ(hx::temp::cones_of_label(kNormalCones).size(), 2u);
            EXPECT_THAT(reversed_sheets(), ElementsAre(sheet1));
        })
        .press("OK")
        .answer(1);  // Yes
    FLIPNORMAL_ui_create();
    EXPECT_TRUE(journal().contains_fields("message", {"warning", "Reverse Normal", one_sheet}));
    // The OK answered with No sets no mark; the one counted here comes from the second OK, which
    // starts from the kept selection and asks again.
    EXPECT_EQ(journal().count("mark.set"), 1u);
    // The first sheet1 is the feature made by the test, followed by the two that the confirmed OK
    // adds in selection order.
    EXPECT_THAT(reversed_sheets(), ElementsAre(sheet1, sheet1, sheet2));
}

TEST_F(FlipnormalTest, SeveralSheetsWithFeaturesGetThePluralQuestion) {
    part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {sheet1});
    part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {sheet2});
    hx::user().select({sheet1, sheet2}).press("OK").answer(2).press("Cancel");
    FLIPNORMAL_ui_create();
    // Only the end of the text is checked, since that is where the plural wording shows; the
    // singular question ends in "on this sheet body?".
    EXPECT_TRUE(journal().contains("message", "on these sheet bodies?"));
    EXPECT_THAT(reversed_sheets(), ElementsAre(sheet1, sheet2));
}

TEST_F(FlipnormalTest, ApplyKeepsTheDialogForANewSelection) {
    hx::user()
        .select({sheet1})
        .press("Apply")
        .inspect([&] {
            expect_selection_controls(false);
            EXPECT_TRUE((hx::dialog::current().item("Sheet Bodies").objects).empty());
            EXPECT_THAT(reversed_sheets(), ElementsAre(sheet1));
        })
        .select({sheet2})
        .press("OK");
    FLIPNORMAL_ui_create();
    EXPECT_THAT(reversed_sheets(), ElementsAre(sheet1, sheet2));
    // Apply and OK each set their own mark, so the two features can be undone separately.
    EXPECT_EQ(journal().count("mark.set"), 2u);
}

TEST_F(FlipnormalTest, DisplayNormalRedrawsTheCones) {
    hx::user()
        .select({sheet1})
        .press("Display Normal")
        .inspect([&] { EXPECT_EQ(hx::temp::cones_of_label(kNormalCones).size(), 1u); })
        .press("Cancel");
    FLIPNORMAL_ui_create();
    // The first draw comes from selecting the sheet. The button deletes those cones before drawing
    // again, which is why one cone and not two is found while the dialog is open.
    EXPECT_TRUE(journal().has_subsequence({"temp.draw", "temp.delete", "temp.draw"}));
}

TEST_F(FlipnormalTest, RegisteredHighlightDrawsTheReversedNormalAndInquireListsTheType) {
    // Registers the feature's highlight and inquire methods; the FMI calls below reach them
    // through that registration.
    FLIPNORMAL_init_ui_method();
    tag_t flip = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {sheet1});
    Norvik::FEATURE_RECORD* frec = hx::feature::record(flip);

    ASSERT_EQ(FMI_invoke_highlight(frec, true), 0);
    auto cones = hx::temp::cones_of_label(kNormalCones);
    ASSERT_EQ(cones.size(), 1u);
    // The fixture faces point along +Z and the dialog showed 1.0, so -1.0 is the normal after
    // reversal.
    EXPECT_EQ(cones[0].direction[2], -1.0);
    EXPECT_TRUE(hx::highlight::is_highlighted(sheet1));
    EXPECT_TRUE(journal().contains("feature.highlight"));

    ASSERT_EQ(FMI_invoke_highlight(frec, false), 0);
    EXPECT_TRUE((hx::temp::cones()).empty());
    EXPECT_FALSE(hx::highlight::is_highlighted(sheet1));

    EXPECT_TRUE(FMA_can_be_inquired(Norvik::FLIPNORMAL_feature_parmsClassId));
    // Starts at a value other than the expected 0, so the check below proves that the method wrote
    // its result.
    int result = 7;
    ASSERT_EQ(FMI_invoke_inquire(frec, 0, nullptr, &result), 0);
    EXPECT_EQ(result, 0);
    ASSERT_FALSE(hx::listing::lines().empty());
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves open what follows the bracket.
    EXPECT_EQ(hx::listing::lines().back().rfind("Feature Type - Reverse Normal(", 0), 0u);
}

}  // namespace
