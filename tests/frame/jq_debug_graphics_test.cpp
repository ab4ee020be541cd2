// Kernel debug graphics: drawing as temporary display, the pause dialog and
// the log text.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frame/jq_debug_graphics.h"
#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxdisplay/dss_temp.h"
#include "hxmath/math_records.h"
#include "hxuihelp/rdebug.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Dbg = csf::IDebugGraphics;

using JqDebugGraphicsTest = HostTest;

// Hands out the debug graphics object through which the tests draw, pause and print. Drawings end
// up in the host's temporary display, where drawn() and its helpers pick them out by kind, while
// the journal shows which host calls were made and with what arguments. Small surfaces and curves
// with simple formulas make each expected coordinate easy to work out by hand. Scale factors,
// tolerances, debug flags and the log file are shared state, so a test sets the ones it depends on
// before it draws.
csf::IDebugGraphics& graphics() { return *csf::IDebugGraphics::inst; }

// A framework surface that is not kernel-backed: x = u, y = v, z = u * v.
class SaddleSurface : public csf::IParametricSurface {
public:
    // The product in z ties a drawn point to its parameters: (2, 20) gives z = 40, while (2, 10)
    // gives 20.
    csf::Point3d evaluate(double u, double v) const override { return {u, v, u * v}; }
    // This is not a true derivative. The first two components repeat the requested orders and the
    // third is u + v, so a test can see which orders and parameters arrived: (2, 20) with orders
    // (1, 0) gives (1, 0, 22).
    csf::Vector3d evaluateVector(double u, double v, int uOrder, int vOrder) const override {
        return {static_cast<double>(uOrder), static_cast<double>(vOrder), u + v};
    }
    // The order is u start, u end, v start, v end. Calls that take no range of their own, such as
    // drawFullSurfacePointGrid, sample this box.
    csf::ParamBox paramRange() const override { return {0, 2, 10, 20}; }
};

class PlainCurve : public csf::IParametricCurve {
public:
    // The curve has no kernel curve behind it, so it can be evaluated for points but a call that
    // needs a kernel curve has nothing to show.
    csf::Point3d evaluate(double t) const override { return {t, 2 * t, 0}; }
};

class KeldonCurve : public csf::IKeldonCurve {
public:
    // Holds the tag of a kernel curve that the test made; nothing here deletes it.
    explicit KeldonCurve(tag_t curve) : curve_(curve) {}
    // The origin will do, because the tests use this curve for the tag it carries and not for its
    // points.
    csf::Point3d evaluate(double) const override { return {}; }
    tag_t keldonCurve() const override { return curve_; }

private:
    tag_t curve_;
};

// Every drawing of a kind, in drawing order, across the labels.
std::vector<hx::temp::Drawing> drawn(const std::string& kind) {
    std::vector<hx::temp::Drawing> out;
    for (const auto& label : hx::temp::labels())
        for (const auto& d : label.drawings)
            if (d.kind == kind) out.push_back(d);
    return out;
}

// The coordinates of one drawing lie flat in one list, so a marker here has three numbers and a
// single segment six.
std::vector<std::vector<double>> drawn_points(const std::string& kind) {
    std::vector<std::vector<double>> out;
    for (const auto& d : drawn(kind)) out.push_back(d.points);
    return out;
}

// The text of such a drawing is the tag of the shown entity in decimal, which is why the tests
// compare it with std::to_string of a tag.
std::vector<std::string> shown_keldon() {
    std::vector<std::string> out;
    for (const auto& d : drawn("keldon")) out.push_back(d.text);
    return out;
}

