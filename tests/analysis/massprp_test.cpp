// The mass-properties report and its unit conversions, the options of the
// mass analyses, the sheet analyses, and the property handlers the host's
// classic analyses call.
#include "analysis/massprp.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "analysis/mass_menus.h"
#include "frame/registration_hub.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxmath/math_records.h"
#include "hxmessages/listing.h"
#include "hxmodel/modl_units.h"
#include "hxmodelgeom/mass_analysis.h"
#include "hxmodelgeom/mass_props.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Fixture for the mass tests. The records qxdens and masprp are shared state outside the fixture:
// the code under test reads and changes them, so SetUp gives them known values before each test.
// mascom and mascom3d are not set here, so a test that needs them fills in the parts it uses.
class MassReportTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("weighed");
        // The fields are density, accuracy and units code. Several tests compare the density with
        // 7.8 afterwards to see whether it was left alone or put back, so changing it here means
        // changing those checks too.
        qxdens = QXDENS_s{7.8, 0.5, MASS_UNITS_GRAM_CM};
        masprp.kind = 2;
        masprp.tolerance_mode = 1;
        list = part->solid(1);
    }
    // Runs the report of `kind` on the results and errors.
    int report(int kind, const std::vector<double>& results, const std::vector<double>& errors = {}) {
        double r[MASS_RESULT_COUNT] = {}, e[MASS_ERROR_COUNT] = {};
        std::copy(results.begin(), results.end(), r);
        std::copy(errors.begin(), errors.end(), e);
        int response = 0;
        qxoupr(&kind, &list, r, e, &response);
        return response;
    }
    // Whether a message box showed this line.
    bool message_shown(const std::string& line) {
        for (const auto& m : journal().named("message"))
            for (const std::string& field : m.fields)
                if (field == line) return true;
        return false;
    }
    // A label that was not listed gives -1, which none of the expected values equals, so a missing
    // line fails the comparison instead of dereferencing a null pointer.
    double listed(const std::string& label) {
        const std::string* value = hx::listing::value_of(label);
        return value ? std::stod(*value) : -1;
    }
    std::optional<FixturePart> part;
    tag_t list = NULL_TAG;
};

// ---------------------------------------------------------------- units

TEST_F(MassReportTest, FactorsBetweenUnitsCodes) {
    struct Case {
        int from, to;
        double mass, length;
    };
    // Opposite directions are reciprocals: 1 / 0.002204623 gives the 453.5922921968971 of the row
    // from 1 to 3. The comparison allows only a few units in the last place, so a more exact pound
    // constant in the conversion would fail these rows.
    const Case cases[] = {
        {1, 2, 1, 0.08333333333333333},   {1, 3, 453.5922921968971, 2.54}, {2, 4, 0.4535922921968971, 0.3048},
        {3, 1, 0.002204623, 0.3937007874015748}, {3, 4, 0.001, 0.01},   {4, 2, 2.204623, 3.2808398950131235},
        {4, 3, 1000.0, 100.0},             {3, 3, 1, 1},                 {5, 1, 1, 1},
    };
    for (const Case& c : cases) {
        double mass = 0, length = 0;
        modl_ui_conv_factors(c.from, c.to, &mass, &length);
        EXPECT_DOUBLE_EQ(mass, c.mass) << c.from << " to " << c.to;
        EXPECT_DOUBLE_EQ(length, c.length) << c.from << " to " << c.to;
    }
}

// The error has to come back before the shared record is touched: both the units code 7 and the
// density keep their values, and the host's qxmass3 is not called.
TEST_F(MassReportTest, UnitsCodeOutsideTheRangeConvertsNothing) {
    qxdens.units = 7;
    double results[MASS_RESULT_COUNT] = {5}, errors[MASS_ERROR_COUNT] = {};
    EXPECT_EQ(modl_ui_conv_solid_data(list, MASS_UNITS_KG_M, results, errors), MODL_UNITS_ERR_BAD_CODE);
    EXPECT_EQ(qxdens.units, 7);
    EXPECT_DOUBLE_EQ(qxdens.density, 7.8);
    EXPECT_FALSE(journal().contains("qxmass3"));
}

