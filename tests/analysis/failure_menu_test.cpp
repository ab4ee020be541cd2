// Failure Data: the failure texts, the rows and their highlight, and the
// report's minimum radii over the chosen faces.
#include <gmock/gmock.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "analysis/failure_menu.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/info_analysis.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/listing.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

// Checks the failure dialog in three respects: the text for each failure code and state, the
// highlight that follows the chosen rows, and the minimum radius report that Analysis writes. The
// dialog tests first record a failure with fail(), since UI_FAILURE_menu takes no arguments and
// works from that record. They then queue row choices and buttons and run the menu. Rows are named
// "@0", "@1" and so on, in the order of the objects given to fail().
constexpr int kOk = -2;
// Position of the entity list among the dialog's items, as choose() expects it.
constexpr int kList = 0;

std::string message(int code, int state) {
    char text[133];
    // Filling the buffer with 'x' leaves no terminator in it, so the empty text for code 0, state
    // 0 is seen only if the function writes one itself.
    std::memset(text, 'x', sizeof text);
    UI_FAILURE_ask_message(code, state, text, sizeof text);
    return text;
}

// With code 0 the state selects the text; in the rows with another code the code decides, as 13
// with state 17002 shows. A state or code without an entry, such as 17005, 1076 or -1, gives
// "Undefined error message".
TEST(FailureTextTest, EachCodeAndStateHasItsText) {
    const struct {
        int code, state;
        const char* text;
    } cases[] = {
        {0, 0, ""},
        {0, 17002, "Surface failed to offset or face could not be deleted"},
        {0, 17003, "Failed to find new geometry for vertex"},
        {0, 17004, "Failed to find new geometry for edge"},
        {0, 17009, "Edge should have disappeared"},
        {0, 17014, "Face failed checks"},
        {0, 17015, "Pair of faces where face-face inconsistency found"},
        {0, 17017, "Failed to find side surface"},
        {0, 17018, "Failed to find side curve"},
        {0, 17005, "Undefined error message"},
        {13, 17002, "Boolean resulted in more than one body"},
        {39, 0, "Non-default/default offset too small"},
        {511, 3, "Face is in both pierced and faces"},
        {519, 0, "Not enough items in list"},
        {523, 0, "List of faces and dists not same length"},
        {914, 0, "Could not duplicate body, body is not a solid body"},
        {939, 0, "Body is not sheet"},
        {1032, 0, "Offset face / Pierced face is not in supplied body"},
        {1043, 0, "Proposed edge tolerance is too small"},
        {1058, 0, "Boolean failed"},
        {1069, 0, "Failed to hollow body"},
        {1072, 0, "Total thickness zero"},
        {1075, 99, "Thickening failure"},
        {1076, 0, "Undefined error message"},
        {-1, 0, "Undefined error message"},
    };
    for (const auto& c : cases) EXPECT_EQ(message(c.code, c.state), c.text) << c.code << "/" << c.state;
    // A short buffer gets as much as fits, ended.
    char small[8];
    // Eight bytes hold seven characters and the terminator, so "Boolean failed" is cut to
    // "Boolean".
    UI_FAILURE_ask_message(1058, 0, small, sizeof small);
    EXPECT_STREQ(small, "Boolean");
}

class FailureDataTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The part is held in an optional so that it is built here, after the base set-up has run,
        // and not together with the fixture object.
        part.emplace("failed");
        faces = hx::entity::find(part->solid(3))->faces;
        sheet_faces = hx::entity::find(part->sheet(2))->faces;
    }
    // The failure record holds kernel tags, so the entity tags are translated first. The highlight
    // tests check entity tags again, which covers the way back as well.
    void fail(int code, int state, const std::vector<tag_t>& objects) {
        std::vector<tag_t> kernel;
        for (tag_t o : objects) kernel.push_back(ES_solid_ask_keldon_tag(o));
        CMERR_set_keld_failure_reason(code, state, 0, static_cast<int>(kernel.size()), kernel.data());
    }
    // x moves the point along the first axis, so that equal radii can lie at different places.
    static hx::min_radii::Radius radius(double r, double x) { return {r, {x, 0.0, 0.0}, {0.5, 0.5}}; }
    // Searches for a part of a line, so the report may put other text before or after it.
    static bool listed(const std::string& line) {
        for (const std::string& l : hx::listing::lines())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    std::optional<FixturePart> part;
    std::vector<tag_t> faces, sheet_faces;
};