TEST_F(JqDebugGraphicsTest, PointGridSamplesTheBoxScaledToPartUnits) {
    qxsfac.kernel_to_part = 1000.0;  // kernel metres, part millimetres
    SaddleSurface saddle;
    // One sample in a direction falls in the middle of its range, two fall on both ends, and zero
    // leaves the whole grid empty. For 2 x 1 the samples are (0, 15) and (2, 15); the second has z
    // = 30 and becomes (2000, 15000, 30000) after scaling.
    struct Case {
        int nu, nv;
        std::vector<std::vector<double>> markers;
    } cases[] = {
        {1, 1, {{1000, 15000, 15000}}},  // the middle of [0, 2] x [10, 20]
        {0, 3, {}},
        {2, 1, {{0, 15000, 0}, {2000, 15000, 30000}}},
        {1, 2, {{1000, 10000, 10000}, {1000, 20000, 20000}}},
    };
    for (const Case& c : cases) {
        // Clears the markers of the previous case, which drawn_points would otherwise return as
        // well.
        DSS_TEMP_erase_temp_display(0);
        graphics().drawSurfacePointGrid(saddle, 0, 2, 10, 20, c.nu, c.nv, false, 0, 0, Dbg::Red, Dbg::Blue, Dbg::Cross);
        EXPECT_EQ(drawn_points("markers"), c.markers) << c.nu << " x " << c.nv;
        // The false in the call turns the vectors off, so no cones may appear whatever the grid
        // size.
        EXPECT_TRUE(drawn("conehead").empty());
    }
}

TEST_F(JqDebugGraphicsTest, FullGridWithVectorsDrawsAConeAtEverySample) {
    qxsfac.kernel_to_part = 1.0;
    SaddleSurface saddle;
    graphics().drawFullSurfacePointGrid(saddle, 2, 2, true, 1, 0, Dbg::Red, Dbg::Blue, Dbg::Dot);
    // v runs fastest: both v values are drawn for u = 0 before u moves on to 2. The cones follow
    // the same order, so cones[3] belongs to (2, 20).
    EXPECT_EQ(drawn_points("markers"),
              (std::vector<std::vector<double>>{{0, 10, 0}, {0, 20, 0}, {2, 10, 20}, {2, 20, 40}}));
    auto cones = hx::temp::cones();
    ASSERT_EQ(cones.size(), 4u);
    EXPECT_THAT(cones[3].point, ElementsAre(2, 20, 40));
    EXPECT_THAT(cones[3].direction, ElementsAre(1, 0, 22));  // the surface's vector for (2, 20) and orders (1, 0)
    // Markers in the point colour, cones in the vector colour.
    EXPECT_EQ(journal().named("DSS_TEMP_display_markers")[0].fields[2], std::to_string(Dbg::Red));
    // The colour sits at a different place in the two host calls, field 2 for markers and field 1
    // for cones.
    EXPECT_EQ(journal().named("DSS_TEMP_display_coneheads")[0].fields[1], std::to_string(Dbg::Blue));
}

