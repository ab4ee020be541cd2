// The facet of a snapped point on a rapid surface, and the replaced-face test.
#include "frame/facet_snap_ui.h"

#include <gtest/gtest.h>

#include "hxentity/entity.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;
using ModlUtils::WFDataPoint;
// Checks which facet a snapped point belongs to and whether an edited face still counts as the old
// one. A free point is projected onto the facet body, while a smart point on a curve takes its
// facet from the polyline the network holds for that curve. The fixture wires body and network
// into parms, and tests add polylines or swap the pointers before asking. This constant marks a
// polyline point that lies on no facet; the lookup itself reports that as 0.
constexpr double none = ModlUtils::WF_NO_FACET;

// A facet body of facets 1 at the origin and 2 at x = 10; a curve network
// whose polyline on curve 500 runs along x from 0 to 3.
class FacetSnapTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // parms works through these pointers, so polylines added to the network later are seen
        // without setting it again.
        parms.SetAttachment(&body);
        parms.SetCurveNetwork(&network);
    }
    int facet(INFER_PT_snap_type_t snap, tag_t point) {
        return ModlFacetUI::FindPolylineObjectSnapPointFacetID(&parms, snap, point);
    }
    void polyline(std::vector<WFDataPoint> points) { network.AddPolyline(curve, ModlUtils::WFEdge(std::move(points))); }
    // A smart point on the polyline's curve at x.
    tag_t smart_point(double x) {
        hx::program("SO_is_so").returns(1);
        hx::program("POINT_is_on_curve").returns(1);
        hx::program("POINT_ask_on_curve").returns(curve);
        return hx::entity::create_point(part.tag(), {x, 0, 0});
    }
    FixturePart part{"facets"};
    ModlUtils::WFAttachment body{{{1, {0, 0, 0}}, {2, {10, 0, 0}}}};
    ModlUtils::RSCurveNetwork network;
    ModlFacet::RapidSurfaceParameters parms;
    // Just a key: it has to agree between the network's polyline and the answer of
    // POINT_ask_on_curve.
    const tag_t curve = 500;
};

// The point at x = 9 is 1 away from facet 2 and 9 away from facet 1, so projection gives facet 2
// and the position (10, 0, 0). A snap that does not project must leave no trace of a constraint.
TEST_F(FacetSnapTest, FreePointIsProjectedForPointSnapsOnly) {
    tag_t point = hx::entity::create_point(part.tag(), {9, 0, 0});
    struct Case {
        INFER_PT_snap_type_t snap;
        int facet;
    } cases[] = {{INFER_PT_SNAP_END_POINT, 2}, {static_cast<INFER_PT_snap_type_t>(9), 2},
                 {INFER_PT_SNAP_FACET_VERTEX, 2}, {INFER_PT_SNAP_ON_CURVE, 0}, {INFER_PT_SNAP_NONE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snap);
        journal().clear();
        EXPECT_EQ(facet(c.snap, point), c.facet);
        const bool projected = c.facet != 0;
        EXPECT_EQ(journal().contains("ConstrainPointToProjection", std::to_string(point) + ", 10, 0, 0"), projected);
        // The factory has to be released whenever it was used.
        EXPECT_EQ(journal().contains("smart_constraint_factory.deleted"), projected);
    }
}

