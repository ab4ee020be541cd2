// Faces as the information and analysis commands evaluate them: closest
// points with their parameters, points and partials at parameters, normals
// and principal curvatures on a plane and on a fixture B-surface; the object
// kinds they dispatch on; the clock's compact time; the minimum-distance line.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "hxcore/clock.h"
#include "hxentity/edge_closest.h"
#include "hxentity/entity.h"
#include "hxentity/face_trim.h"
#include "hxentity/entity_query.h"
#include "hxeval/bsurf.h"
#include "hxeval/cae_util.h"
#include "hxeval/classic_curve.h"
#include "hxentity/kernel_surfaces.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/measurement.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

class AnalysisFaceEvalTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("model.prt");
        hx::part::set_work_part(part);
        // A plane face through (1, 2, 3) facing +Z, and a face carrying the
        // parabolic sheet z = x^2 over x, y in [-1, 1]: a quadratic Bezier
        // along u (poles x -1, 0, 1 with z 1, -1, 1) and linear along v.
        plane_face = face_of(hx::entity::create_body(part, true, Faces{{JQ_SURF_PLANE, {1, 2, 3}, {0, 0, 1}}}));
        surface_face = face_of(hx::entity::create_body(part, true, Faces{{JQ_SURF_BSURF, {0, 0, 0}, {0, 0, 1}}}));
        std::vector<double> poles;
        for (double y : {-1.0, 1.0})
            for (auto [x, z] : {std::pair{-1.0, 1.0}, {0.0, -1.0}, {1.0, 1.0}}) poles.insert(poles.end(), {x, y, z, 1.0});
        BSURF_DATA* s = nullptr;
        ASSERT_EQ(BSURF_create(3, 2, 3, 2, nullptr, nullptr, poles.data(), false, false, &s), 0);
        ASSERT_TRUE(hx::geom::bind_face_surface(surface_face, s));
        ev4350(s);
    }

    using Faces = std::vector<hx::entity::FaceSpec>;
    static tag_t face_of(tag_t body) { return hx::entity::find(body)->faces.front(); }

    tag_t part = NULL_TAG, plane_face = NULL_TAG, surface_face = NULL_TAG;
};