// Every drawing passes the host the colour it was given and the fixed
// display settings: markers (-3, 0, colour, 3, 1), cones (-3, colour, 1, 0,
// 0.6, 1.0, 0.075, 3, 1), segments ({0, -1}, 4, 2, colour, 1, 0) and kernel
// entities (the view of option 0, colour, 1, 0).
TEST_F(JqDebugGraphicsTest, DrawingsPassTheirColourAndTheHostSettings) {
    qxsfac.kernel_to_part = 1.0;
    const tag_t curve = hx::kernel::create_curve({{0, 0, 0}, {1, 0, 0}});
    JqParametricCurve kernel_curve(curve);
    graphics().drawPoint({1, 2, 3}, Dbg::Red, Dbg::Dot, 7);
    // The true asks for an arrow, so this one call gives both a polyline and a cone, in the same
    // colour.
    graphics().drawLine({0, 0, 0}, {0, 0, 5}, true, Dbg::Green);
    graphics().drawBSpline(kernel_curve, Dbg::Cyan, Dbg::Dashed, 4, 0);
    struct Case {
        const char* call;
        std::vector<std::string> leading;  // the rendered arguments before the points
    } cases[] = {
        {"DSS_TEMP_display_markers", {"-3", "0", std::to_string(Dbg::Red), "3", "1"}},
        {"DSS_TEMP_display_polyline", {"{0, -1}", "4", "2", "ptr", std::to_string(Dbg::Green), "1", "0"}},
        {"DSS_TEMP_display_coneheads",
         {"-3", std::to_string(Dbg::Green), "1", "0", "0.6", "1", "0.075", "3", "1"}},
        {"DSS_TEMP_display_keldon", {"{0, -1}", std::to_string(curve), std::to_string(Dbg::Cyan), "1", "0"}},
    };
    for (const Case& c : cases) {
        auto calls = journal().named(c.call);
        ASSERT_EQ(calls.size(), 1u) << c.call;
        const auto& f = calls[0].fields;
        // Must hold before the next line, which takes that many fields from the front of the list.
        ASSERT_GE(f.size(), c.leading.size()) << c.call;
        // Just the leading arguments are compared. The entry "ptr" stands for a pointer argument,
        // whose address could not be predicted.
        EXPECT_EQ(std::vector<std::string>(f.begin(), f.begin() + std::ptrdiff_t(c.leading.size())), c.leading) << c.call;
    }
    // Collects the drawings in display order, which also shows that a line is drawn before its
    // arrow.
    auto kinds_and_colours = [] {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& label : hx::temp::labels())
            for (const auto& d : label.drawings) out.emplace_back(d.kind, d.colour);
        return out;
    };
    EXPECT_THAT(kinds_and_colours(), ElementsAre(std::pair{std::string("markers"), int(Dbg::Red)},
                                                 std::pair{std::string("polyline"), int(Dbg::Green)},
                                                 std::pair{std::string("conehead"), int(Dbg::Green)},
                                                 std::pair{std::string("keldon"), int(Dbg::Cyan)}));
}

// n samples give n - 1 segments, so 0 and 1 draw nothing. With n = 3 the samples are v = 10, 15
// and 20, and at u = 1 z equals v.
TEST_F(JqDebugGraphicsTest, IsoLinesDrawOneSegmentPerPairOfSamplesWithTheArrowOnTheFirst) {
    qxsfac.kernel_to_part = 1.0;
    SaddleSurface saddle;
    struct Case {
        int n;
        std::vector<std::vector<double>> segments;
    } cases[] = {
        {1, {}},
        {0, {}},
        {2, {{1, 10, 10, 1, 20, 20}}},
        {3, {{1, 10, 10, 1, 15, 15}, {1, 15, 15, 1, 20, 20}}},
    };
    for (const Case& c : cases) {
        DSS_TEMP_erase_temp_display(0);
        graphics().drawIsoLineAtU(saddle, 1, 10, 20, c.n, true, Dbg::Green);
        EXPECT_EQ(drawn_points("polyline"), c.segments) << "n = " << c.n;
        auto cones = hx::temp::cones();
        // The arrow belongs to the first segment, so without a segment there must be no cone.
        ASSERT_EQ(cones.size(), c.segments.empty() ? 0u : 1u) << "n = " << c.n;
        if (!cones.empty()) {
            EXPECT_THAT(cones[0].point, ElementsAre(1, 10, 10));
            // The direction is the end of the first segment minus its start, without being brought
            // to unit length: (0, 10, 10) for n = 2 and (0, 5, 5) for n = 3.
            EXPECT_THAT(cones[0].direction, ElementsAreArray({c.segments[0][3] - 1, c.segments[0][4] - 10,
                                                             c.segments[0][5] - 10}));
        }
    }
    DSS_TEMP_erase_temp_display(0);
    // Here v stays at 10 while u runs from 0 to 2, so z climbs from 0 to 20. The false leaves the
    // arrow out.
    graphics().drawIsoLineAtV(saddle, 10, 0, 2, 2, false, Dbg::Green);
    EXPECT_EQ(drawn_points("polyline"), (std::vector<std::vector<double>>{{0, 10, 0, 2, 10, 20}}));
    EXPECT_TRUE(hx::temp::cones().empty());
}

