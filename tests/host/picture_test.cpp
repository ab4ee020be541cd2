// Drawings and picture files: a context lists what it drew in order, an
// exported picture decodes to what the window showed, and a file cut short
// or spoilt is refused with nothing decoded and nothing left allocated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxgraphics/aw2d.h"
#include "hxgraphics/cgm_picture.h"
#include "hxmodel/udfs_picture.h"
#include "hxpartdisplay/cgme.h"
#include "support/host_fixture.h"

namespace {

using Kind = hx::aw2d::Primitive::Kind;

// Tests a drawing context and the picture file codec through their public calls. Drawing calls
// such as AW2D_begin_line name no context, so they go to the one context started and not yet
// stopped, and its list is read back after the stop. File tests export the fixed picture from
// sample(), decode it and compare, or change single lines of the file first and expect a refusal.
// A decoded picture belongs to the caller until UDFS_free_cgm_data, and the failure tests compare
// live block counts to show that nothing was kept.
hx::picture::Picture sample() {
    hx::picture::Picture p;
    p.polylines = {{{{0, 0}, {10, 0}, {10, 5}}}, {{{1, 1}, {2, 2}}}};
    p.arcs = {{5, 5, 1, 0, 0, 1, 1}};
    // The second text holds a backslash and a line break. The file is read line by line, so both
    // have to be escaped on writing and restored on decoding.
    p.texts = {{1, 4, 0.5, "Width"}, {2, 3, 0, "a \\ b\nc"}};
    return p;
}

class PictureTest : public HostTest {
protected:
    std::string file_text(const std::string& name) {
        std::string path;
        std::vector<std::string> lines;
        hx::files::resolve(name.c_str(), &path);
        hx::files::read_lines(path, &lines);
        std::string all;
        for (const auto& l : lines) all += l + "\n";
        return all;
    }
    // The ASSERT macros leave only this helper, not the test that called it; a failed write is
    // reported but the caller runs on.
    void write_text(const std::string& name, const std::vector<std::string>& lines) {
        std::string path;
        ASSERT_EQ(hx::files::resolve(name.c_str(), &path), 0);
        ASSERT_TRUE(hx::files::write_lines(path, lines));
    }
    // The export takes no picture argument and writes what is shown, so show() has to come before
    // it.
    void export_shown(const char* file, double scale = 1.0) {
        hx::picture::show(sample());
        CGM_options_s options;
        CGME_ask_default_options(&options);
        options.scale = scale;
        // With true a file of the same name may be replaced; the last test passes false for an
        // existing file and expects an exception.
        CGME_export_cgm(5, 0, &options, true, file);
    }
};

TEST_F(PictureTest, ADrawingListsItsPrimitivesInOrder) {
    int window = 0;
    AW2D_context_attributes_s attributes{};
    attributes.mask = 8142;
    attributes.scale = 1.0;
    AW2D__context_s* context = AW2D_create_context(&window, &attributes);
    ASSERT_NE(context, nullptr);
    const double a[3] = {0, 0, 0}, b[3] = {3, 4, 0}, centre[3] = {1, 1, 0};
    const double radius = 2, start = 0, end = 3.14159;
    ASSERT_EQ(AW2D_start(context), 0);
    AW2D_set_line_type(2);
    // The positions up to AW2D_end_line gather into one primitive, so the line, the arc and the
    // text make three entries, not one for each call.
    AW2D_begin_line();
    AW2D_pos_real_3d(a);
    AW2D_pos_real_3d(b);
    AW2D_end_line();
    AW2D_circular_arc(centre, &radius, &start, &end, 0);
    AW2D_text("Depth", b, 0.5, 0.25);
    ASSERT_EQ(AW2D_stop(context), 0);

    // All other fields of this record are zero. Its mask names the scale alone, so none of those
    // zeros may reach the context.
    AW2D_context_attributes_s scale_only{};
    scale_only.mask = AW2D_ATTR_SCALE;
    scale_only.scale = 0.25;
    EXPECT_EQ(AW2D_set_context_attributes(context, &scale_only), 0);
    EXPECT_EQ(hx::aw2d::attributes(context).scale, 0.25);
    EXPECT_EQ(hx::aw2d::attributes(context).mask, 8142) << "a scale-only record changes the scale only";

    const auto shown = hx::aw2d::shown(context);
    // Stops the test here on a wrong size, because the checks below index up to shown[2].
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, Kind::line);
    EXPECT_EQ(shown[0].points.size(), 2u);
    EXPECT_EQ(shown[0].points[1][1], 4);
    EXPECT_EQ(shown[0].line_type, 2);
    EXPECT_EQ(shown[1].kind, Kind::arc);
    EXPECT_EQ(shown[1].end, 3.14159);
    EXPECT_EQ(shown[2].kind, Kind::text);
    EXPECT_EQ(shown[2].text, "Depth");
    EXPECT_EQ(shown[2].running_height, 0.25);

