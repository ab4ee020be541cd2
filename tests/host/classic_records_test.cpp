// The classic analysis records, the legacy line formatter and the deviation
// check computations that write their check points to a scratch file.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

#include "hxcore/sm.h"
#include "hxcore/wf.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_plane.h"
#include "hxentity/topology.h"
#include "hxmath/math_records.h"
#include "hxmessages/ledit.h"
#include "hxmodel/modl_units.h"
#include "hxmodelgeom/mass_props.h"
#include "hxmodelcore/deviation.h"
#include "hxpartdoc/part.h"
#include "hxundo/ki.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks C-style routines by their status codes and by what they leave in global records such as
// mascom, deviat and vkierr. Plain cases run on the host fixture alone and cover seeding records
// by position, formatting counted lines, choosing units and converting mass properties. The
// deviation cases add a scratch file: the points to be found are programmed first, a check routine
// writes them to the unit held in deviat, and a helper reads them back. Refused calls are tested
// as closely as good ones, with outputs preset so that a stray write would show.
class ClassicRecordsTest : public HostTest {};

TEST_F(ClassicRecordsTest, ValuesAreNumberedFieldByFieldAndSeededWhole) {
    // mascom: 0-31 the 2D record, 32 tolerance, 33 density, 34 solid type, 35-36 options, 37 units.
    EXPECT_EQ(hx::records::write("mascom", 31, {4.5, 0.02, 7.8, 3, 1, 2, 4}), "");
    EXPECT_EQ(mascom.area2d[31], 4.5);
    EXPECT_EQ(mascom.tolerance, 0.02);
    EXPECT_EQ(mascom.density, 7.8);
    EXPECT_EQ(mascom.solid_type, 3);
    EXPECT_EQ(mascom.options[1], 2);
    EXPECT_EQ(mascom.units, 4);
    // Positions count from 0 within each record, so 901 at position 3 of deviat must come out as
    // face1.
    EXPECT_EQ(hx::records::write("deviat", 3, {901}), "");
    EXPECT_EQ(deviat.face1, 901u);

    double value = 0;
    // Reading goes through the same numbering: position 2 of qxdens must agree with its units
    // field, whatever value that holds.
    ASSERT_TRUE(hx::records::read("qxdens", 2, &value));
    EXPECT_EQ(value, qxdens.units);
}

TEST_F(ClassicRecordsTest, BadSeedWritesNothing) {
    // A whole copy is kept because the check is on every byte of the record, not only on the
    // positions a case aims at.
    const MASCOM_s before = mascom;
    struct Case {
        const char* record;
        int index;
        std::vector<double> values;
    };
    // The first two cases start with an acceptable value: 7.8 would fit the density at 33 before
    // 2.5 is refused at 34, and 2 would fit an option at 36 before 5 is refused at 37. All values
    // must therefore be checked before the first one is stored. The third starts on the last
    // position, 49, and runs one past it.
    for (const Case& c : {Case{"mascom", 33, {7.8, 2.5}},   // a fraction for the solid type
                          Case{"mascom", 36, {2, 5}},        // a units code outside 1 to 4
                          Case{"mascom", 49, {1, 2}},        // past the record's 50 values
                          Case{"mascom", -1, {1}},
                          Case{"nosuch", 0, {1}}}) {
        // A write reports trouble as a non-empty text; the empty text means success.
        EXPECT_NE(hx::records::write(c.record, c.index, c.values), "") << c.record << " " << c.index;
        EXPECT_EQ(std::memcmp(&mascom, &before, sizeof mascom), 0) << c.record << " " << c.index;
    }
}