TEST_F(JqDebugGraphicsTest, SurfaceBoundaryDrawsTheFourEdgesOfTheRangeInTheirColours) {
    qxsfac.kernel_to_part = 1.0;
    SaddleSurface saddle;
    // Two samples per edge make each edge a single segment, and the corners come from the
    // surface's own paramRange.
    graphics().drawSurfaceBoundary(saddle, 2, false, Dbg::Yellow, Dbg::Cyan);
    EXPECT_EQ(drawn_points("polyline"), (std::vector<std::vector<double>>{
                                            {0, 10, 0, 0, 20, 0},       // u = u-start
                                            {2, 10, 20, 2, 20, 40},     // u = u-end
                                            {0, 10, 0, 2, 10, 20},      // v = v-start
                                            {0, 20, 0, 2, 20, 40}}));  // v = v-end
    std::vector<std::string> colours;
    // Field 4 of the polyline call holds the colour. The two edges of constant u come first, then
    // the two of constant v, as the colours confirm.
    for (const auto& call : journal().named("DSS_TEMP_display_polyline")) colours.push_back(call.fields[4]);
    std::string u = std::to_string(Dbg::Yellow), v = std::to_string(Dbg::Cyan);
    EXPECT_THAT(colours, ElementsAre(u, u, v, v));
}

TEST_F(JqDebugGraphicsTest, CurvesShowTheirKernelCurveOrNothing) {
    tag_t first = hx::kernel::create_curve({{0, 0, 0}, {1, 0, 0}});
    tag_t second = hx::kernel::create_curve({{0, 0, 0}, {1, 1, 0}});
    // A curve given two tags is shown through the second one, and a curve with just the first
    // falls back to it. NULL_TAG means there is no kernel curve to show.
    JqParametricCurve both(first, second), only_first(first), no_kernel(NULL_TAG);
    KeldonCurve keldon(second);
    PlainCurve plain;
    struct Case {
        const csf::IParametricCurve* curve;
        std::vector<std::string> shown;
    } cases[] = {
        {&both, {std::to_string(second)}},
        {&only_first, {std::to_string(first)}},
        {&keldon, {std::to_string(second)}},
        {&no_kernel, {}},
        {&plain, {}},
    };
    for (const Case& c : cases) {
        graphics().drawBSpline(*c.curve, Dbg::Red, Dbg::Solid, 1, 0);
    }
    // Nothing is erased between the cases, so the expected lists are joined and compared with the
    // whole display. A case that wrongly drew something would shift the entries after it.
    std::vector<std::string> expected;
    for (const Case& c : cases) expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(shown_keldon(), expected);
    // Without the persistent flag, curves are shown as temporary display and no part curve is
    // made.
    EXPECT_EQ(journal().count("QX_create_curve_from_keldon"), 0u);
}

TEST_F(JqDebugGraphicsTest, WithPersistentDebugGraphicsAnUnrefinedCurveBecomesAPartCurve) {
    // The part gives the persistent curves somewhere to go; its splines are counted further down.
    FixturePart part("debug");
    tag_t first = hx::kernel::create_curve({{0, 0, 0}, {1, 0, 0}});
    tag_t second = hx::kernel::create_curve({{0, 0, 0}, {1, 1, 0}});
    MACH__checking_level = 1;
    hx::set_debug_flag("CSF_PersistentDebugGraphics", 1);

    graphics().drawBSpline(JqParametricCurve(first), Dbg::Red, Dbg::Solid, 1, 0);
    // A curve that merely offers a kernel tag is treated like an unrefined one and is made into a
    // part curve too.
    graphics().drawBSpline(KeldonCurve(second), Dbg::Red, Dbg::Solid, 1, 0);
    auto made = journal().named("QX_create_curve_from_keldon");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].fields[0], std::to_string(first));
    EXPECT_EQ(journal().count("DSS_REGEN_regen_object"), 2u);
    // A curve that was put into the part is not shown a second time as temporary display.
    EXPECT_TRUE(shown_keldon().empty());
    // NULL_TAG starts the cycle, and the same value coming back ends it.
    tag_t curve = NULL_TAG;
    int splines = 0;
    while (ES_cycle_entities_by_subtype(part.tag(), ENTITY_TYPE_SPLINE, 0, &curve) == 0 && curve != NULL_TAG) ++splines;
    EXPECT_EQ(splines, 2);

    // A refined curve is always only shown; so is any curve without the flag.
    graphics().drawBSpline(JqParametricCurve(first, second), Dbg::Red, Dbg::Solid, 1, 0);
    hx::set_debug_flag("CSF_PersistentDebugGraphics", 0);
    graphics().drawBSpline(JqParametricCurve(first), Dbg::Red, Dbg::Solid, 1, 0);
    // The refined curve appears through its second tag although the flag was still on, followed by
    // the unrefined curve drawn with the flag off.
    EXPECT_THAT(shown_keldon(), ElementsAre(std::to_string(second), std::to_string(first)));
    // Still the two from before, so neither of the last two calls added a part curve.
    EXPECT_EQ(journal().count("QX_create_curve_from_keldon"), 2u);
}

