// Geometric Properties: the evaluation of curves and faces at a point (the
// percentages at a curve's ends, a short remaining length, a plane's
// infinite radii), and the Static report as the user drives it: the
// listing header once per run, the output type kept for the next run,
// and objects of no supported kind skipped with a note.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "earlier_release/solids/modl_ui_info_geo_props.h"
#include "hxdialog/git.h"
#include "hxentity/entity.h"
#include "hxmessages/listing.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

class GeoPropsTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("geometry");
        hx::part::set_work_part(part);
        body = hx::entity::create_body(part, false, 2);
        line = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(line, {{0, 0, 0}, {4, 0, 0}});
    }
    tag_t face(int i) const { return hx::entity::find(body)->faces[static_cast<std::size_t>(i)]; }
    static void pick(tag_t object, bool snap) {
        auto a = std::make_unique<hx::PickAction>();
        a->object = object;
        a->snap = snap;
        hx::user().push(std::move(a));
    }
    // Static mode: the objects collected, then one reference point per pick on `at`.
    static void static_run(std::initializer_list<tag_t> objects, tag_t at, int points) {
        for (tag_t o : objects) pick(o, false);
        hx::user().choose("Selection Steps", {"Reference Point"});
        for (int i = 0; i < points; ++i) pick(at, true);
        hx::user().press("Cancel");
    }
    bool listed(const std::string& line) const {
        for (const std::string& l : hx::listing::lines())
            if (l == line) return true;
        return false;
    }
    tag_t part = NULL_TAG, body = NULL_TAG, line = NULL_TAG;
};

TEST_F(GeoPropsTest, CurveEndsGiveZeroAndHundredPercent) {
    struct Case {
        double x, percentage;
    };
    for (const Case c : {Case{0, 0.0}, Case{4, 100.0}, Case{1, 25.0}}) {
        SCOPED_TRACE(c.x);
        const double at[3] = {c.x, 1, 0};
        geo_props::Curve out;
        ASSERT_TRUE(geo_props::evaluate_curve(line, at, &out));
        EXPECT_NEAR(out.parameter_percentage, c.percentage, 1e-9);
        EXPECT_NEAR(out.arclength_percentage, c.percentage, 1e-9);
        EXPECT_NEAR(out.point[0], c.x, 1e-9);
        EXPECT_NEAR(out.point[1], 0, 1e-9);
        EXPECT_NEAR(out.tangent[0], 1, 1e-9);
    }
}

// With the length to the end at most 1e-10 the percentage is the length from the start.
TEST_F(GeoPropsTest, NoLengthToTheEndShowsTheLengthFromTheStart) {
    hx::program_next("ev_crv_length").returns_real(2.5);
    hx::program_next("ev_crv_length").returns_real(1e-11);
    const double at[3] = {2, 0, 0};
    geo_props::Curve out;
    ASSERT_TRUE(geo_props::evaluate_curve(line, at, &out));
    EXPECT_DOUBLE_EQ(out.arclength_percentage, 2.5);
}

// The first closest-point method failing, the second is used; both failing, nothing is known.
TEST_F(GeoPropsTest, ClosestPointFallsBackToTheSecondMethod) {
    const double at[3] = {3, 2, 0};
    geo_props::Curve out;
    hx::program("em0150").out("em0150", "status", -1);
    ASSERT_TRUE(geo_props::evaluate_curve(line, at, &out));
    EXPECT_NEAR(out.parameter_percentage, 75.0, 1e-9);
    hx::program("qxclpt_xfrm").returns(3);
    hx::user().answer(1);
    EXPECT_FALSE(geo_props::evaluate_curve(line, at, &out));
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Geometric Properties",
                                                       "Could not determine all of the results."}));
}

TEST_F(GeoPropsTest, PlanarFaceHasInfiniteRadii) {
    const double at[3] = {1, 0, 0};
    geo_props::Face out;
    ASSERT_TRUE(geo_props::evaluate_face(face(0), at, &out));
    char text[133];
    geo_props::radius_text(out.larger_curvature, text);
    EXPECT_STREQ(text, "infinite");
    geo_props::radius_text(out.smaller_curvature, text);
    EXPECT_STREQ(text, "infinite");
    geo_props::radius_text(0.5, text);
    EXPECT_STREQ(text, "2.000");
    EXPECT_NEAR(out.normal[0] * out.normal[0] + out.normal[1] * out.normal[1] + out.normal[2] * out.normal[2], 1.0,
                1e-9);
}