// A routine that clears 48 reals from the start of mascom (the size of the
// mass-property result array) in place of the 32 of its 2D record overruns
// into the fields after it; the guard names them.
TEST_F(ClassicRecordsTest, OverrunOfTheTwoDimensionalRecordShowsInItsNeighbours) {
    // The word must be nonzero and set before the guard is made, so that clearing it later counts
    // as a change.
    ASSERT_EQ(hx::records::write("mascom", 38, {5.0}), "");  // a word of the host's own
    const hx::records::MascomGuard guard;
    // Clearing exactly the 2D record is the legitimate case, and the guard must stay silent about
    // it.
    std::memset(mascom.area2d, 0, sizeof mascom.area2d);
    EXPECT_THAT(guard.changed(), IsEmpty());

    // The overrun below is deliberate, and this keeps it inside mascom: if the result array ever
    // outgrew the record, the build would stop before the clear could touch other memory.
    static_assert(MASS_RESULT_COUNT * sizeof(double) <= sizeof(MASCOM_s));
    std::memset(static_cast<void*>(&mascom), 0, MASS_RESULT_COUNT * sizeof(double));
    // The match is exact and ordered, so a field added to the cleared range or a change in the
    // order of names has to be reflected here.
    EXPECT_THAT(guard.changed(), ElementsAre("tolerance", "density", "solid_type", "options", "units", "host_words"));
}

TEST_F(ClassicRecordsTest, FormatRecordsMakeExactCountedLines) {
    const int number = 12;
    const double real = 3.14159, negative = -2.5;
    const char* name = "Deviation Checking";
    const char* longer = "Gram-Centimetre units of the analysis";
    const char* items = "Closed*Open  *";
    struct Case {
        const char* format;
        std::vector<const void*> values;
        const char* line;
    };
    // Plain %F gives ten columns with four decimals, while %.4F drops the padding. %C stops at the
    // first asterisk, so "Closed*Open  *" yields "Closed". With %a the number is an exact width:
    // %.2a cuts "Deviation Checking" to "De" and %.11a pads "ab" with nine blanks. %.20s cuts its
    // text after 20 characters.
    const Case cases[] = {
        {"Select object %I", {&number}, "Select object 12"},
        {"%F|", {&real}, "    3.1416|"},
        {"%.4F/%.4F", {&real, &negative}, "3.1416/-2.5000"},
        {"[%c]", {name}, "[D]"},
        {"Boundary Type  - %C", {items}, "Boundary Type  - Closed"},
        {"%.2a|%.11a|", {name, "ab"}, "De|ab         |"},
        {"Units=%.20s", {longer}, "Units=Gram-Centimetre unit"},
        {"Units %.30s", {longer}, "Units Gram-Centimetre units of the a"},
        {"100%% of %I", {&number}, "100% of 12"},
        {"no conversion", {}, "no conversion"},
    };
    for (const Case& c : cases) {
        const C_MSG_s format = C_MSG_title(c.format);
        C_MSG_s line{};
        int status = -1;
        // The number of arguments in a call is fixed when it is compiled, so each count of values
        // needs its own call. The default branch reads two values; a case with three would need a
        // new branch.
        switch (c.values.size()) {
            case 0: status = xledit(&format, &line); break;
            case 1: status = xledit(&format, &line, c.values[0]); break;
            default: status = xledit(&format, &line, c.values[0], c.values[1]); break;
        }
        ASSERT_EQ(status, 0) << c.format;
        // The text is taken by its count, not up to a terminator, so a wrong count fails even when
        // the characters are right.
        EXPECT_EQ(std::string(line.text, static_cast<std::size_t>(line.count)), c.line) << c.format;
    }
}

TEST_F(ClassicRecordsTest, FormatInPlaceKeepsTheRestOfTheTitle) {
    C_MSG_s title = C_MSG_title("Through Points*Choose method for row %I    ");
    const int row = 3;
    ASSERT_EQ(nledit(&title, &row), 0);
    EXPECT_EQ(std::string(title.text, static_cast<std::size_t>(title.count)),
              "Through Points*Choose method for row 3    ");
}