// The fixture's balance check "kernel geometry" fails these tests when a
// copy, curve on surface or approximation is left behind.
TEST_F(JqDebugGraphicsTest, CurveOnSurfaceIsShownAsAnApproximationMadeToTheModellingTolerance) {
    FixturePart part("debug");
    tag_t sheet = part.sheet(1);
    // Goes from the sheet body to its first face and takes the surface beneath it, which gives a
    // real kernel surface to work with.
    tag_t surface = hx::entity::find(hx::entity::find(sheet)->faces[0])->surface;
    tag_t curve = hx::kernel::create_curve({{0, 0, 0}, {1, 1, 0}});
    // The tolerance is set in part units and handed over in kernel units: 0.01 times 0.001 gives
    // the 1e-5 expected below.
    srfc1.distance_tolerance = 0.01;
    qxsfac.part_to_kernel = 0.001;

    graphics().drawPsCurve(JqParametricCurve(curve), JqSurface(surface), Dbg::Red, Dbg::Solid, 1, 0);
    auto approximations = journal().named("JQ_CURVE_make_bcurve");
    ASSERT_EQ(approximations.size(), 1u);
    EXPECT_DOUBLE_EQ(std::stod(approximations[0].fields[2]), 1e-5);
    ASSERT_EQ(shown_keldon().size(), 1u);
    // The tag is still known from the display text, but a class of 0 for it shows that the entity
    // behind it is gone.
    EXPECT_EQ(hx::kernel::geometry_class(static_cast<tag_t>(std::stoul(shown_keldon()[0]))), 0)
        << "the approximation is deleted once shown";
    EXPECT_EQ(hx::kernel::geometry_class(curve), JQ_CLASS_POLYLINE) << "the framework's curve stays";

    // Not kernel-backed on either side: nothing is made or shown.
    graphics().drawPsCurve(PlainCurve(), JqSurface(surface), Dbg::Red, Dbg::Solid, 1, 0);
    graphics().drawPsCurve(JqParametricCurve(curve), SaddleSurface(), Dbg::Red, Dbg::Solid, 1, 0);
    // The single copy comes from the first call. The two calls with a side that is not
    // kernel-backed must stop before copying, or their copies would add to the count.
    EXPECT_EQ(journal().count("JQ_ENTITY_copy"), 1u);
    EXPECT_EQ(shown_keldon().size(), 1u);
}

TEST_F(JqDebugGraphicsTest, CurveOnSurfaceThatFailsHalfwayLeavesNoKernelGeometry) {
    FixturePart part("debug");
    tag_t sheet = part.sheet(1);
    tag_t surface = hx::entity::find(hx::entity::find(sheet)->faces[0])->surface;
    tag_t curve = hx::kernel::create_curve({{0, 0, 0}, {1, 1, 0}});
    srfc1.distance_tolerance = 0;  // no approximation can be made to a zero tolerance
    graphics().drawPsCurve(JqParametricCurve(curve), JqSurface(surface), Dbg::Red, Dbg::Solid, 1, 0);
    EXPECT_TRUE(shown_keldon().empty());
    // Even though the approximation fails and nothing is shown, what was made on the way still has
    // to be deleted.
    EXPECT_EQ(journal().count("JQ_GEOM_delete_single"), 1u);
}