// With kind 3 the density is mass per area, so the length factor divides twice, not three times.
// From kilogram and metre to gram and centimetre, 7.8 becomes 1000 * 7.8 / (100 * 100) = 0.78; the
// cubic rule of a solid would give 0.0078. The new density and units are written into qxdens
// itself.
TEST_F(MassReportTest, ThinShellDensityFollowsTheNewUnits) {
    masprp.kind = 3;
    qxdens.units = MASS_UNITS_KG_M;
    tag_t sheets = NULL_TAG;
    ASSERT_EQ(KI_crlist(KI_LIST_TYPE_TAGS, &sheets), 0);
    KI_ptinli(sheets, part->sheet(1));
    double results[MASS_RESULT_COUNT] = {}, errors[MASS_ERROR_COUNT] = {};
    EXPECT_EQ(modl_ui_conv_solid_data(sheets, MASS_UNITS_GRAM_CM, results, errors), 0);
    // The list made by this test is released before the checks; the density and units they read
    // live in qxdens, not in the list.
    KI_delist(sheets);
    EXPECT_DOUBLE_EQ(qxdens.density, 1000.0 * 7.8 / (100.0 * 100.0));
    EXPECT_EQ(qxdens.units, MASS_UNITS_GRAM_CM);
}

// Each result scales by the power of length it carries, with 10 millimetres to the centimetre:
// area 2 becomes 200, volume 3 becomes 3000, the centroid's 4 becomes 40 and the radius 7 becomes
// 70. Moments of inertia hold mass times length squared, so 5 becomes 500. Density goes the other
// way, by 1/1000 for a solid and 1/100 for a sheet, so 8 shows as 0.008 or 0.08.
TEST_F(MassReportTest, GramCentimetreResultsShowInMillimetres) {
    struct Case {
        int kind;
        double density_factor;
    };
    for (const Case& c : {Case{2, 0.001}, Case{3, 0.01}}) {
        SCOPED_TRACE(c.kind);
        // The shared kind is set along with the argument of report, so that both agree on whether
        // density is per volume or per area.
        masprp.kind = c.kind;
        hx::program("modl_ui_get_units_ftn").returns(MODL_UNITS_GRAM_MM);
        std::vector<double> results(MASS_RESULT_COUNT, 0.0);
        results[0] = 2, results[1] = 3, results[3] = 4, results[9] = 5, results[31] = 6, results[34] = 7;
        results[46] = 8;
        // The 3 answered after List All is what the report hands back as its response.
        hx::user().choose("List All").answer(3);
        EXPECT_EQ(report(c.kind, results), 3);
        EXPECT_DOUBLE_EQ(listed("Area"), 200);
        EXPECT_DOUBLE_EQ(listed("Volume"), 3000);
        EXPECT_DOUBLE_EQ(listed("Xcbar"), 40);
        EXPECT_DOUBLE_EQ(listed("Rel Con X"), 500);
        EXPECT_DOUBLE_EQ(listed("About Xp"), 600);
        EXPECT_DOUBLE_EQ(listed("Radius Con X"), 70);
        EXPECT_DOUBLE_EQ(listed("Density"), 8 * c.density_factor);
        EXPECT_FALSE(journal().contains("qxmass3"));
    }
}

// In a report of kind 1 the first two results are perimeter and area, not area and volume as in
// kinds 2 and 3. Position 0 therefore scales by 10 and position 1 by 100: 2 becomes 20 and 3
// becomes 300. The screen's values start at field 1 of the journal entry.
TEST_F(MassReportTest, AreaReportShowsPerimeterAndArea) {
    hx::program("modl_ui_get_units_ftn").returns(MODL_UNITS_GRAM_MM);
    hx::user().answer(3);
    EXPECT_EQ(report(1, {2, 3}), 3);
    const auto shown = journal().named("menu.values");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().fields.at(1), "20");
    EXPECT_EQ(shown.back().fields.at(2), "300");
}