// The closest point of a plane is the foot of the perpendicular; of the
// sheet z = x^2 the point whose parameters evaluate back to it, nearer the
// given point than its neighbours on the surface.
TEST_F(AnalysisFaceEvalTest, ClosestPointOnAPlaneAndOnABSurface) {
    const double above_plane[3] = {4, -1, 9};
    double closest[3], uv[2], again[3], du[3], dv[3];
    Norvik::CAEUtilFace plane(plane_face);
    ASSERT_EQ(plane.ClosestPt(above_plane, 1e-10, closest, uv), 0);
    EXPECT_NEAR(closest[0], 4, 1e-12);
    EXPECT_NEAR(closest[1], -1, 1e-12);
    EXPECT_NEAR(closest[2], 3, 1e-12);
    ASSERT_EQ(plane.EvalXYZPartialsFromUV(uv, 1, 1e-10, again, du, dv), 0);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(again[k], closest[k], 1e-12);
    EXPECT_NEAR(du[2], 0, 1e-12);
    EXPECT_NEAR(dv[2], 0, 1e-12);

    Norvik::CAEUtilFace sheet(surface_face);
    struct Case {
        std::array<double, 3> point;
        std::array<double, 3> foot;  // where the foot lies (known by symmetry)
    } cases[] = {{{0, 0.5, 0.3}, {0, 0.5, 0}}, {{0, -0.25, -3}, {0, -0.25, 0}}};
    for (const Case& c : cases) {
        ASSERT_EQ(sheet.ClosestPt(c.point.data(), 1e-10, closest, uv), 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(closest[k], c.foot[k], 1e-6);
        ASSERT_EQ(sheet.EvalXYZPartialsFromUV(uv, 1, 1e-10, again, du, dv), 0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(again[k], closest[k], 1e-9);
    }
    // Off the axis of symmetry: the foot's offset is normal to the surface.
    const double point[3] = {0.6, 0.2, 0.1};
    ASSERT_EQ(sheet.ClosestPt(point, 1e-10, closest, uv), 0);
    EXPECT_NEAR(closest[2], closest[0] * closest[0], 1e-9) << "on z = x^2";
    ASSERT_EQ(sheet.EvalXYZPartialsFromUV(uv, 1, 1e-10, again, du, dv), 0);
    const double offset[3] = {point[0] - closest[0], point[1] - closest[1], point[2] - closest[2]};
    EXPECT_NEAR(offset[0] * du[0] + offset[1] * du[1] + offset[2] * du[2], 0, 1e-7);
    EXPECT_NEAR(offset[0] * dv[0] + offset[1] * dv[1] + offset[2] * dv[2], 0, 1e-7);
}

TEST_F(AnalysisFaceEvalTest, NormalsAndPrincipalCurvatures) {
    double closest[3], uv[2], normal[3], k[2], directions[6];
    const double on_axis[3] = {0, 0, -1};
    ASSERT_EQ(Norvik::CAEUtilFace(surface_face).ClosestPt(on_axis, 1e-10, closest, uv), 0);
    // At the bottom of z = x^2 the normal is Z; the curvatures are 2 (along x) and 0.
    ASSERT_EQ(SRF_PROPS_ask_normal(surface_face, uv, normal), 0);
    EXPECT_NEAR(std::fabs(normal[2]), 1, 1e-9);
    ASSERT_EQ(modl_ask_face_curvature(surface_face, uv, k, directions), 0);
    const double larger = std::fabs(k[0]) >= std::fabs(k[1]) ? k[0] : k[1];
    const double smaller = std::fabs(k[0]) >= std::fabs(k[1]) ? k[1] : k[0];
    EXPECT_NEAR(std::fabs(larger), 2, 1e-6);
    EXPECT_NEAR(smaller, 0, 1e-6);
    const double* along = directions + (larger == k[0] ? 0 : 3);
    EXPECT_NEAR(std::fabs(along[0]), 1, 1e-6) << "the bending runs along x";
    // A plane: its own normal and no curvature; the kernel face answers the same.
    ASSERT_EQ(SRF_PROPS_ask_normal(plane_face, uv, normal), 0);
    EXPECT_NEAR(normal[2], 1, 1e-12);
    ASSERT_EQ(SRF_PROPS_ask_normal(es7010_occ(plane_face), uv, normal), 0);
    EXPECT_NEAR(normal[2], 1, 1e-12);
    ASSERT_EQ(modl_ask_face_curvature(plane_face, uv, k, nullptr), 0);
    EXPECT_EQ(k[0], 0);
    EXPECT_EQ(k[1], 0);
}

// No face, another kind of face or a null argument: an error, outputs as they were.
TEST_F(AnalysisFaceEvalTest, FacesWithoutPlaneOrSurfaceAreRefused) {
    const tag_t cylinder = face_of(hx::entity::create_body(part, false, Faces{{JQ_SURF_CYLINDER, {0, 0, 0}, {1, 0, 0}}}));
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    struct Case {
        tag_t face;
        int code;
    } cases[] = {{cylinder, CAE_ERR_NO_SURFACE}, {curve, CAE_ERR_NO_FACE}, {NULL_TAG, CAE_ERR_NO_FACE}};
    const double point[3] = {1, 1, 1}, uv[2] = {0, 0};
    for (const Case& c : cases) {
        double closest[3] = {7, 7, 7}, out_uv[2] = {7, 7}, normal[3] = {7, 7, 7}, k[2] = {7, 7};
        EXPECT_EQ(Norvik::CAEUtilFace(c.face).ClosestPt(point, 1e-10, closest, out_uv), c.code);
        EXPECT_EQ(SRF_PROPS_ask_normal(c.face, uv, normal), c.code);
        EXPECT_EQ(modl_ask_face_curvature(c.face, uv, k, nullptr), 1);
        EXPECT_EQ(closest[0], 7);
        EXPECT_EQ(out_uv[0], 7);
        EXPECT_EQ(normal[0], 7);
        EXPECT_EQ(k[0], 7);
    }
    double closest[3];
    EXPECT_EQ(Norvik::CAEUtilFace(plane_face).ClosestPt(nullptr, 1e-10, closest, closest), CAE_ERR_NO_FACE);
    EXPECT_EQ(Norvik::CAEUtilFace(plane_face).EvalXYZPartialsFromUV(uv, 1, 1e-10, closest, nullptr, nullptr),
              CAE_ERR_NO_FACE);
}

TEST_F(AnalysisFaceEvalTest, ObjectKindsTheAnalysisCommandsDispatchOn) {
    const tag_t body = hx::entity::create_body(part, false, 2);
    const tag_t face = hx::entity::find(body)->faces.front();
    const tag_t edge = hx::entity::find(body)->edges.front();
    const struct {
        tag_t object;
        int kind;
    } cases[] = {
        {hx::entity::create_point(part, {0, 0, 0}), 0},
        {hx::entity::create_curve(part, ENTITY_TYPE_ARC), 1},
        {face, 2},
        {hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {0, 0, 0}, {0, 0, 1}), 3},
        {body, 4},
        {edge, 5},
        {hx::entity::create_datum(part, ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 0, 1}), -1},
        {NULL_TAG, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(es0017(c.object), c.kind) << c.object;
}

// An edge evaluated as a curve: a straight side gives a line between its
// ends, and evaluated in place it answers along its parameter kinds; no
// edge, no tolerance, an unknown kind or a parameter off it gives nothing.
TEST_F(AnalysisFaceEvalTest, EdgesBecomeCurvesAlongThem) {
    const tag_t sheet = hx::entity::create_body(part, true, Faces{{JQ_SURF_PLANE, {0, 0, 0}, {0, 0, 1}}},
                                                {{0, -1}, {0, -1}, {0, -1}, {0, -1}});
    const tag_t edge = hx::entity::find(sheet)->edges.front();
    double start[3], end[3];
    ASSERT_TRUE(hx::trim::edge_segment(edge, start, end));
    ASSERT_TRUE(hx::trim::edge_is_straight(edge));
    tag_t curve = NULL_TAG;
    ASSERT_EQ(kfp_edge_disp(edge, 0.001, &curve), 0);
    EXPECT_EQ(hx::entity::find(curve)->type, ENTITY_TYPE_LINE);
    const auto* points = hx::skin::curve_points(curve);
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->size(), 2u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(points->front()[k], start[k]);
        EXPECT_EQ(points->back()[k], end[k]);
    }
    // The same edge evaluated in place by its parameter kinds.
    const Norvik::CAEUtilEdge along(edge);
    double length = 0, half[3], off[3], closest[3], parameter = -1;
    for (int k = 0; k < 3; ++k) half[k] = (start[k] + end[k]) / 2, length += (end[k] - start[k]) * (end[k] - start[k]);
    length = std::sqrt(length);
    const double outward[3] = {0, 0, 2};
    for (int k = 0; k < 3; ++k) off[k] = half[k] + outward[k];
    ASSERT_EQ(along.ClosestPt(CAE_EDGE_PARAMETER, off, 1e-10, closest, &parameter), 0);
    EXPECT_NEAR(parameter, 0.5, 1e-9);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(closest[k], half[k], 1e-9);
    double converted = -1;
    ASSERT_EQ(along.ParamConvert(CAE_EDGE_PARAMETER, 0.25, CAE_EDGE_LENGTH_FRACTION, &converted), 0);
    EXPECT_NEAR(converted, 0.25, 1e-9);
    ASSERT_EQ(along.ParamConvert(CAE_EDGE_LENGTH_FRACTION, 0.25, CAE_EDGE_ARC_LENGTH, &converted), 0);
    EXPECT_NEAR(converted, 0.25 * length, 1e-9);
    double at[3], tangent[3], normal[3];
    ASSERT_EQ(along.EvalXYZ(CAE_EDGE_PARAMETER, 0.25, 1e-10, at, tangent, normal), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(at[k], start[k] + 0.25 * (end[k] - start[k]), 1e-9);
        EXPECT_NEAR(tangent[k], (end[k] - start[k]) / length, 1e-6);
        EXPECT_EQ(normal[k], 0.0) << "a straight edge has no principal normal";
    }
    converted = 7;
    EXPECT_EQ(along.ParamConvert(4, 0.25, CAE_EDGE_PARAMETER, &converted), CAE_ERR_EVALUATION);
    EXPECT_EQ(along.ParamConvert(CAE_EDGE_PARAMETER, 1.5, CAE_EDGE_ARC_LENGTH, &converted), CAE_ERR_EVALUATION);
    EXPECT_EQ(converted, 7);
    EXPECT_EQ(Norvik::CAEUtilEdge(plane_face).EvalXYZ(CAE_EDGE_PARAMETER, 0.5, 1e-10, at, nullptr, nullptr),
              CAE_ERR_NO_FACE);

    tag_t none = 5;
    EXPECT_EQ(kfp_edge_disp(plane_face, 0.001, &none), QXCLSO_ERR_NO_EDGE);
    EXPECT_EQ(none, NULL_TAG);
    EXPECT_EQ(kfp_edge_disp(edge, 0.0, &none), QXCLSO_ERR_NO_EDGE);
}

// A curve's geometry at a unit parameter: an arc of radius 4 bends by 1/4
// about its own normal and does not twist; a line does not bend.
TEST_F(AnalysisFaceEvalTest, CurvatureAndTorsionOfEvaluatedCurves) {
    const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
    const tag_t arc = hx::kernel::create_arc(part, centre, axis, 4.0);
    const tag_t line = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(line, {{0, 0, 0}, {10, 0, 0}});
    struct Case {
        tag_t curve;
        double curvature;
        double binormal_z;  // |z| of the binormal
    } cases[] = {{arc, 0.25, 1.0}, {line, 0.0, 0.0}};
    for (const Case& c : cases) {
        savcrv_s record{};
        int area = 0;
        ASSERT_EQ(e7009(&c.curve, &area, &record), 0);
        double k = -1, tau = -1, normal[3], binormal[3];
        ASSERT_EQ(e7004(&record, 0.3, &k, &tau, normal, binormal), 0);
        EXPECT_NEAR(k, c.curvature, 1e-9);
        EXPECT_NEAR(tau, 0.0, 1e-6);
        EXPECT_NEAR(std::fabs(binormal[2]), c.binormal_z, 1e-9);
        double untouched = 7;
        EXPECT_EQ(e7004(&record, 1.5, &untouched, nullptr, nullptr, nullptr), 1);
        EXPECT_EQ(untouched, 7);
    }
    EXPECT_EQ(e7004(nullptr, 0.5, nullptr, nullptr, nullptr, nullptr), 1);
}

// The closest point of a line to a point, to the point moved first by a
// transform, and to a point beyond its end.
TEST_F(AnalysisFaceEvalTest, ClosestPointOfACurveThroughATransform) {
    const tag_t line = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(line, {{0, 0, 0}, {10, 0, 0}});
    const double shift_x2[16] = {1, 0, 0, 2, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct Case {
        std::array<double, 3> point;
        const double* transform;
        int status;
        double x, t;
    } cases[] = {
        {{3, 5, 0}, nullptr, 1, 3, 0.3},
        {{3, 5, 0}, shift_x2, 1, 5, 0.5},
        {{12, 1, 0}, nullptr, 2, 10, 1.0},
    };
    for (const Case& c : cases) {
        double closest[3], t = -1;
        ASSERT_EQ(qxclpt_xfrm(line, c.point.data(), c.transform, closest, &t), c.status);
        EXPECT_NEAR(closest[0], c.x, 1e-9);
        EXPECT_NEAR(closest[1], 0, 1e-9);
        EXPECT_NEAR(t, c.t, 1e-9);
    }
    double closest[3] = {7, 7, 7}, t = 7;
    const double point[3] = {1, 1, 1};
    EXPECT_EQ(qxclpt_xfrm(plane_face, point, nullptr, closest, &t), 3);
    EXPECT_EQ(closest[0], 7);
}

// The compact time counts seconds from 1970 of the clock's reading and reads
// back as that date; the text carries the date, and the time when asked.
TEST_F(AnalysisFaceEvalTest, CompactTimeRoundTripsThroughTheDate) {
    hx::set_clock({2024, 2, 29, 13, 7, 5});
    CLOCK_comp_time_t now = 0;
    ASSERT_EQ(CLOCK_ask_qj_comp_time(&now), 0);
    EXPECT_EQ(now, 1709212025);
    CLK_reading_s back{};
    ASSERT_EQ(CLOCK_qj_comp_to_date(now, &back), 0);
    EXPECT_EQ(back.year, 2024);
    EXPECT_EQ(back.month, 2);
    EXPECT_EQ(back.day, 29);
    EXPECT_EQ(back.minute, 7);
    char text[CLOCK_TEXT_SIZE];
    ASSERT_EQ(CLOCK_format_date_time(now, 0, CLOCK_DATE_DAY_MONTH_YEAR, text), 0);
    EXPECT_STREQ(text, "29-Feb-2024");
    ASSERT_EQ(CLOCK_format_date_time(now, 1, CLOCK_DATE_DAY_MONTH_YEAR, text), 0);
    EXPECT_STREQ(text, "29-Feb-2024 13:07");
    std::strcpy(text, "kept");
    EXPECT_EQ(CLOCK_format_date_time(now, 0, 3, text), 1);
    EXPECT_EQ(CLOCK_format_date_time(-1, 0, CLOCK_DATE_DAY_MONTH_YEAR, text), 1);
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(CLOCK_qj_comp_to_date(-1, &back), 1);
}

TEST_F(AnalysisFaceEvalTest, MinimumDistanceLineIsARealUndoableLine) {
    const double from[3] = {0, 0, 0}, to[3] = {3, 4, 0};
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Distance");
    tag_t line = NULL_TAG;
    ASSERT_EQ(JA_CURVES_create_line(part, from, to, &line), 0);
    const auto* points = hx::skin::curve_points(line);
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->size(), 2u);
    EXPECT_EQ(points->back()[1], 4.0);
    EXPECT_EQ(hx::entity::find(line)->type, ENTITY_TYPE_LINE);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    EXPECT_EQ(hx::entity::find(line), nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    tag_t refused = 5;
    EXPECT_EQ(JA_CURVES_create_line(0x7F00FFFFu, from, to, &refused), JA_CURVES_ERR_BAD_INPUT);
    EXPECT_EQ(refused, NULL_TAG);
    EXPECT_EQ(JA_CURVES_create_line(part, nullptr, to, &refused), JA_CURVES_ERR_BAD_INPUT);
}

}  // namespace