TEST_F(JqDebugGraphicsTest, SurfacesAreShownAsBSurfacesAndTrimmedSurfacesAsTheirEntity) {
    FixturePart part("debug");
    tag_t sheet = part.sheet(1);
    tag_t plane = hx::entity::find(hx::entity::find(sheet)->faces[0])->surface;
    // The last corner is lifted to z = 1, so the four corners do not lie in one plane.
    const hx::entity::Vec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    tag_t bsurface = hx::kernel::create_bsurface(corners);

    graphics().drawBSplineSurface(JqSurface(bsurface), Dbg::Red, 3, 3, Dbg::Solid, 1, 0);
    EXPECT_THAT(shown_keldon(), ElementsAre(std::to_string(bsurface)));
    // A surface that already is a B-surface is shown under its own tag, with no conversion.
    EXPECT_EQ(journal().count("JQ_SURF_make_bsurf"), 0u);

    graphics().drawBSplineSurface(JqSurface(plane), Dbg::Red, 3, 3, Dbg::Solid, 1, 0);
    ASSERT_EQ(journal().count("JQ_SURF_make_bsurf"), 1u);
    EXPECT_EQ(shown_keldon().size(), 2u);
    EXPECT_NE(shown_keldon()[1], std::to_string(plane)) << "the plane is shown through its approximation";

    graphics().drawBSplineSurface(SaddleSurface(), Dbg::Red, 3, 3, Dbg::Solid, 1, 0);
    graphics().drawTrimmedSurface(JqTrimmedSurface(sheet), Dbg::Red, Dbg::Solid, 1, 0);
    graphics().drawTrimmedSurface(JqTrimmedSurface(NULL_TAG), Dbg::Red, Dbg::Solid, 1, 0);
    // Of the last three calls just the one with the sheet adds a drawing. The surface without a
    // kernel entity and the trimmed surface with NULL_TAG are passed over, so the count goes from
    // 2 to 3.
    EXPECT_EQ(shown_keldon().size(), 3u);
    EXPECT_EQ(shown_keldon()[2], std::to_string(sheet));
}

TEST_F(JqDebugGraphicsTest, PointsOnGeometryAndSurfaceVectors) {
    qxsfac.kernel_to_part = 10.0;
    graphics().drawPtOnCurve(PlainCurve(), 0.5, Dbg::Magenta, Dbg::Circle, 1);
    // v = 3 lies outside the surface's range of 10 to 20 and is used as given: (1, 3, 3) times 10
    // becomes (10, 30, 30).
    graphics().drawPtOnSurface(SaddleSurface(), 1, 3, Dbg::Magenta, Dbg::Circle, 1);
    EXPECT_EQ(drawn_points("markers"), (std::vector<std::vector<double>>{{5, 10, 0}, {10, 30, 30}}));
    graphics().drawSurfaceVector(SaddleSurface(), 1, 3, 0, 1, Dbg::Blue);
    auto cones = hx::temp::cones();
    ASSERT_EQ(cones.size(), 1u);
    EXPECT_THAT(cones[0].point, ElementsAre(10, 30, 30));
    EXPECT_THAT(cones[0].direction, ElementsAre(0, 1, 4));  // directions are not scaled
}

TEST_F(JqDebugGraphicsTest, OutputStreamWritesLinesToTheSystemLog) {
    // The percent sign must reach the log unchanged, so the streamed text may not be taken as a
    // format on its way there.
    graphics().getOutputStream() << "step " << 3 << " 100%\n";
    ASSERT_FALSE(hx::system_log().empty());
    EXPECT_EQ(hx::system_log().back(), "step 3 100%\n");
}