TEST_F(ClassicRecordsTest, BadFormatIsRefusedAndWritesNothing) {
    const int number = 7;
    struct Case {
        const char* format;
        int code;
    };
    // The first four are refused for their conversion: an unknown letter, a precision on an
    // integer, a point without digits, and a percent sign with nothing after it. The last is well
    // formed but asks for two values.
    for (const Case& c : {Case{"%d items", LEDIT_ERR_BAD_CONVERSION}, Case{"%.4I", LEDIT_ERR_BAD_CONVERSION},
                          Case{"%.s", LEDIT_ERR_BAD_CONVERSION}, Case{"ends in %", LEDIT_ERR_BAD_CONVERSION},
                          Case{"%I and %I", LEDIT_ERR_NO_VALUE}}) {
        const C_MSG_s format = C_MSG_title(c.format);
        C_MSG_s line = C_MSG_title("untouched");
        EXPECT_EQ(xledit(&format, &line, &number, nullptr), c.code) << c.format;
        EXPECT_EQ(std::string(line.text, static_cast<std::size_t>(line.count)), "untouched") << c.format;
    }
    // A line longer than a record holds is refused, not cut.
    const C_MSG_s format = C_MSG_title("%.999a%.999a");
    // Two fields of 999 characters make a line of 1998, although the values are one letter each.
    C_MSG_s line = C_MSG_title("untouched");
    EXPECT_EQ(xledit(&format, &line, "a", "b"), LEDIT_ERR_TOO_LONG);
    // Nine is the length of "untouched", so the count as well as the text is left alone.
    EXPECT_EQ(line.count, 9);
}

TEST_F(ClassicRecordsTest, KernelErrorFillsTheErrorRecord) {
    // The zero returned is not the error itself; the outcome is read from vkierr. A later call
    // with code 0 clears both the flag and the message length, so an old error does not linger.
    EXPECT_EQ(qxerr(QX_ERR_ZERO_NORMAL), 0);
    EXPECT_EQ(vkierr.error_flag, 1);
    EXPECT_EQ(std::string(vkierr.message, static_cast<std::size_t>(vkierr.message_length)),
              "Plane normal has zero length");
    EXPECT_EQ(qxerr(0), 0);
    EXPECT_EQ(vkierr.error_flag, 0);
    EXPECT_EQ(vkierr.message_length, 0);
}

TEST_F(ClassicRecordsTest, InformationUnitsConvertFromThePartsUnits) {
    hx::part::create_part("plate.prt", PART_UNITS_MM);
    // A millimetre part starts with gram-millimetre information units, and these are the base of
    // the factors below.
    EXPECT_EQ(modl_ui_get_units_ftn(), MODL_UNITS_GRAM_MM);
    struct Case {
        int code;
        double length, mass;
    };
    // Factors go from the part's units to the chosen ones: one millimetre is 1/25.4 inch and one
    // gram 0.002204623 pound. The custom units give the same factors as kilogram-metre.
    for (const Case& c : {Case{MODL_UNITS_POUND_INCH, 1 / 25.4, 0.002204623}, Case{MODL_UNITS_GRAM_CM, 0.1, 1},
                          Case{MODL_UNITS_KG_M, 0.001, 0.001}, Case{MODL_UNITS_CUSTOM, 0.001, 0.001}}) {
        ASSERT_EQ(MODL_ui_info_units(c.code), 0);
        // Selector 1 asks for the length factor and 2 for the mass factor.
        EXPECT_DOUBLE_EQ(MODL_ui_get_units_convert(1), c.length) << c.code;
        EXPECT_DOUBLE_EQ(MODL_ui_get_units_convert(2), c.mass) << c.code;
    }
    EXPECT_EQ(MODL_ui_info_units(6), MODL_UNITS_ERR_BAD_CODE);
    // The refused code 6 must leave the last good choice in force, which is the custom units from
    // the final pass of the loop.
    EXPECT_EQ(MODL_ui_get_units(), MODL_UNITS_CUSTOM);
}