// ---------------------------------------------------------------- relative errors

TEST_F(MassReportTest, LargeErrorAsksForMoreAccuracyBelowFullAccuracy) {
    struct Case {
        double accuracy;
        std::string style;
        std::string note;
    };
    hx::program("modl_ui_get_units_ftn").returns(MODL_UNITS_POUND_INCH);
    for (const Case& c : {Case{0.5, "4", "Increase Accuracy"}, Case{0.99999, "5", ""}}) {
        SCOPED_TRACE(c.accuracy);
        // The number of value lines is compared exactly, so the lines of the previous pass must
        // not remain in the journal.
        journal().clear();
        qxdens = QXDENS_s{7.8, c.accuracy, MASS_UNITS_POUND_INCH};
        hx::user().choose("Relative Errors").answer(2);
        EXPECT_EQ(report(2, {1.0}, {0.3}), 2);
        const auto lines = journal().named("value.line");
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(MASS_ERROR_COUNT));
        EXPECT_EQ(lines[0].fields.at(0), "Area");
        EXPECT_EQ(lines[0].fields.at(2), c.style);
        EXPECT_EQ(lines[0].fields.at(3), c.note);
        // The second error is zero, so its line keeps the ordinary style at either accuracy.
        EXPECT_EQ(lines[1].fields.at(2), "5");
    }
}

// ---------------------------------------------------------------- centroid and axes

TEST_F(MassReportTest, CreateCentroidAxesMakesWhatIsChosen) {
    struct Case {
        std::vector<std::string> chosen;
        int answer;
        std::size_t points, csys;
    };
    const Case cases[] = {
        {{"Model Centroid"}, 3, 1, 0},
        {{"Model Centroid", "Model Principle Axes"}, 3, 1, 1},
        {{"Model Principle Axes"}, 3, 0, 1},
        {{"Model Centroid"}, 1, 0, 0},
    };
    hx::program("modl_ui_get_units_ftn").returns(MODL_UNITS_GRAM_CM);
    // The lists of created objects grow over the whole test, so the expected counts are running
    // totals: points go 1, 2, 2, 2 and coordinate systems 0, 1, 2, 2.
    std::size_t points = 0, csys = 0;
    for (const Case& c : cases) {
        hx::user().choose("Create Centroid/Axes");
        for (const std::string& entry : c.chosen) hx::user().choose(entry);
        hx::user().answer(c.answer).answer(2);
        std::vector<double> results(MASS_RESULT_COUNT, 0.0);
        // Positions 22 to 30 hold three vectors of three components each, so 22, 26 and 30 are the
        // X of the first, the Y of the second and the Z of the third.
        results[22] = results[26] = results[30] = 1;  // principal axes along X, Y, Z
        EXPECT_EQ(report(2, results), 2);
        points += c.points, csys += c.csys;
        EXPECT_EQ(hx::mass::created_points().size(), points);
        EXPECT_EQ(hx::mass::created_csys().size(), csys);
    }
}

// ---------------------------------------------------------------- options

TEST_F(MassReportTest, PlanarToleranceScreenFillsTheElevenTolerances) {
    struct Case {
        std::vector<std::string> typed;
        std::vector<double> stored;  // percent
    };
    const Case cases[] = {
        {{"1", "2", "3", "4", "5", "6", "7"}, {1, 2, 3, 4, 3, 5, 6, 5, 7, 7, 7}},
        {{"0", "2", "3", "4", "5", "6", "7"}, {2, 2, 3, 4, 3, 5, 6, 5, 7, 7, 7}},
    };
    masprp.kind = 1;
    for (const Case& c : cases) {
        hx::user().choose("Tolerances").type(c.typed);
        int response = 0;
        s7002t(&response);
        EXPECT_EQ(masprp.tolerance_mode, 2);
        for (int i = 0; i < MASS_TOLERANCE_COUNT; ++i)
            EXPECT_NEAR(masprp.relative_tolerances[i] * 100, c.stored[static_cast<std::size_t>(i)], 1e-12) << i;
    }
}

