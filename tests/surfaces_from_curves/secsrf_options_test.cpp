// The creation-options dialog: items by rebuild type, the clamps of the
// degree and segment fields, tolerances reset or restored, and OK waiting
// for a method.
#include <gmock/gmock.h>

#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxmath/math_records.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/exp.h"
#include "standin/scripted_user.h"
#include "surfaces_from_curves/secsrf_fixture.h"
#include "surfaces_from_curves/secsrf_ui_create.h"

namespace {

using namespace brevel::secsrf;

// Opens the creation-options dialog with scripted input and compares the items shown, the values
// displayed after correction and the choices left in remembered(). That state lasts from one
// opening to the next, so SetUp clears it for each test, while a second opening within a test
// shows what carries over. Items are addressed by position: 0 picks the method, 7 the rebuild
// type, and 16 to 18 are the G0, G1 and G2 tolerances.
class SecsrfOptionsTest : public SecsrfTest {
protected:
    void SetUp() override {
        SecsrfTest::SetUp();
        remembered() = Remembered{};
    }
    // The settings left by one run are those the next run starts from.
    int run() {
        int response = 0;
        ask_creation_options(remembered().settings, response);
        return response;
    }
};

TEST_F(SecsrfOptionsTest, TheRebuildTypeShowsTheItemsItNeeds) {
    struct Case {
        const char* type;
        bool degree, fitting, advanced, g2;
    };
    // Only the G2 tolerance depends on the type, being greyed for None; G0 and G1 stay sensitive
    // in all three cases.
    for (const Case c : {Case{"Manual", true, false, false, true}, Case{"##18Advanced", false, false, true, true},
                         Case{"None", false, true, false, false}}) {
        SCOPED_TRACE(c.type);
        // A method is chosen first because OK stays greyed until there is one.
        hx::user().choose(0, {"circle"}).choose(7, {c.type}).inspect([c] {
            const auto d = hx::dialog::current();
            EXPECT_EQ(d.at(8).visible, c.degree);
            EXPECT_EQ(d.at(9).visible, c.fitting);
            EXPECT_EQ(d.at(11).visible, c.advanced);
            EXPECT_EQ(d.at(12).visible, c.advanced);
            EXPECT_TRUE(d.at(16).sensitive);
            EXPECT_TRUE(d.at(17).sensitive);
            EXPECT_EQ(d.at(18).sensitive, c.g2);
        });
        hx::user().press("OK");
        EXPECT_EQ(run(), MT_OK_RESPONSE);
    }
}

TEST_F(SecsrfOptionsTest, TypedDegreesAndSegmentsAreClampedToTheirRanges) {
    struct Case {
        int item;
        const char* typed;
        const char* shown;
    };
    // Item 8 is held between 2 and 24 and item 12 between 1 and 1000; for item 11 only the upper
    // end, 24, is tried. Typing 30 into item 8 shows 24.
    for (const Case c : {Case{8, "30", "24"}, Case{8, "1", "2"}, Case{11, "25", "24"}, Case{12, "0", "1"},
                         Case{12, "2000", "1000"}}) {
        SCOPED_TRACE(std::string(c.typed) + " in item " + std::to_string(c.item));
        hx::user().choose(0, {"circle"}).choose(7, {c.item == 8 ? "Manual" : "##18Advanced"}).set(c.item, c.typed);
        hx::user().inspect([c] { EXPECT_EQ(hx::dialog::current().at(c.item).value, c.shown); }).press("OK");
        run();
        const RebuildChoices& r = remembered().rebuild;
        // Each item has its own array in the rebuild choices. Comparing the entry with the shown
        // text proves that the corrected number is stored, not the typed one.
        const int stored = c.item == 8 ? r.degree[1] : c.item == 11 ? r.max_degree[1] : r.max_segments[1];
        EXPECT_EQ(stored, std::stoi(c.shown));
    }
}

TEST_F(SecsrfOptionsTest, ToleranceTextsAreCheckedAndEachOpeningResetsG0AndG1) {
    // Has to be set before the dialog opens, because the G0 default comes from here: the refused
    // -1 turns into 0.02.
    srfc1.distance_tolerance = 0.02;
    hx::user().choose(0, {"circle"}).choose(7, {"Manual"});
    hx::user().set(16, "-1").set(17, "not a number").set(18, "0.3");
    hx::user().inspect([] {
        const auto d = hx::dialog::current();
        EXPECT_EQ(d.at(16).value, "0.02");  // below the smallest: the default
        EXPECT_EQ(d.at(18).value, "0.3");
    });
    hx::user().press("OK");
    run();
    EXPECT_EQ(remembered().rebuild.tolerance[0], 0.02);
    EXPECT_EQ(remembered().rebuild.tolerance[2], 0.3);
    // A text that does not evaluate keeps the text and value before.
    EXPECT_EQ(remembered().rebuild.tolerance[1], srfc1.angle_tolerance);
    // The expected text is formatted from the modelling tolerance, so the check does not depend on
    // a fixed number of digits.
    char angle[40] = {};
    EXP_format_value(srfc1.angle_tolerance, angle);
    EXPECT_STREQ(remembered().rebuild.text[1], angle);

    // Whatever was typed, the next opening starts from the modelling tolerances.
    srfc1.distance_tolerance = 0.05;
    // No method is chosen, as the one from the first opening is remembered, yet G0 follows the new
    // 0.05 and not the stored 0.02.
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(16).value, "0.05"); }).press("OK");
    run();
}

TEST_F(SecsrfOptionsTest, OkWaitsForAMethodUntilOneWasChosen) {
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().ok_sensitive); });
    hx::user().choose(0, {"fillet-rho"}).inspect([] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); });
    hx::user().press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    // The choice is kept as a palette number, 6 for fillet-rho, and must be unchanged after the
    // second opening.
    EXPECT_EQ(remembered().settings.palette, 6);
    // The next opening remembers the method, and OK needs no new pick.
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); }).press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    EXPECT_EQ(remembered().settings.palette, 6);
}

}  // namespace