TEST_F(ClassicRecordsTest, UnitTextsFollowTheInformationUnits) {
    struct Case {
        int code;
        const char *mass, *length, *mass_short, *label;
    };
    const Case cases[] = {
        {MODL_UNITS_POUND_INCH, "Pounds", "Inches", "Lb", "Information Units  Pounds-Inches"},
        {MODL_UNITS_POUND_FOOT, "Pounds", "Feet", "Lb", "Information Units  Pounds-Feet"},
        {MODL_UNITS_GRAM_MM, "Grams", "Millimeters", "G", "Information Units  Grams-Millimeters"},
        {MODL_UNITS_GRAM_CM, "Grams", "Centimeters", "G", "Information Units  Grams-Centimeters"},
        {MODL_UNITS_KG_M, "Kilograms", "Meters", "Kg", "Information Units  Kilograms-Meters"},
        {MODL_UNITS_CUSTOM, "Kilograms", "Meters", "Kg", "Information Units  Kilograms-Meters"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(MODL_ui_info_units(c.code), 0);
        char *mass = nullptr, *length = nullptr;
        // The two strings are handed over to the caller, who frees them with SM_free; sp081 below
        // fills the caller's own buffers instead.
        ASSERT_EQ(modl_ui_get_unit_str_ftn(&mass, &length), 0);
        EXPECT_STREQ(mass, c.mass) << c.code;
        EXPECT_STREQ(length, c.length) << c.code;
        SM_free(mass);
        SM_free(length);
        char mass_short[MODL_UNITS_TEXT_SIZE], density_length[MODL_UNITS_TEXT_SIZE];
        ASSERT_EQ(sp081(mass_short, density_length), 0);
        EXPECT_STREQ(mass_short, c.mass_short) << c.code;
        // Only the mass is abbreviated here; the length comes back as the full word.
        EXPECT_STREQ(density_length, c.length) << c.code;
        EXPECT_STREQ(MODL_ui_get_units_string(1), c.length) << c.code;
        EXPECT_STREQ(MODL_ui_get_units_string(2), c.mass) << c.code;
        EXPECT_STREQ(MODL_ui_make_units_label(3), c.label) << c.code;
    }
    // Custom units are still selected from the last pass. Selector 1 labels the length alone and 3
    // labels mass and length; 4 is out of range and gives null, as does 3 for the plain unit
    // string.
    EXPECT_STREQ(MODL_ui_make_units_label(1), "Information Units  Meters");
    EXPECT_EQ(MODL_ui_make_units_label(4), nullptr);
    EXPECT_EQ(MODL_ui_get_units_string(3), nullptr);
}

// Pound-inch properties into the custom units (kilogram-metre): each
// position by its powers of length and mass, in place.
TEST_F(ClassicRecordsTest, MassPropertiesConvertIntoTheCustomUnits) {
    double results[MASS_RESULT_COUNT], errors[MASS_ERROR_COUNT];
    // With every input at 1, each converted position equals its own factor, so the expected values
    // below are the factors themselves.
    std::fill(results, results + MASS_RESULT_COUNT, 1.0);
    std::fill(errors, errors + MASS_ERROR_COUNT, 1.0);
    // The same arrays serve as source and destination, so no position may be calculated from one
    // already converted.
    ASSERT_EQ(UNITS_convert_mass_properties(MASS_UNITS_POUND_INCH, results, errors, results, errors), 0);
    // L is metres per inch. M is kilograms per pound: 1 / 0.002204623 gives about 453.59 grams,
    // and dividing by 1000 gives about 0.4536.
    const double L = 0.0254, M = 1 / 0.002204623 / 1000;
    EXPECT_DOUBLE_EQ(results[0], L * L);          // area
    EXPECT_DOUBLE_EQ(results[1], L * L * L);      // volume
    EXPECT_DOUBLE_EQ(results[2], M);              // mass
    EXPECT_DOUBLE_EQ(results[6], M * L);          // first moment
    EXPECT_DOUBLE_EQ(results[21], M * L * L);     // product about the centroid
    EXPECT_DOUBLE_EQ(results[22], 1.0);           // principal axis
    EXPECT_DOUBLE_EQ(results[40], L);             // radius of gyration
    EXPECT_DOUBLE_EQ(results[46], M / (L * L * L));  // density
    EXPECT_EQ(results[47], 1.0);                  // past the positions converted
    EXPECT_DOUBLE_EQ(errors[3], L);               // centroid radius
    EXPECT_DOUBLE_EQ(errors[12], M * L * L);

    double length = 0, mass = 0;
    char *length_label = nullptr, *mass_label = nullptr;
    ASSERT_EQ(UNITS_convert_system_unit(MASS_UNITS_GRAM_CM, &length, &length_label, &mass, &mass_label), 0);
    // One centimetre is 0.01 metre and one gram 0.001 kilogram. The labels name the units
    // converted into, not those of the code passed in.
    EXPECT_DOUBLE_EQ(length, 0.01);
    EXPECT_DOUBLE_EQ(mass, 0.001);
    EXPECT_STREQ(length_label, "Meters");
    EXPECT_STREQ(mass_label, "Kilograms");
    SM_free(length_label);
    SM_free(mass_label);
}

TEST_F(ClassicRecordsTest, UnitsCodeOutsideOneToFourConvertsNothing) {
    // 0 and 5 lie just outside either end of the accepted range.
    for (int code : {0, 5, -1}) {
        double results[MASS_RESULT_COUNT], errors[MASS_ERROR_COUNT], converted[MASS_RESULT_COUNT] = {},
                                                                    converted_errors[MASS_ERROR_COUNT] = {};
        std::fill(results, results + MASS_RESULT_COUNT, 2.0);
        std::fill(errors, errors + MASS_ERROR_COUNT, 2.0);
        // Source and destination are separate here, so the zeros in the destination show that a
        // refused call copies nothing across, not even unconverted values.
        EXPECT_EQ(UNITS_convert_mass_properties(code, results, errors, converted, converted_errors),
                  MODL_UNITS_ERR_BAD_CODE);
        EXPECT_EQ(converted[0], 0.0) << code;
        EXPECT_EQ(converted_errors[0], 0.0) << code;
        double length = -1, mass = -1;
        char *length_label = nullptr, *mass_label = nullptr;
        EXPECT_EQ(UNITS_convert_system_unit(code, &length, &length_label, &mass, &mass_label),
                  MODL_UNITS_ERR_BAD_CODE);
        // The presets of -1 and null must survive. As no label is handed out, there is nothing to
        // free.
        EXPECT_EQ(length, -1) << code;
        EXPECT_EQ(length_label, nullptr) << code;
    }
}

// The area of faces fills the perimeter and the area, in that order, of the
// 48-real result array; 13 errors.
TEST_F(ClassicRecordsTest, FaceAreaFillsPerimeterThenArea) {
    const tag_t part = hx::part::create_part("plate.prt");
    const tag_t sheet = hx::topology::create_grid(part, 1, 2);
    const std::vector<tag_t> faces = hx::entity::find(sheet)->faces;
    // Only the second face is given an area; the first keeps its area of 1.
    hx::mass::set_face_area(faces[1], 4.0);
    tag_t list = NULL_TAG;
    ASSERT_EQ(KI_crlist(10001, &list), 0);
    KI_pttgli(list, 1, static_cast<int>(faces.size()), faces.data());
    double results[QXMASS_RESULT_COUNT], errors[QXMASS_ERROR_COUNT];
    // Presetting -1 makes the zero expected in the last position proof that the routine fills the
    // whole array, including positions it has no result for.
    std::fill(results, results + QXMASS_RESULT_COUNT, -1.0);
    int status = -1;
    qxmass(list, QXMASS_KIND_FACES, results, errors, &status);
    // The list is released before the status is asserted, because a failed ASSERT leaves the test
    // at once and would skip the release.
    KI_delist(list);
    ASSERT_EQ(status, 0);
    // A square of area 1 has perimeter 4 and one of area 4, with side 2, has perimeter 8. The
    // perimeters are simply added, giving 12, so an edge shared by both faces counts twice.
    EXPECT_DOUBLE_EQ(results[QXMASS_PERIMETER], 4.0 + 8.0);  // squares of areas 1 and 4
    EXPECT_DOUBLE_EQ(results[QXMASS_AREA], 5.0);
    EXPECT_EQ(results[QXMASS_RESULT_COUNT - 1], 0.0);
    EXPECT_EQ(errors[QXMASS_ERROR_COUNT - 1], 0.0);
}

// Gives each test a scratch file named RESULT and puts its unit number in deviat.file_units[1],
// where the check routines look for it. The file is set up after the host and dropped before it,
// since it depends on the host being there.
class DeviationTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_EQ(wf100("RESULT", "", ""), 0);
        ASSERT_EQ(wf120("RESULT", &deviat.file_units[1]), 0);
    }
    void TearDown() override {
        wf110("RESULT");
        HostTest::TearDown();
    }
    // The records of the file as the deviation report reads them.
    std::vector<hx::deviation::Record> read_back() {
        const int unit = deviat.file_units[1];
        std::vector<hx::deviation::Record> records;
        int count = 0;
        if (wf243(unit) != 0 || wf212(unit, 1, &count) != 0) return records;
        for (int i = 0; i < count; ++i) {
            hx::deviation::Record r{};
            // No index is passed: each call delivers the next record, which is why the order of
            // the result is the order in the file.
            if (wf213(unit, DEVIATION_RECORD_SIZE, r.data()) != 0) break;
            records.push_back(r);
        }
        return records;
    }
    static hx::deviation::Record record(double x, double distance, double angle) {
        hx::deviation::Record r{};
        // Positions 0 to 2 hold a point, 12 the distance error and 13 the angle error. The rest
        // stay zero, so whole records can be compared: record(2, 0.3, 0.02) starts 2, 4, 6.
        r[0] = x, r[1] = 2 * x, r[2] = 3 * x, r[12] = distance, r[13] = angle;
        return r;
    }
};

