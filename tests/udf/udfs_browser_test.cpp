// The library browser: how thumbnails name a feature, the search rule,
// paging through a library of seventeen features, and the remembered
// library slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/file_root.h"
#include "hxdialog/mt_inspect.h"
#include "hxgraphics/aw2d.h"
#include "hxgraphics/cgm_picture.h"
#include "hxfeature/frec.h"
#include "hxmodel/udfs_definition.h"
#include "hxmodel/udfs_library.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfs_browser.h"

namespace {

// Writes a file of the session's file system by its host name.
bool write_file(const std::string& name, const std::vector<std::string>& lines) {
    // A failed resolve (any status but 0) ends the expression before the write, so no file is
    // written under an unresolved path. The caller gets false for either failure.
    std::string path;
    return hx::files::resolve(name.c_str(), &path) == 0 && hx::files::write_lines(path, lines);
}


TEST(BrowserNames, ThumbnailLabelsStripThePrefixAndShortenLongNames) {
    // The two names sit on either side of the limit: 47 characters come back whole, while 48 are
    // cut to the first 40 plus three dots, 43 in all. Of the prefixes, "UDF::" and "UDF__" are
    // taken off, but a single colon leaves the name as it is.
    const std::string n47(47, 'a'), n48(48, 'b');
    struct Case {
        std::string name, label;
    } cases[] = {
        {n47, n47},
        {n48, std::string(40, 'b') + "..."},
        {"UDF::bracket", "bracket"},
        {"UDF__bracket", "bracket"},
        {"UDF:bracket", "UDF:bracket"},
    };
    for (const Case& c : cases) EXPECT_EQ(UDFS__cell_label(c.name), c.label) << c.name;
}

TEST(BrowserNames, SearchIgnoresCaseAndNeedsTheTextWithinTheName) {
    // The row with "br" and "bracket" fixes the direction of the search: the text must lie within
    // the name, not the name within the text. An empty text matches.
    struct Case {
        const char* name;
        const char* text;
        bool found;
    } cases[] = {
        {"bracket", "BRA", true}, {"Bracket", "bracket", true}, {"bracket", "ket", true},
        {"br", "bracket", false}, {"bracket", "", true},       {"bracket", "clip", false},
    };
    for (const Case& c : cases) EXPECT_EQ(UDFS__name_matches(c.name, c.text), c.found) << c.name << " / " << c.text;
}

// A configured library "parts" of seventeen entries, all of the one
// definition "BRACKET".
class BrowserTest : public HostTest {
protected:
    // The steps build on each other: the definition file and the variable naming it must exist
    // before the configuration is loaded, and "BRACKET" must be defined before it is saved into
    // "parts". A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_TRUE(write_file("lib/udf.def", {"library parts lib/parts"}));
        hx::set_environment("QJOV_UDF_DEFINITION_FILE", "lib/udf.def");
        ASSERT_EQ(UDFS_lib_load_configuration(), 0);
        FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket)};
        ASSERT_NE(UDFS_create_def(features, 1, nullptr, 0, nullptr, nullptr, 0, "BRACKET", 1), nullptr);
        // This files the first entry, and the loop adds E1 to E16, which makes seventeen. All the
        // added entries name the same part file, so no further definitions are needed.
        ASSERT_EQ(UDFS_save_udfs_in_library(0, "BRACKET", "parts", "", "", "bracket.prt", "bracket.prt", ""), 0);
        for (int i = 1; i < 17; ++i)
            ASSERT_EQ(UDFS_update_library(0, "", "", "parts", ("E" + std::to_string(i)).c_str(),
                                          "lib/parts/bracket.prt", nullptr, ""),
                      0);
    }

    // Looks up an item of the dialog that is open at that moment, so it belongs inside an inspect
    // step. Being static, it can be called from lambdas that capture nothing.
    static hx::dialog::ItemView item(int position) { return hx::dialog::current().at(position); }

    // Members are initialised in the order they are declared: body needs part, and pocket needs
    // body. All three are ready before SetUp reads pocket.
    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
};

