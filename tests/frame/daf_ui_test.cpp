// Data-access feature listing: the lines for a full record, what is left out
// when optional data is missing, the case-blind gap parameter, and the
// record freed on every way out.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/daf_ui.h"
#include "hxcore/error.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/listing.h"
#include "hxmodel/daf.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;

// Expected lists compare whole lines, so a separator must be exactly 60 dashes.
const std::string kSep(60, '-');

// Tests reach the listing through FMI_invoke_inquire on the feature's record, not by calling the
// data-access code directly, so SetUp has to run DAF_init_ui_method before a test asks for a
// listing.
class DafTest : public HostTest {
protected:
    // These three initialisers depend on declaration order: body is built in part, and feature is
    // built on body. GoogleTest constructs them before SetUp runs.
    FixturePart part{"imported"};
    tag_t body = part.solid(6);
    tag_t feature = part.feature(Norvik::DAF_parmsClassId, "DATA_ACCESS", {body});

    void SetUp() override {
        HostTest::SetUp();
        DAF_init_ui_method();
    }
    // Runs the inquiry and returns what the listing window then holds. It does not empty the
    // window itself, so a test that lists more than once has to do that between calls. The check
    // is EXPECT because ASSERT cannot be used in a function that returns a value.
    std::vector<std::string> listing() {
        int result = 0;
        EXPECT_EQ(FMI_invoke_inquire(hx::feature::record(feature), 0, nullptr, &result), 0);
        return hx::listing::lines();
    }
};

TEST_F(DafTest, FullRecordListsEveryGroupInOrder) {
    // This one answer supplies both "Brep Body Tag = 57" and the sub object's "Object Tag = 57"
    // below.
    hx::program("TAG_ask_sub_file_id_of_tag").returns(57);
    hx::daf::Data d;
    d.source_name = "Boss1";
    d.source_type = "BOSS";
    d.target_feature = "Block1";
    d.status = 4;
    d.tolerance = 0.01;
    // The sixteen values are printed four to a row in storage order, so the 5 in fourth place ends
    // the first row.
    d.transform = std::array<double, 16>{1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    d.brefs = {BREF_ask_bref_of_eidbody(body)};
    // GapString is pulled out of the parameters: G7 appears near the top as "JZ Gap ID = G7", and
    // the parameter group lists just Height.
    d.parameters = {{"Height", "0.02"}, {"GapString", "G7"}};
    // Of these three, Color alone is expected in the listing. The text attribute "brep" and the
    // WFObject attribute "link" must leave no line, just as "w" must not in the sub object below.
    d.attributes = {{"brep", "x", "Text"}, {"Color", "red", "Text"}, {"link", "y", "WFObject"}};
    d.sub_objects = {{"S1", "Edge", {{"Radius", "2"}}, {{"Note", "n", "Text"}, {"w", "z", "WFObject"}}, body}};
    d.topology_objects = {{"T1", "Face", std::nullopt, {{1, 2, 3}}}};
    // Empty optionals in a constraint produce no line, so this one lists a type, a value and two
    // references, and nothing for its second and last fields.
    d.constraint_sets = {{"C1", "XY", 0.001, {{std::string("Parallel"), std::nullopt, std::string("0"), std::string("L1"),
                                               std::string("L2"), std::nullopt}}}};
    hx::daf::set_data(feature, d);
    const std::vector<std::string> expected = {
        "Feature Type = Data Access", kSep,
        "Source Data Feature Name = Boss1", "Source Data Feature Type = BOSS", "Target Feature = Block1",
        "Status = Recover Brep Used", "JZ Gap ID = G7",
        kSep, "Brep Body Tag = 57",
        kSep, "Tolerance = 0.01", "Transform Matrix:",
        "   [ 1.000000 0.000000 0.000000 5.000000 ]", "   [ 0.000000 1.000000 0.000000 0.000000 ]",
        "   [ 0.000000 0.000000 1.000000 0.000000 ]", "   [ 0.000000 0.000000 0.000000 1.000000 ]",
        kSep, "All parameters below are in meter unit if apply.", kSep, "Height = 0.02", kSep, "Color = red",
        kSep, "Sub Objects:", "------------", "ID = S1", "Type = Edge", "Radius = 2", "Note = n", "Object Tag = 57", kSep,
        "Topology Objects:", "-----------------", "ID = T1", "Type = Face", "Sample Points:",
        "   [ 1.000000 2.000000 3.000000 ]", kSep,
        "Sketch Constraints:", "-------------------", "ID = C1", "Constraint Plane = XY", "Distance Tolerance = 0.001",
        kSep, "Type = Parallel", "Value = 0", "Reference 1 = L1", "Reference 2 = L2", kSep, kSep,
    };
    // The match covers order and count, so an extra, missing or moved separator fails as well as a
    // wrong text.
    EXPECT_THAT(listing(), ElementsAreArray(expected));
}

TEST_F(DafTest, MissingOptionalDataLeavesItsLinesOut) {
    // No target, gap parameter, transform, body or objects are set, and status 0 has no text.
    // Lines for these vanish together with their headings, but the body group's separator stays,
    // which gives two separators in a row, and so does the heading above the empty parameter
    // group.
    hx::daf::Data d;
    d.source_name = "Pad";
    d.source_type = "PAD";
    d.status = 0;
    d.tolerance = 0.5;
    hx::daf::set_data(feature, d);
    const std::vector<std::string> expected = {
        "Feature Type = Data Access", kSep, "Source Data Feature Name = Pad", "Source Data Feature Type = PAD",
        kSep,  // no body with a sub-file id
        kSep, "Tolerance = 0.5",
        kSep, "All parameters below are in meter unit if apply.", kSep, kSep,
    };
    EXPECT_THAT(listing(), ElementsAreArray(expected));
}

TEST_F(DafTest, StatusTexts) {
    // Status 4 is covered by the full record and 0 by the test above; here come 1 to 3, then 5,
    // which has no text.
    const std::pair<int, const char*> cases[] = {{1, "Status = Failed"}, {2, "Status = Unattempted"}, {3, "Status = Unsupported"}};
    for (const auto& [status, line] : cases) {
        hx::daf::Data d;
        d.status = status;
        hx::daf::set_data(feature, d);
        // Emptied before each listing so that a status line from an earlier round cannot satisfy
        // this check, or spoil the Not check at the end.
        listUIcleanText();
        EXPECT_THAT(listing(), Contains(line));
    }
    hx::daf::Data d;
    d.status = 5;
    hx::daf::set_data(feature, d);
    listUIcleanText();
    EXPECT_THAT(listing(), Not(Contains(testing::StartsWith("Status"))));
}

// The listing's record is freed also when a host call fails half-way
// (the fixture checks no allocation is left).
TEST_F(DafTest, RecordIsFreedWhenAListingCallThrows) {
    hx::daf::Data d;
    d.parameters = {{"Height", "1"}};
    hx::daf::set_data(feature, d);
    // The very first line written throws, so the record has been fetched but nothing is listed
    // yet.
    hx::fail_nth_call("base_ListWin_OutputLine", 1, 42, hx::FailMode::throw_exception);
    int result = 0;
    // The error must travel out through FMI_invoke_inquire as an exception, not come back as a
    // return code, so freeing the record has to work while the stack unwinds.
    EXPECT_THROW(FMI_invoke_inquire(hx::feature::record(feature), 0, nullptr, &result), Norvik::Error::Exception);
    EXPECT_TRUE(journal().contains("DAF_free_data"));
}

}  // namespace