TEST_F(DeviationTest, CheckPointsReadBackInOrder) {
    const std::vector<hx::deviation::Record> points = {record(1, 0.1, 0.01), record(2, 0.3, 0.02),
                                                       record(3, 0.2, 0.03)};
    // The points must be programmed before the check is called, since the check writes what has
    // been programmed.
    hx::deviation::program_records(points);
    int status = -1;
    s4013(&status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(read_back(), points);

    // A second check rewrites the file rather than appending to it.
    hx::deviation::program_records({record(9, 0.5, 0.5)});
    s401e(&status);
    EXPECT_EQ(read_back(), std::vector<hx::deviation::Record>{record(9, 0.5, 0.5)});
}

TEST_F(DeviationTest, FaceToFaceAnswersTheLargestDistanceError) {
    // The largest error is the negative one, so the answer of 0.4 shows that distances are
    // compared by size without their sign.
    hx::deviation::program_records({record(1, 0.1, 0), record(2, -0.4, 0), record(3, 0.2, 0)});
    const tag_t face = 0;
    const int u = 3, v = 3;
    double largest = 0;
    int status = -1;
    s4014(deviat.file_units, &u, &v, &face, &face, &largest, &status);
    EXPECT_EQ(status, 0);
    EXPECT_DOUBLE_EQ(largest, 0.4);
    // The number of records follows the three programmed points, not the u and v counts of 3.
    EXPECT_EQ(read_back().size(), 3u);
}

TEST_F(DeviationTest, ProgrammedStatusOrMissingFileWritesNothing) {
    hx::deviation::program_records({record(1, 0.1, 0)});
    // A programmed status replaces the normal run: 7 comes back and the point that was ready is
    // not written.
    hx::program("s4013").returns(7);
    int status = 0;
    s4013(&status);
    EXPECT_EQ(status, 7);
    EXPECT_THAT(hx::worklist::records(deviat.file_units[1]), IsEmpty());

    // Unit 0 means no file is open. TearDown drops the file by name, so clearing the number here
    // does not hinder it.
    deviat.file_units[1] = 0;
    s401e(&status);
    EXPECT_EQ(status, DEVIATION_ERR_NO_FILE);
}

TEST_F(DeviationTest, SettingsSavedAreLoadedByTheNextCommand) {
    // The last argument chooses the direction: 1 stores the settings and 0 fills the caller's
    // variables from the store.
    int points = 5, u = 4, v = 6, option = 3, save = 1, load = 0;
    double tolerances[2] = {0.05, 1.5};
    s4010init(&points, &u, &v, tolerances, &option, &save);
    // Starting from zeros, none of which equals a saved setting, shows that every value came from
    // the store.
    int p2 = 0, u2 = 0, v2 = 0, o2 = 0;
    double t2[2] = {0, 0};
    s4010init(&p2, &u2, &v2, t2, &o2, &load);
    EXPECT_EQ(std::vector<double>({double(p2), double(u2), double(v2), t2[0], t2[1], double(o2)}),
              std::vector<double>({5, 4, 6, 0.05, 1.5, 3}));
}

}  // namespace