    // A start begins the picture anew.
    AW2D_start(context);
    // Nothing is drawn between start and stop, so the empty list shows that the three earlier
    // primitives were dropped.
    AW2D_stop(context);
    EXPECT_TRUE(hx::aw2d::shown(context).empty());
    EXPECT_EQ(AW2D_delete_context(context), 0);
    EXPECT_EQ(AW2D_delete_context(context), AW2D_ERR_NO_CONTEXT);
}

TEST_F(PictureTest, DrawingCallsOutOfOrderAreRefused) {
    int window = 0;
    AW2D_context_attributes_s attributes{};
    AW2D__context_s* first = AW2D_create_context(&window, &attributes);
    AW2D__context_s* second = AW2D_create_context(&window, &attributes);
    const double p[3] = {0, 0, 0};
    EXPECT_EQ(AW2D_begin_line(), AW2D_ERR_NOT_DRAWING) << "before a start";
    // From here first stays the drawing context to the end of the test, and each refusal below
    // depends on that.
    ASSERT_EQ(AW2D_start(first), 0);
    EXPECT_EQ(AW2D_start(second), AW2D_ERR_NOT_DRAWING) << "while another draws";
    EXPECT_EQ(AW2D_pos_real_3d(p), AW2D_ERR_NOT_DRAWING) << "outside a line";
    EXPECT_EQ(AW2D_end_line(), AW2D_ERR_NOT_DRAWING);
    // Opens a line that is never ended, which puts the next call inside a line.
    AW2D_begin_line();
    EXPECT_EQ(AW2D_begin_line(), AW2D_ERR_NOT_DRAWING) << "inside a line";
    EXPECT_EQ(AW2D_stop(second), AW2D_ERR_NOT_DRAWING);
    EXPECT_EQ(AW2D_create_context(nullptr, &attributes), nullptr);
    // This context is deleted while still drawing and with its line open; the final count shows
    // that no stop is needed first.
    AW2D_delete_context(first);
    AW2D_delete_context(second);
    EXPECT_EQ(hx::aw2d::live_contexts(), 0u);
}

TEST_F(PictureTest, AWrittenPictureDecodesToTheSamePrimitives) {
    export_shown("shot.cgm", 2.0);
    VISED_cgm_t* picture = nullptr;
    ASSERT_EQ(UDFS_decode_cgm("shot.cgm", nullptr, &picture), 0);
    const hx::picture::Picture back = hx::picture::of(picture);
    ASSERT_EQ(back.polylines.size(), 2u);
    // The third point is (10, 5), so its x becomes 10 * 2 = 20.
    EXPECT_EQ(back.polylines[0].points[2][0], 20) << "scaled by the options";
    EXPECT_EQ(back.arcs[0].radius, 2);
    EXPECT_EQ(picture->text_count, 2);
    EXPECT_EQ(back.texts[1].text, "a \\ b\nc");
    EXPECT_EQ(back.origin, 0);
    EXPECT_EQ(back.width, 20);
    // The arc sets the height, not the polylines: its centre y 5 plus radius 1 gives 6, and the
    // scale 2 makes 12.
    EXPECT_EQ(back.height, 12);
    UDFS_free_cgm_data(picture);

    // The visual editor's sheet takes a new picture in place of the old.
    VISED_sheet_s sheet{};
    ASSERT_EQ(VISED_decode_cgm(&sheet, "shot.cgm"), 0);
    // The sheet still holds the first picture here. Only the last one is freed below, so this call
    // has to release the one it replaces.
    ASSERT_EQ(VISED_decode_cgm(&sheet, "shot.cgm"), 0);
    // Two polylines, one arc and two texts.
    EXPECT_EQ(hx::picture::of(sheet.picture).primitives(), 5u);
    UDFS_free_cgm_data(sheet.picture);
}