// The radii 5.0 and 5.00000000005 differ by 5e-11, less than 1e-10, so both points are kept and
// the report says 2. Adding 4.0 on a third face undercuts them, drops both and leaves 1 point. The
// 25000 case shows that the search has no upper limit at 10000.
TEST_F(FailureDataTest, ReportFindsTheMinimumRadiusAndWhereItLies) {
    struct Case {
        const char* what;
        std::vector<std::vector<hx::min_radii::Radius>> radii;  // per solid face
        // The singular text has two spaces after "point", where the plural has its "s".
        const char* found;
    } cases[] = {
        {"equal minima within 1e-10 share the list",
         {{radius(5.0, 1)}, {radius(5.00000000005, 2)}},
         "was found at 2 points located at coneheads with solid font"},
        {"a smaller minimum restarts it",
         {{radius(5.0, 1)}, {radius(5.00000000005, 2)}, {radius(4.0, 3)}},
         "was found at 1 point  located at coneheads with solid font"},
        {"a minimum above 10000 is still found",
         {{radius(25000.0, 1)}},
         "was found at 1 point  located at coneheads with solid font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // listed() searches the whole window, so text left from an earlier case could satisfy this
        // one.
        listUIcleanText();
        std::vector<tag_t> chosen;
        std::vector<std::string> rows;
        for (std::size_t i = 0; i < c.radii.size(); ++i) {
            // Radii set in an earlier case stay on their faces, but only the faces recorded in
            // this case's failure have rows to choose.
            hx::min_radii::set(faces[i], c.radii[i]);
            chosen.push_back(faces[i]);
            rows.push_back("@" + std::to_string(i));
        }
        fail(0, 17002, chosen);
        // The rows must be chosen before Analysis, which reports on the chosen faces and leaves
        // the dialog open for OK.
        hx::user().choose(kList, rows).press("Analysis").press("OK");
        EXPECT_EQ(UI_FAILURE_menu(), kOk);
        EXPECT_TRUE(listed("Error data: ifail = 0 , state = 17002"));
        EXPECT_TRUE(listed("Surface failed to offset or face could not be deleted"));
        EXPECT_TRUE(listed(c.found)) << ::testing::PrintToString(hx::listing::lines());
        EXPECT_FALSE(listed("No minimum radius found."));
        // Each report has to close the listing device it opened.
        EXPECT_EQ(hx::listing::open_devices(), 0);
    }
    EXPECT_GT(journal().count("DSS_TEMP_display_coneheads"), 0u);
}

// Both faces have a radius of their own, so the empty result comes from mixing a solid's face with
// a sheet's.
TEST_F(FailureDataTest, SolidAndSheetFacesTogetherFindNothing) {
    hx::min_radii::set(faces[0], {radius(5.0, 1)});
    hx::min_radii::set(sheet_faces[0], {radius(-3.0, 2)});
    fail(1075, 0, {faces[0], sheet_faces[0]});
    hx::user().choose(kList, {"@0", "@1"}).press("Analysis").press("OK");
    EXPECT_EQ(UI_FAILURE_menu(), kOk);
    EXPECT_TRUE(listed("All faces must belong to either sheets or solids for valid analysis"));
    EXPECT_TRUE(listed("No minimum radius found."));
}

TEST_F(FailureDataTest, RowsHighlightWhatTheyNameUntilTheDialogCloses) {
    fail(0, 17014, {faces[0], faces[1]});
    // The inspect step runs while the dialog waits, the only time the highlight can be seen, as
    // closing the dialog removes it.
    hx::user().choose(kList, {"@1"}).inspect([&] {
        EXPECT_TRUE(hx::highlight::is_highlighted(faces[1]));
        EXPECT_FALSE(hx::highlight::is_highlighted(faces[0]));
    });
    // Choosing row 0 replaces the earlier choice, so the highlight of row 1 has to go as well.
    hx::user().choose(kList, {"@0"}).inspect([&] {
        EXPECT_TRUE(hx::highlight::is_highlighted(faces[0]));
        EXPECT_FALSE(hx::highlight::is_highlighted(faces[1]));
    });
    hx::user().press("OK");
    EXPECT_EQ(UI_FAILURE_menu(), kOk);
    EXPECT_FALSE(hx::highlight::is_highlighted(faces[0]));
    EXPECT_FALSE(hx::highlight::is_highlighted(faces[1]));
}

TEST_F(FailureDataTest, FailureWithoutEntitiesShowsAnEmptyListAndAnalysesNothing) {
    // The failure still has a code with a text of its own, so an empty listing shows that Analysis
    // stops for lack of faces.
    fail(1075, 0, {});
    hx::user().press("Analysis").press("OK");
    EXPECT_EQ(UI_FAILURE_menu(), kOk);
    EXPECT_FALSE(journal().contains("BASE_LISTWIN_open_device"));
    EXPECT_THAT(hx::listing::lines(), Not(Contains("Thickening failure")));
}

}  // namespace
