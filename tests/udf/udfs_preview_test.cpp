// Preview pictures: the thumbnail size from the screen and the customer
// default, the icon size kept minus one, how a decoded picture is drawn
// (arcs, text heights, no picture) and how the graphics window is written
// as a preview file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxdefaults/cd.h"
#include "hxgraphics/aw2d.h"
#include "hxgraphics/window_sys.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "udf/udfs_preview.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The graphics context is made lazily: tests that only ask sizes or write files never open a
// window, and the teardown deletes a context only if one was made.
class PreviewTest : public HostTest {
protected:
    void TearDown() override {
        if (context_ != nullptr) AW2D_delete_context(context_);
        HostTest::TearDown();
    }
    AW2D__context_s* context() {
        if (context_ == nullptr) context_ = UDFS_create_aw2d_woindow(&window_);
        return context_;
    }
    // Reads `context_` itself, so the test must have called `context()` before. The filter keeps
    // the drawing order, which lets tests index the result.
    std::vector<hx::aw2d::Primitive> shown(hx::aw2d::Primitive::Kind kind) {
        std::vector<hx::aw2d::Primitive> out;
        for (const auto& p : hx::aw2d::shown(context_))
            if (p.kind == kind) out.push_back(p);
        return out;
    }

    int window_ = 0;
    AW2D__context_s* context_ = nullptr;
};