// The typed percentages are stored in order until one fails. 1 and 2 become 0.01 and 0.02, 150
// percent would be 1.5 and is refused with a message, and index 3 still holds the 0.5 filled in
// beforehand. A rejected entry therefore leaves a mix of new and old tolerances.
TEST_F(MassReportTest, ToleranceOutOfRangeKeepsTheOnesBeforeIt) {
    std::fill(std::begin(masprp.relative_tolerances), std::end(masprp.relative_tolerances), 0.5);
    hx::user().answer(3).type({"1", "2", "150", "4", "5", "6", "7", "8", "9", "10", "11"}).answer(1).answer(2);
    int response = 0;
    s7002t(&response);
    EXPECT_EQ(response, 2);
    EXPECT_TRUE(message_shown("Relative Tolerance must be in range (0.0 - 1.0)"));
    EXPECT_DOUBLE_EQ(masprp.relative_tolerances[0], 0.01);
    EXPECT_DOUBLE_EQ(masprp.relative_tolerances[1], 0.02);
    EXPECT_DOUBLE_EQ(masprp.relative_tolerances[3], 0.5);
}

TEST_F(MassReportTest, ThinShellDensityInGramMillimetreIsScaled) {
    const tag_t sheet = part->sheet(1);
    const tag_t face = hx::entity::find(sheet)->faces.front();
    double density_used = -1;
    // The density has to be captured while the analysis runs, because the command puts the old one
    // back before it returns. The typed 0.01 per square millimetre is 0.01 * 100 = 1.0 per square
    // centimetre. The starting -1 would show that the analysis was never reached.
    hx::program("INFO_SAN_analyze_sheets").returns(0).does([&density_used] { density_used = qxdens.density; });
    hx::user().choose("Accuracy").type({"0.5"}).type({"0.01"}).select({face}).answer(3).answer(2);
    int choice = 5, response = 0;
    s404_sheets(&choice, &response);
    EXPECT_EQ(response, 2);
    EXPECT_DOUBLE_EQ(density_used, 1.0);
    EXPECT_EQ(masprp.kind, 3);
    EXPECT_DOUBLE_EQ(qxdens.density, 7.8);
    EXPECT_EQ(qxdens.units, MASS_UNITS_GRAM_CM);
}

// The picked face belongs to a solid body, so no sheet is left to analyse and the message appears.
// The density typed before the pick must not survive: qxdens is back at 7.8 when the command ends.
TEST_F(MassReportTest, NoSheetPickedEndsWithBack) {
    const tag_t solid = part->solid(1);
    const tag_t face = hx::entity::find(solid)->faces.front();
    hx::user().choose("Accuracy").type({"0.5"}).type({"2"}).select({face}).answer(3).answer(1);
    int choice = 4, response = 0;
    s404_sheets(&choice, &response);
    EXPECT_EQ(response, 1);
    EXPECT_TRUE(message_shown("No Sheet Body Selected"));
    EXPECT_DOUBLE_EQ(qxdens.density, 7.8);
}

// ---------------------------------------------------------------- handlers