TEST_F(JqDebugGraphicsTest, PauseShowsTheMessageWithSourceAndLineAndActsOnTheButton) {
    const char* null_format = nullptr;
    struct Case {
        int button;
        const char* action;  // host call the button makes, or null
    } cases[] = {{1, "DSS_TEMP_erase_temp_display"}, {2, "RDEBUG_runtime_debugging"}, {3, nullptr}};
    // Button 1 erases the temporary display, button 2 starts runtime debugging, and button 3 just
    // goes on.
    for (const Case& c : cases) {
        // The counts below are meant for one button, so the calls of earlier cases have to go
        // first.
        journal().clear();
        // The answer has to be queued before pause, which shows its message and acts on the reply
        // within the same call.
        hx::user().answer(c.button);
        graphics().pause("step %d of %s", c.button, "blend");
        auto shown = journal().named("message");
        ASSERT_EQ(shown.size(), 1u);
        std::string expected = "step " + std::to_string(c.button) + " of blend ; JqDebugGraphics, line 616";
        EXPECT_THAT(shown[0].fields, ElementsAre("list", "Debug Message", expected));
        EXPECT_EQ(journal().count("DSS_TEMP_erase_temp_display"), c.button == 1 ? 1u : 0u);
        EXPECT_EQ(journal().count("RDEBUG_runtime_debugging"), c.button == 2 ? 1u : 0u);
    }
    hx::user().answer(3);
    // A null format is replaced by a fixed text and still shows the dialog, so it needs its own
    // queued answer.
    graphics().pause(null_format);
    EXPECT_EQ(journal().named("message").back().fields.back(), "NULL message ; JqDebugGraphics, line 619");
}

TEST_F(JqDebugGraphicsTest, PauseTextIsShownAsFormattedEvenWithPercentSignsAndCutWhenLong) {
    // One answer for each of the two pauses below.
    hx::user().answer(3).answer(3);
    // The text is formatted once. Its own "%d" and "%s" came in as an argument and must appear as
    // they are, not be filled in by a second formatting.
    graphics().pause("%s", "100%d done %s");
    EXPECT_EQ(journal().named("message").back().fields.back(), "100%d done %s ; JqDebugGraphics, line 616");
    std::string huge(5000, 'x');
    graphics().pause("%s", huge.c_str());
    std::string shown = journal().named("message").back().fields.back();
    // The message is cut to 2047 characters before the source note is added, so the note survives
    // however long the text is.
    EXPECT_EQ(shown, std::string(2047, 'x') + " ; JqDebugGraphics, line 616");
}

TEST_F(JqDebugGraphicsTest, PrintGoesToTheLogFileOrTheSystemLog) {
    const char* null_format = nullptr;
    // The "%n" is an argument and so must be printed as plain text, while "%%" in the format
    // becomes a single percent sign.
    graphics().print("%d%% of %s\n", 50, "%n");
    ASSERT_FALSE(hx::system_log().empty());
    EXPECT_EQ(hx::system_log().back(), "50% of %n\n");

    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    graphics().setLogFile(file);
    // Remembers the size of the system log, to show later that text for the file did not go there
    // as well.
    std::size_t logged = hx::system_log().size();
    graphics().print("u=%g", 0.5);
    // A null format prints nothing; any text it added would turn up after "u=0.5" when the file is
    // read back.
    graphics().print(null_format);
    // The stream was last written to, and C requires a repositioning or a flush before it may be
    // read.
    std::rewind(file);
    char text[32] = "";
    EXPECT_NE(std::fgets(text, sizeof text, file), nullptr);
    EXPECT_STREQ(text, "u=0.5");
    EXPECT_EQ(hx::system_log().size(), logged);

    // Sends output back to the system log. This has to come before the fclose below, because the
    // file belongs to the test and the graphics object must not keep a closed stream.
    graphics().setLogFile(nullptr);
    graphics().print("back");
    EXPECT_EQ(hx::system_log().back(), "back");
    std::fclose(file);
}

}  // namespace