TEST_F(PictureTest, ASpoiltFileIsRefusedWithNothingDecoded) {
    export_shown("whole.cgm");
    std::string path;
    std::vector<std::string> lines;
    hx::files::resolve("whole.cgm", &path);
    ASSERT_TRUE(hx::files::read_lines(path, &lines));
    // Drops the last two lines, so the closing line with the count is gone as well.
    std::vector<std::string> cut(lines.begin(), lines.end() - 2);
    std::vector<std::string> bad_number = lines;
    bad_number[2] = "text 1 x 0.5 Width";
    std::vector<std::string> bad_count = lines;
    // The picture has five primitives, so a closing count of 4 contradicts the lines before it.
    bad_count.back() = "end 4";
    std::vector<std::string> short_polyline = lines;
    // Announces three points, which need six numbers, but gives four.
    short_polyline[4] = "polyline 3 0 0 10 0";
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {{"cut.cgm", cut}, {"number.cgm", bad_number}, {"count.cgm", bad_count},
                 {"points.cgm", short_polyline}, {"empty.cgm", {}}};
    const std::size_t live_before = hx::allocator_stats().live_blocks;
    for (const auto& c : cases) {
        write_text(c.name, c.lines);
        // A marker that is never followed: finding it unchanged shows that a refused decode does
        // not write its output, not even a null.
        VISED_cgm_t* untouched = reinterpret_cast<VISED_cgm_t*>(0x1);
        EXPECT_EQ(UDFS_decode_cgm(c.name, nullptr, &untouched), VISED_ERR_BAD_PICTURE) << c.name;
        EXPECT_EQ(untouched, reinterpret_cast<VISED_cgm_t*>(0x1)) << c.name;
    }
    VISED_cgm_t* none = nullptr;
    // A file that is not there has its own code, while the empty file above exists and counts as a
    // bad picture.
    EXPECT_EQ(UDFS_decode_cgm_from_library("missing.cgm", "lib", &none), VISED_ERR_NO_PICTURE_FILE);
    EXPECT_EQ(hx::allocator_stats().live_blocks, live_before);
}

TEST_F(PictureTest, AnAllocationThatFailsMidwayGivesBackWhatWasDecoded) {
    export_shown("whole.cgm");
    const std::size_t live_before = hx::allocator_stats().live_blocks;
    // Fails the first, third, sixth and twelfth allocation in turn. The decode must make at least
    // twelve for this picture, or the last round would succeed and fail the test.
    for (int n : {1, 3, 6, 12}) {
        hx::fail_nth_allocation(n);
        VISED_cgm_t* picture = nullptr;
        EXPECT_EQ(UDFS_decode_cgm("whole.cgm", nullptr, &picture), VISED_ERR_NO_MEMORY) << n;
        EXPECT_EQ(picture, nullptr);
        EXPECT_EQ(hx::allocator_stats().live_blocks, live_before) << n;
    }
}

TEST_F(PictureTest, AnExportTheFileSystemRefusesRaises) {
    CGM_options_s options;
    CGME_ask_default_options(&options);
    // A plain try block is used because the error code has to be read from the exception.
    try {
        CGME_export_cgm(5, 0, &options, true, "../outside.cgm");
        ADD_FAILURE() << "no error";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), CGME_ERR_BAD_FILE);
    }
    export_shown("kept.cgm");
    EXPECT_THROW(CGME_export_cgm(5, 0, &options, false, "kept.cgm"), Norvik::Error::Exception);
}

}  // namespace