TEST_F(BrowserTest, SeventeenFeaturesMakeASecondPageOfOneCell) {
    // The user's steps are queued first and played while the browser call further down runs, so a
    // step added after that call would come too late.
    hx::user()
        .inspect([] {
            EXPECT_EQ(item(58).label, "17 user defined features found");
            EXPECT_FALSE(item(59).sensitive);  // First Page
            EXPECT_FALSE(item(60).sensitive);  // Previous page
            EXPECT_TRUE(item(61).sensitive);   // Next page
            EXPECT_TRUE(item(62).sensitive);   // Last page
        })
        .press("Next page")
        .inspect([] {
            // A cell's items lie twelve apart: the names are items 7, 19 and 31, each with its
            // drawing area one position before. With sixteen cells to a page, the seventeenth
            // feature fills only the first cell here.
            EXPECT_TRUE(item(7).sensitive);     // the first cell's name
            EXPECT_FALSE(item(19).sensitive);   // the second cell's
            EXPECT_EQ(item(19).label, " ");
            EXPECT_FALSE(item(18).sensitive);   // its drawing area
            EXPECT_TRUE(item(59).sensitive);
            EXPECT_FALSE(item(61).sensitive);
            EXPECT_FALSE(item(62).sensitive);
        })
        .press("Cancel");
    UDFS_ui_sel_frec_from_library(UDFS_BROWSER_INSERT);
    EXPECT_EQ(hx::aw2d::live_contexts(), 0u);
}

// A preview file cut short is no picture: its cell says so and takes no
// click, the page beside it is drawn, and nothing decoded is left.
TEST_F(BrowserTest, ATruncatedPictureShowsAsNoPicture) {
    hx::picture::Picture picture;
    picture.width = picture.height = 10;
    picture.polylines.push_back({{{{0, 0}}, {{10, 10}}}});
    picture.texts.push_back({1, 1, 2, "BRACKET"});
    std::vector<std::string> lines = hx::picture::lines_of(picture);
    ASSERT_TRUE(write_file("lib/parts/whole.cgm", lines));
    // Both files come from the same lines, so the missing last line is the only difference between
    // the picture that is drawn and the one that is refused.
    lines.pop_back();
    ASSERT_TRUE(write_file("lib/parts/cut.cgm", lines));
    // E1 is shown in the second cell (items 18 and 19) and E2 in the third (items 30 and 31),
    // after "BRACKET" in the first.
    ASSERT_EQ(UDFS_update_library(0, "", "lib/parts/whole.cgm", "parts", "E1", "lib/parts/bracket.prt", nullptr, ""), 0);
    ASSERT_EQ(UDFS_update_library(0, "", "lib/parts/cut.cgm", "parts", "E2", "lib/parts/bracket.prt", nullptr, ""), 0);
    hx::user()
        .inspect([] {
            EXPECT_EQ(item(19).label, "E1");
            EXPECT_TRUE(item(18).sensitive);
            EXPECT_EQ(item(31).label, "E2- No Picture -");
            EXPECT_FALSE(item(31).sensitive);
            EXPECT_FALSE(item(30).sensitive);  // its drawing area takes no click
        })
        .press("Cancel");
    UDFS_ui_sel_frec_from_library(UDFS_BROWSER_INSERT);
    // Proves that decoding the cut file was attempted, so the "No Picture" label comes from the
    // failed decode and not from an entry without a preview.
    EXPECT_TRUE(hx::journal().contains("UDFS_decode_cgm_from_library", "cut.cgm"));
    EXPECT_EQ(hx::aw2d::live_contexts(), 0u);
}

TEST_F(BrowserTest, TheNinthBrowsedLibraryPushesTheOldestSlotOut) {
    // Each round queues the class choice before the press of "Browse..." that uses it. Nine
    // different libraries go into eight slots.
    for (int i = 1; i <= 9; ++i) {
        hx::udf::queue_class_choice({"shelf"}, "L" + std::to_string(i));
        hx::user().press("Browse...");
    }
    hx::user().press("Cancel");
    UDFS_ui_sel_frec_from_library(UDFS_BROWSER_PALETTE);
    // Slot 0 holds the newest library and slot n holds L(9 - n), so slot 7 has L2 and L1 has
    // dropped out.
    EXPECT_EQ(UDFS__remembered_library(0), "/shelf/L9");
    EXPECT_EQ(UDFS__remembered_library(7), "/shelf/L2");
}

TEST_F(BrowserTest, ATypedLibraryBeginningWithASpaceIsRefused) {
    hx::user()
        .set("Library", " leading")
        .inspect([] { EXPECT_TRUE(hx::journal().contains_fields("error.print", {"670411"})); })
        .press("Cancel");
    UDFS_ui_sel_frec_from_library(UDFS_BROWSER_INSERT);
}

}  // namespace