TEST_F(MassReportTest, IntegrationScalesOrSumsAreas) {
    struct Case {
        int solid_type;
        std::vector<int> signs;
        std::vector<double> expected;
    };
    const std::vector<double> partial = {2, 3, 4, 4, 4, 5, 5, 5, 5, 5, 5};
    const Case cases[] = {
        {3, {1}, {2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {5, {1, -1}, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    const tag_t sheet = part->sheet(2);
    const std::vector<tag_t> faces = hx::entity::find(sheet)->faces;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.solid_type);
        mascom.solid_type = c.solid_type;
        mascom3d.face_count = static_cast<int>(c.signs.size());
        for (std::size_t i = 0; i < c.signs.size(); ++i) {
            mascom3d.faces[i] = faces[i];
            // Signs and integrals are queued face by face in the order of mascom3d.faces, before
            // sp320 runs and takes them. Both queues must keep that order, or a face would be
            // summed with another's sign.
            hx::program_next("es1618").returns(0).out("es1618", "sign", c.signs[i]);
            hx::mass::queue_patch_integrals(partial);
        }
        sp320();
        for (int k = 0; k < 11; ++k) EXPECT_DOUBLE_EQ(mascom.area2d[k], c.expected[static_cast<std::size_t>(k)]) << k;
    }
}

// The host's 2D analysis hands its section's properties to the library's
// handler: a value screen shows its positions of the record in display
// units and goes back to the menu, Cancel there ends the handler, and the
// menu's own answers 1 to 4 are handed back.
TEST_F(MassReportTest, SectionHandlerShowsItsScreensAndAnswersByTheMenu) {
    hx::program("MODL_ui_get_units_convert").returns(10.0);  // centimetres shown as millimetres
    std::fill(std::begin(mascom.area2d), std::end(mascom.area2d), 0.0);
    mascom.area2d[0] = 2;   // perimeter
    mascom.area2d[1] = 3;   // area
    mascom.area2d[29] = 4;  // circle diameter
    struct Case {
        std::vector<int> answers;  // the main menu's and the screens' answers in turn
        int expected;
        std::vector<std::string> shown;  // the last value screen's first values; none for no screen
    };
    using namespace brevel::mass;
    const int perimeter_area = kFirstItem, circle_size = kFirstItem + 6;
    const Case cases[] = {
        {{perimeter_area, kOk, kBack}, kBack, {"20", "300"}},
        {{circle_size, kCancel}, kCancel, {"40"}},
        {{kAlternative}, kAlternative, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        journal().clear();
        for (int a : c.answers) hx::user().answer(a);
        int response = 0;
        sp410(&response);
        EXPECT_EQ(response, c.expected);
        // No answer may be left over. In the Cancel case this shows that the screen's answer ended
        // the handler without the menu asking again, and it keeps one case's answers from leaking
        // into the next.
        EXPECT_EQ(hx::user().pending(), 0u);
        const auto screens = journal().named("menu.values");
        if (c.shown.empty()) {
            EXPECT_TRUE(screens.empty());
            continue;
        }
        ASSERT_FALSE(screens.empty());
        for (std::size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(screens.back().fields.at(i + 1), c.shown[i]);
    }
}

// Back gives 4 except in mode 3 with solid type 5, where it leads on to the face selection and
// that step's answer decides. The empty queue of answers confirms which cases ask twice. The third
// argument receives the same value as the response.
TEST_F(MassReportTest, SolidHandlerAnswersByModeAndSolidType) {
    struct Case {
        int mode, solid_type;
        std::vector<int> answers;
        int expected;
    };
    const Case cases[] = {
        {1, 5, {1}, 4},     // Back outside mode 3
        {3, 3, {1}, 4},     // Back in mode 3 of a solid
        {3, 5, {1, 2}, 2},  // Back in mode 3 of a thin shell, Cancel in the face selection
        {1, 3, {2}, 2},
    };
    for (const Case& c : cases) {
        mascom.solid_type = c.solid_type;
        for (int a : c.answers) hx::user().answer(a);
        int response = 0, mode = c.mode, second = 0;
        s409(&response, &mode, &second);
        EXPECT_EQ(response, c.expected) << c.mode << "/" << c.solid_type;
        EXPECT_EQ(second, c.expected);
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

// Registration has no guard against repetition: each call adds two, so a second call makes four.
// The counts are taken relative to the start because other code may have registered handlers
// before this test.
TEST_F(MassReportTest, HubRegistersBothHandlersOnEveryCall) {
    const int before = hx::mass::registration_count();
    STUB_register_cmodint();
    EXPECT_EQ(hx::mass::registration_count(), before + 2);
    EXPECT_EQ(hx::mass::registered_sp410(), &sp410);
    EXPECT_EQ(hx::mass::registered_s409(), &s409);
    STUB_register_cmodint();
    EXPECT_EQ(hx::mass::registration_count(), before + 4);
}

}  // namespace