// A default of 100 is below the screen's 284 and becomes the width, while 400 is above it and
// changes nothing. The height is not scaled along: 178 * 100 / 284 would be about 63, but 91 is
// expected.
TEST_F(PreviewTest, DrawSizeFollowsTheScreenUnlessTheIconDefaultIsSmaller) {
    struct Case {
        int icon_default;  // 0: not set
        int width, height;
    } cases[] = {{0, 284, 178}, {100, 100, 91}, {400, 284, 178}};
    // The row with 0 has to stay first, because the loop never removes a default that an earlier
    // row has set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon_default);
        hx::screen::set(508, 317.5, 1920, 1200);
        if (c.icon_default != 0) hx::set_customer_default("Solids_UdfLibraryIconSize", c.icon_default);
        int width = 0, height = 0;
        UDFS_ask_draw_size(&width, &height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(PreviewTest, IconSizeIsKeptMinusOne) {
    UDFS_ui_set_icon_size(100, 68);
    int width = 0, height = 0;
    UDFS_ask_icon_size(&width, &height);
    EXPECT_EQ(width, 99);
    EXPECT_EQ(height, 67);
}

// Arcs about the origin that start straight up: one ending along +x (its
// end angle is 0) and one ending where it starts.
TEST_F(PreviewTest, ArcsEndingAtZeroOrAtTheirStartAreDrawnAroundAFullTurn) {
    // After the centre come the start direction (0,1), the end direction and the radius. `to_zero`
    // heads the chain and links to `full`, so it is drawn as `arcs[0]`.
    VISED_cgm_arc_s full{0, 0, 0, 1, 0, 1, 1, nullptr};
    VISED_cgm_arc_s to_zero{0, 0, 0, 1, 1, 0, 1, &full};
    VISED_cgm_t picture{0, 10, 10, 0, nullptr, nullptr, &to_zero};
    UDFS_ui_set_icon_size(100, 100);
    UDFS_load_cgm_to_image(&picture, context());
    const auto arcs = shown(hx::aw2d::Primitive::Kind::arc);
    ASSERT_EQ(arcs.size(), 2u);
    // The start direction (0,1) lies at pi/2 and the end direction (1,0) at 0. An end of 0 is
    // expected as 2 pi, which gives a sweep of three quarters of a turn instead of one running
    // backwards.
    EXPECT_NEAR(arcs[0].start, M_PI / 2, 1e-12);
    EXPECT_NEAR(arcs[0].end, kTwoPi, 1e-12);
    // Equal directions would give a sweep of 0, so a whole turn is expected. Only the difference
    // is checked, not where the angles begin.
    EXPECT_NEAR(arcs[1].end - arcs[1].start, kTwoPi, 1e-12);
}

TEST_F(PreviewTest, TextsWithoutHeightTakeOnePercentOfWidthPlusHeight) {
    char first[] = "A", second[] = "B", empty[] = "";
    // An empty text is left out even though it has a height of 5: the chain holds three texts and
    // two are drawn.
    VISED_cgm_text_s skipped{0, 0, 5, empty, nullptr};
    VISED_cgm_text_s sized{1, 1, 2, second, &skipped};
    VISED_cgm_text_s unsized{0, 0, 0, first, &sized};
    VISED_cgm_t picture{0, 10, 30, 3, &unsized, nullptr, nullptr};
    UDFS_ui_set_icon_size(100, 100);
    UDFS_load_cgm_to_image(&picture, context());
    const auto texts = shown(hx::aw2d::Primitive::Kind::text);
    ASSERT_EQ(texts.size(), 2u);
    // The picture is 10 by 30, so a text of height 0 gets (10 + 30) * 0.01 = 0.4, while a height
    // of 2 is kept.
    EXPECT_DOUBLE_EQ(texts[0].height, 0.4);
    EXPECT_DOUBLE_EQ(texts[0].running_height, 0.4);
    EXPECT_DOUBLE_EQ(texts[1].height, 2);
    EXPECT_DOUBLE_EQ(texts[1].running_height, 2);
}

TEST_F(PreviewTest, NoPictureClearsTheAreaAndNoContextDrawsNothing) {
    VISED_cgm_point_s end{1, 1, nullptr};
    VISED_cgm_point_s start{0, 0, &end};
    VISED_cgm_polyline_s line{&start, nullptr};
    VISED_cgm_t picture{0, 1, 1, 0, nullptr, &line, nullptr};
    // The line has to be on show first, otherwise the empty list after the null picture would not
    // prove that anything was cleared.
    UDFS_load_cgm_to_image(&picture, context());
    EXPECT_EQ(shown(hx::aw2d::Primitive::Kind::line).size(), 1u);
    UDFS_load_cgm_to_image(nullptr, context());
    EXPECT_TRUE(hx::aw2d::shown(context()).empty());
    // Earlier loads in this test may have started drawings too, so the null context is checked
    // against this count and not against zero.
    const std::size_t starts = journal().count("AW2D_start");
    UDFS_load_cgm_to_image(&picture, nullptr);
    EXPECT_EQ(journal().count("AW2D_start"), starts);
}

TEST_F(PreviewTest, PreviewFileGoesToItsDirectoryOrTheExpandedOne) {
    hx::set_environment("PICS", "lib/pics");
    // A name with a directory in it ignores the second argument, and a bare name is put into the
    // expanded directory. An unset variable stops the export with its error code, while an empty
    // name stops it with answer 0 and a syslog line.
    struct Case {
        const char* file;
        const char* directory;
        int answer;
        const char* written;  // null: nothing written
    } cases[] = {
        {"lib/a/one.cgm", "ignored", 0, "lib/a/one.cgm"},
        {"two.cgm", "${PICS}", 0, "lib/pics/two.cgm"},
        {"three.cgm", "$NOT_SET/x", ENV_ERR_UNSET, nullptr},
        {"", "lib", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The journal runs on through all rows, so each row compares with the count taken just
        // before its own call.
        const std::size_t exports = journal().count("CGME_export_cgm");
        EXPECT_EQ(UDFS_create_cgm_file(c.file, c.directory), c.answer);
        EXPECT_EQ(journal().count("CGME_export_cgm"), exports + (c.written ? 1 : 0));
        if (c.written) { EXPECT_TRUE(hx::files::exists(c.written)); }
    }
    EXPECT_TRUE(journal().contains("syslog", "+++ CGM file name cannot be of zero length."));
}

// Code 3555004 comes back as the return value and is logged, whereas 1090001 leaves the function
// as an exception, so a caller has to be ready for both ways.
TEST_F(PreviewTest, ExportErrorsOfThePictureRangeAreAnsweredOthersPassOn) {
    hx::program("CGME_export_cgm").throws(3555004);
    EXPECT_EQ(UDFS_create_cgm_file("lib/one.cgm", ""), 3555004);
    EXPECT_TRUE(journal().contains("syslog", "CGM Export:  Error has occurred, code = 3555004"));
    hx::program("CGME_export_cgm").throws(1090001);
    try {
        UDFS_create_cgm_file("lib/one.cgm", "");
        ADD_FAILURE() << "the export's error was swallowed";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), 1090001);
    }
}

TEST_F(PreviewTest, LibraryFileErrorNamesTheDefaultAndTextsAreCut) {
    hx::set_error_text(1035000, "cannot be read");
    hx::set_error_text(670412, "No library");
    char text[64] = "unchanged";
    UDFS_decode_error(0, text, sizeof text);
    EXPECT_STREQ(text, "unchanged");
    UDFS_decode_error(1035000, text, sizeof text);
    EXPECT_STREQ(text, "Solids_UdfLibraryFile - cannot be read");
    // The size counts the terminator: 5 leaves room for four characters, and "No library" becomes
    // "No l".
    UDFS_decode_error(670412, text, 5);
    EXPECT_STREQ(text, "No l");
}

}  // namespace