TEST_F(GeoPropsTest, FaceFailuresAreShown) {
    const double at[3] = {1, 0, 0};
    geo_props::Face out;
    hx::program("em700p").returns(3);
    hx::user().answer(1).answer(1);
    EXPECT_FALSE(geo_props::evaluate_face(face(0), at, &out));
    hx::clear_program("em700p");
    hx::program("es7010_occ").returns(0);
    EXPECT_FALSE(geo_props::evaluate_face(face(0), at, &out));
    EXPECT_TRUE(journal().contains_fields("message", {"information", "Geometric Properties",
                                                       "The selected face is not valid for this operation."}));
}

// Two reference points: the header comes with the first report only; the
// face lists both radii as infinite, the curve its percentages.
TEST_F(GeoPropsTest, StaticReportsEveryObjectAtEachPointHeaderOnce) {
    hx::user().choose(1, {"Static"});
    static_run({face(0), line}, face(0), 2);
    MODL_ui_info_geo_props();
    EXPECT_EQ(journal().count("BASE_LISTWIN_open_device"), 1u);
    EXPECT_EQ(journal().count("BASE_LISTWIN_open_device_no_header"), 3u);
    EXPECT_EQ(journal().count("BASE_LISTWIN_close_device"), 4u);
    EXPECT_TRUE(listed("Minimum = = Infinite"));
    EXPECT_TRUE(listed("Maximum = = Infinite"));
    EXPECT_NE(hx::listing::value_of("Arclength Percentage"), nullptr);
    EXPECT_TRUE(listed("Radius of Curvature  =      Infinite"));
    EXPECT_EQ(hx::listing::open_devices(), 0);
}

// The next run opens in Static; switching back to Dynamic empties the collected objects.
TEST_F(GeoPropsTest, OutputTypeIsKeptAndSwitchingEmptiesTheObjects) {
    hx::user().choose(1, {"Static"}).press("Cancel");
    MODL_ui_info_geo_props();
    pick(face(0), false);
    hx::user().choose(1, {"Dynamic"}).choose(1, {"Static"});
    hx::user().choose("Selection Steps", {"Reference Point"});
    pick(face(0), true);
    hx::user().press("Cancel");
    MODL_ui_info_geo_props();
    EXPECT_EQ(journal().count("BASE_LISTWIN_open_device"), 0u);
    EXPECT_EQ(journal().count("em700p"), 0u);
}

// The analysis topology's polygon faces and edges (the stand-in's faces
// and edges answering those kinds) report their own blocks.
TEST_F(GeoPropsTest, PolygonKindsReportTheirOwnBlocks) {
    struct Case {
        int kind;
        bool edge;
        const char* heading;
        const char* value;
    };
    const Case cases[] = {{6, false, "Geometric properties for Polygon Face", "U of Closest Point"},
                          {7, true, "Geometric properties for Polygon Edge", "Arclength Percentage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        journal().clear();
        hx::listing::write("");
        const tag_t object = c.edge ? hx::entity::find(body)->edges.at(0) : face(0);
        hx::program("es0017").returns(c.kind);
        hx::user().choose(1, {"Static"});
        static_run({object}, object, 1);
        MODL_ui_info_geo_props();
        EXPECT_NE(hx::listing::value_of(c.heading), nullptr);
        EXPECT_NE(hx::listing::value_of(c.value), nullptr);
        EXPECT_EQ(journal().count("DSS_TEMP_display_markers"), c.edge ? 1u : 0u);
        EXPECT_EQ(journal().count("b611"), 3u);
    }
}

TEST_F(GeoPropsTest, UnsupportedKindIsNotedAndSkipped) {
    hx::program("es0017").returns(4);
    hx::user().choose(1, {"Static"});
    static_run({face(0)}, face(0), 1);
    MODL_ui_info_geo_props();
    EXPECT_TRUE(journal().contains("syslog", "Geometric Properties, invalid object input"));
    EXPECT_EQ(journal().count("BASE_LISTWIN_open_device"), 0u);
}

}  // namespace