// The lack of a facet has to be found before the smart-constraint factory is created, not just
// before the point is constrained.
TEST_F(FacetSnapTest, FreePointThatCannotBeProjectedHasNoFacetAndStaysPut) {
    ModlUtils::WFAttachment no_facets{{}};
    tag_t point = hx::entity::create_point(part.tag(), {9, 0, 0});
    struct Case {
        const char* what;
        ModlUtils::WFAttachment* body;
    } cases[] = {{"a body without facets", &no_facets}, {"no body", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parms.SetAttachment(c.body);
        journal().clear();
        EXPECT_EQ(facet(INFER_PT_SNAP_END_POINT, point), 0);
        EXPECT_FALSE(journal().contains("ConstrainPointToProjection"));
        EXPECT_FALSE(journal().contains("Create"));  // the smart-constraint factory
    }
}

// End and start snaps begin at the polyline end nearer to the point and walk inwards to the first
// point on a facet. At x = 2.9 that is from x = 3, which has none, to x = 2 with facet 6; at x =
// 1.5 both ends are equally far and the last one wins. Other snaps compare the points on facets,
// so x = 1.2 takes x = 1 with facet 5.
TEST_F(FacetSnapTest, SmartPointTakesTheFacetOfThePolylinePointItSnappedTo) {
    const std::vector<WFDataPoint> mixed{{{0, 0, 0}, none}, {{1, 0, 0}, 5}, {{2, 0, 0}, 6}, {{3, 0, 0}, none}};
    const std::vector<WFDataPoint> off_body{{{0, 0, 0}, none}, {{1, 0, 0}, none}};
    struct Case {
        const char* what;
        std::vector<WFDataPoint> points;
        double x;
        INFER_PT_snap_type_t snap;
        int facet;
    } cases[] = {
        {"end snap near the last point steps inwards", mixed, 2.9, INFER_PT_SNAP_END_POINT, 6},
        {"start snap near the first point steps inwards", mixed, 0.1, INFER_PT_SNAP_START_POINT, 5},
        {"a tie starts from the last point", mixed, 1.5, INFER_PT_SNAP_END_POINT, 6},
        {"other snaps take the nearest point on a facet", mixed, 1.2, INFER_PT_SNAP_MID_POINT, 5},
        {"nothing within reach: the first point", mixed, 100, INFER_PT_SNAP_MID_POINT, 0},
        {"nothing within reach: the first point, not the nearest", {{{0, 0, 0}, 4}, {{1, 0, 0}, 6}}, 100,
         INFER_PT_SNAP_MID_POINT, 4},
        {"end snap with no point on a facet: none", off_body, 0.9, INFER_PT_SNAP_END_POINT, 0},
        {"other snap with no point on a facet: none", off_body, 0.9, INFER_PT_SNAP_ON_CURVE, 0},
        {"a polyline without data points projects", {}, 9, INFER_PT_SNAP_ON_CURVE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the place of the polyline of the previous case, as the curve is the same.
        polyline(c.points);
        EXPECT_EQ(facet(c.snap, smart_point(c.x)), c.facet);
    }
}

// Projection would give facet 1, the nearer one to x = 1, so 0 also shows that a smart point is
// not projected here.
TEST_F(FacetSnapTest, SmartPointsOffTheNetworkHaveNoFacet) {
    tag_t point = smart_point(1);
    EXPECT_EQ(facet(INFER_PT_SNAP_END_POINT, point), 0);  // the network does not know the curve
    polyline({{{1, 0, 0}, 5}});
    hx::program("POINT_is_on_curve").returns(0);
    EXPECT_EQ(facet(INFER_PT_SNAP_END_POINT, point), 0);  // not on a curve
    // Restored so that the absent network is the one reason left for the 0.
    hx::program("POINT_is_on_curve").returns(1);
    parms.SetCurveNetwork(nullptr);
    EXPECT_EQ(facet(INFER_PT_SNAP_END_POINT, point), 0);  // no network
}

using ReplacedFaceTest = HostTest;

TEST_F(ReplacedFaceTest, NewFaceIsReplacedWhenItsMiddleLeavesTheOldSurface) {
    FixturePart part("faces");
    // Builds a body with a single face at height z and returns the face's kernel tag, which is
    // what is_face_replaced takes.
    auto face_of = [&](bool sheet, int kind, double z) {
        tag_t body = hx::entity::create_body(part.tag(), sheet, {hx::entity::FaceSpec{kind, {0, 0, z}, {0, 0, 1}}});
        return hx::entity::find(hx::entity::find(body)->faces.front())->kernel;
    };
    const tag_t old_bsurf = face_of(false, JQ_SURF_BSURF, 0);
    // The first two cases are settled without the distance: a plane counts as replaced even at the
    // same height, and a sheet's face does not even 5 away. The others bracket the tolerance
    // between 0.02 and 0.03.
    struct Case {
        const char* what;
        tag_t old_face;
        double new_z;  // height of the new face's middle
        int replaced;
    } cases[] = {
        {"old surface is no B-surface", face_of(false, JQ_SURF_PLANE, 0), 0, 1},
        {"old face on a sheet", face_of(true, JQ_SURF_BSURF, 0), 5, 0},
        {"on the old surface", old_bsurf, 0, 0},
        {"within tolerance", old_bsurf, 0.02, 0},
        {"off by more than the tolerance", old_bsurf, 0.03, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(is_face_replaced(face_of(false, JQ_SURF_BSURF, c.new_z), c.old_face), c.replaced);
    }
    // A distance that cannot be measured counts as replaced, so the edit is refused.
    const tag_t new_face = face_of(false, JQ_SURF_BSURF, 0);
    for (const char* failing : {"KI_enfapr", "JQ_SURF_eval", "KI_crlist", "KI_clpten"}) {
        SCOPED_TRACE(failing);
        // Each call fails once. The two faces coincide, so without the failure the answer would be
        // 0.
        hx::program_next(failing).returns(1);
        EXPECT_EQ(is_face_replaced(new_face, old_bsurf), 1);  // the fixture checks no list is left
    }
}

}  // namespace
