// The studio spline's geometry services on small curves and a planar face:
// snapped curve parameters, Frenet frames on straight pieces, the face
// direction a help vector picks, section angles and the constraints a
// dragged tool assigns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/update.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui_geometry.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Every test here gets a fresh part, builds small entities in it and calls the services directly,
// with no dialog. Results are judged in two ways: by the arrays and tags handed back, or, where a
// service only passes a choice on to the host, by the arguments that the journal recorded for that
// call.
class StspGeometryTest : public HostTest {
protected:
    FixturePart part{"plate"};

    // Two or more points give a curve of straight pieces. The tests rely on this: between (0,0,0)
    // and (10,0,0) the curve parameter grows evenly with x, and a piece has no curvature from
    // which a normal could be taken.
    tag_t polyline(std::vector<std::array<double, 3>> points) {
        tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
        hx::skin::set_curve_points(curve, std::move(points));
        return curve;
    }
    // A planar face at the origin with normal +Z: u runs along -X, v along +Y.
    tag_t face() {
        // The sheet's own tag is not a face tag (the classification test expects STSP_UI_OBJ_NONE
        // for it), so the face has to be fetched from the entity.
        tag_t sheet = part.sheet(1);
        return hx::entity::find(sheet)->faces[0];
    }
    // The argument `index` of the last call of `function`.
    std::string argument(const char* function, std::size_t index) {
        // Indexes count from zero, and earlier calls of the same function are ignored. A call that
        // never happened, or one with too few fields, yields "(none)", so a comparison fails with
        // readable text instead of reading past the end.
        auto calls = journal().named(function);
        if (calls.empty() || calls.back().fields.size() <= index) return "(none)";
        return calls.back().fields[index];
    }
};

TEST_F(StspGeometryTest, CurveParametersSnapToTheEnds) {
    tag_t curve = polyline({{0, 0, 0}, {10, 0, 0}});
    struct Case {
        double x;
        double unit;
    };
    // The line is 10 long, so x = 2.5 gives 2.5 / 10 = 0.25. Points beyond an end (-5 and 15) are
    // held at that end, and points within 1e-12 of an end are moved onto it.
    for (const Case c : {Case{-5, 0.0}, Case{1e-12, 0.0}, Case{2.5, 0.25}, Case{10 - 1e-12, 1.0}, Case{15, 1.0}}) {
        SCOPED_TRACE(c.x);
        const double at[3] = {c.x, 0, 0};
        tag_t point = NULL_TAG;
        ASSERT_EQ(STSP_UI__create_point_on_curve(curve, at, NULL_TAG, 1, &point), 0);
        tag_t on = NULL_TAG, parameter = NULL_TAG;
        ASSERT_EQ(POINT_ask_on_curve(point, &on, &parameter), 0);
        EXPECT_EQ(on, curve);
        double value = -1;
        SCALAR_ask_double(parameter, &value);
        // The ends are compared without a tolerance on purpose. Unsnapped, x = 1e-12 would give
        // about 1e-13, which a tolerance of 1e-9 would accept, and the missing snap would go
        // unnoticed.
        if (c.unit == 0.0 || c.unit == 1.0)
            EXPECT_EQ(value, c.unit) << "exactly";
        else
            EXPECT_NEAR(value, c.unit, 1e-9);
    }
}

TEST_F(StspGeometryTest, ObjectsAreClassifiedAndUnusableOnesMakeNoPoint) {
    tag_t curve = polyline({{0, 0, 0}, {1, 0, 0}});
    tag_t sheet = part.sheet(1);
    tag_t point_entity = hx::entity::create_point(part.tag(), {1, 2, 3});
    EXPECT_EQ(STSP_UI__get_type(curve), STSP_UI_OBJ_CURVE);
    EXPECT_EQ(STSP_UI__get_type(hx::entity::find(sheet)->faces[0]), STSP_UI_OBJ_FACE);
    EXPECT_EQ(STSP_UI__get_type(sheet), STSP_UI_OBJ_NONE);
    EXPECT_EQ(STSP_UI__get_type(NULL_TAG), STSP_UI_OBJ_NONE);
    const double at[3] = {0, 0, 0};
    // The start value is neither null nor a result, so the last check proves that a refused object
    // still clears the output tag.
    tag_t point = 99;
    EXPECT_EQ(STSP_UI__create_point_on_object(point_entity, at, NULL_TAG, 1, &point), 1);
    EXPECT_EQ(point, NULL_TAG);
}

TEST_F(StspGeometryTest, AStraightPieceOfAPlanarSplineHasItsNormalInThePlane) {
    // The corner at (1,0,0) is what gives this spline a plane; with the first two points alone
    // there would be none, as the next test shows.
    tag_t spline = polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    double plane[9];
    ASSERT_TRUE(STSP_UI__get_spline_plane(spline, plane));
    EXPECT_NEAR(std::fabs(plane[8]), 1.0, 1e-12) << "the plane is XY";
    const double at[3] = {0.5, 0, 0};
    double frame[9];
    // A return of 1 does not mean that the frame is unusable here: it is filled, with T in
    // elements 0 to 2, N in 3 to 5 and B in 6 to 8. T is (1,0,0) and B is Z or -Z, which leaves N
    // as Y or -Y. The signs of N and B are left open, hence the absolute values.
    EXPECT_EQ(STSP_UI__get_frenet_frame(spline, at, DSS_VIEW_ask_work_view(), frame), 1);
    EXPECT_NEAR(frame[0], 1.0, 1e-12);  // T along the piece
    EXPECT_NEAR(frame[5], 0.0, 1e-12) << "N lies in the spline's plane";
    EXPECT_NEAR(std::fabs(frame[4]), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(frame[8]), 1.0, 1e-12) << "B is the plane's normal";
}

TEST_F(StspGeometryTest, AStraightSplineWithoutAPlaneTakesItsNormalFromTheView) {
    tag_t line = polyline({{0, 0, 0}, {5, 0, 0}});
    double plane[9];
    EXPECT_FALSE(STSP_UI__get_spline_plane(line, plane));
    const double at[3] = {2, 0, 0};
    double view[9];
    ASSERT_EQ(DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view), 0);
    double frame[9];
    EXPECT_EQ(STSP_UI__get_frenet_frame(line, at, DSS_VIEW_ask_work_view(), frame), 1);
    // N = view z x (-T), unit.
    const double t[3] = {-1, 0, 0};
    // Elements 6 to 8 of the view matrix are its z axis. With t = (-1,0,0) the product reduces to
    // (0, -z.z, z.y), so a view straight down Z would give N = (0,-1,0).
    double n[3] = {view[7] * t[2] - view[8] * t[1], view[8] * t[0] - view[6] * t[2], view[6] * t[1] - view[7] * t[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The length is the sine of the angle between the view's z axis and the line. Near zero the
    // division below would be meaningless, so the test stops unless the angle is over 30 degrees.
    ASSERT_GT(len, 0.5) << "the view does not look along the line";
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(frame[3 + k], n[k] / len, 1e-12);
    EXPECT_EQ(STSP_UI__get_frenet_frame(line, at, NULL_TAG, frame), 1) << "no view: identity";
    EXPECT_EQ(frame[0], 1.0);
    EXPECT_EQ(frame[4], 1.0);
    EXPECT_EQ(STSP_UI__get_frenet_frame(NULL_TAG, at, NULL_TAG, frame), 1);
}

TEST_F(StspGeometryTest, SegmentsAreTheDistinctKnotSpans) {
    // Four points make three pieces and two points make one. A null curve also counts as one
    // segment, not zero, so callers cannot use the count to detect a missing curve.
    EXPECT_EQ(STSP_UI__count_segments(polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}})), 3);
    EXPECT_EQ(STSP_UI__count_segments(polyline({{0, 0, 0}, {1, 0, 0}})), 1);
    EXPECT_EQ(STSP_UI__count_segments(NULL_TAG), 1);
}

TEST_F(StspGeometryTest, TheHelpVectorPicksTheFaceDirection) {
    tag_t f = face();
    struct Case {
        double help[3];
        int along;       // the parameter direction passed
        const char* sense;
    };
    // The larger component in size picks the direction and its sign picks the sense. With u along
    // -X and v along +Y, (-2,1,0) has 2 along u and 1 along v, so u is used as it is. (2,1,0) has
    // -2 along u, so u is used with sense "1". (0.5,3,0) has -0.5 and 3, so v wins.
    const Case cases[] = {
        {{0, 0, 1}, STSP_UI_DIR_PLUS_V, "1"},   // perpendicular to both directions: v
        {{0, 0, 0}, STSP_UI_DIR_PLUS_U, "0"},   // none: +u
        {{-2, 1, 0}, STSP_UI_DIR_PLUS_U, "0"},  // mostly along u (-X)
        {{2, 1, 0}, STSP_UI_DIR_PLUS_U, "1"},   // mostly against u
        {{0.5, 3, 0}, STSP_UI_DIR_PLUS_V, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.help[0]);
        STSP_UI_infer_data_t d{};
        d.kind = STSP_UI_CNSTR_G1;
        d.object = f;
        d.position[0] = 0.1, d.position[1] = 0.2, d.position[2] = 3;
        d.g1_direction = STSP_UI_DIR_UNDETERMINED;
        for (int k = 0; k < 3; ++k) d.help_vector[k] = c.help[k];
        d.view = DSS_VIEW_ask_work_view();
        d.update_option = 1;
        // The 7s stand for leftover values: the checks below show that the two outputs G1 does not
        // use are set to null, not just left alone.
        tag_t direction = NULL_TAG, curvature = 7, derivative = 7;
        EXPECT_EQ(STSP_UI__infer_constraint_at_pos(&d, &direction, &curvature, &derivative), 0);
        EXPECT_EQ(argument("JA_DIRECTION_COLLECTION_create_direction_on_surface", 5), std::to_string(c.along));
        EXPECT_EQ(argument("JA_DIRECTION_COLLECTION_create_direction_on_surface", 6), c.sense);
        EXPECT_EQ(curvature, NULL_TAG) << "G1 infers a direction only";
        EXPECT_EQ(derivative, NULL_TAG);
    }
}

TEST_F(StspGeometryTest, FaceDirectionsComeFromTheViewLine) {
    tag_t f = face();
    // The point floats 10 above the face and is carried onto it along the view. The expected
    // values fit u = 0.5 - x and v = 0.5 + y, that is 0.5 - 0.25 and 0.5 - 0.25, both 0.25; the
    // height drops out.
    const double at[3] = {0.25, -0.25, 10};
    double uv[2], normal[3], u_dir[3], v_dir[3];
    ASSERT_EQ(STSP_UI__get_directions_on_face(f, at, DSS_VIEW_ask_work_view(), uv, normal, u_dir, v_dir), 0);
    EXPECT_NEAR(uv[0], 0.25, 1e-12);
    EXPECT_NEAR(uv[1], 0.25, 1e-12);
    EXPECT_NEAR(normal[2], 1.0, 1e-12);
    EXPECT_NEAR(u_dir[0], -1.0, 1e-12);
    EXPECT_NEAR(v_dir[1], 1.0, 1e-12);
    EXPECT_EQ(STSP_UI__get_directions_on_face(f, at, NULL_TAG, uv, normal, u_dir, v_dir), 1) << "no view";
}

TEST_F(StspGeometryTest, SectionAnglesNeedADirectionAcrossTheNormal) {
    tag_t f = face();
    tag_t u = SCALAR_create_double(part.tag(), 0, 0.5, 0);
    tag_t v = SCALAR_create_double(part.tag(), 0, 0.5, 0);
    tag_t on_face = POINT_create_on_surf(part.tag(), 0, f, u, v);
    tag_t parallel_plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 5}, {0, 0, 1});
    tag_t across_plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 0}, {1, 0, 0});
    const double up[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
    tag_t along_normal = DIRR_create_doubles(part.tag(), 0, origin, up);
    tag_t plain_point = hx::entity::create_point(part.tag(), {0, 0, 0});
    struct Case {
        tag_t point, section;
        int result;
    };
    // A plane parallel to the face leaves no trace on it, a direction along the normal has no part
    // in the face, and a plain point has no face to measure on. In the last case the plane x = 0
    // cuts the face along Y, which is v, a quarter turn from u.
    const Case cases[] = {{on_face, parallel_plane, STSP_NO_DIRECTION},
                          {on_face, along_normal, STSP_NO_DIRECTION},
                          {plain_point, across_plane, STSP_NO_DIRECTION},
                          {on_face, across_plane, 0}};
    for (const Case& c : cases) {
        double angle = 123;
        EXPECT_EQ(STSP_UI__ask_section_angle(c.point, c.section, &angle), c.result);
        if (c.result == 0) {
            EXPECT_NEAR(std::fabs(angle), 90.0, 1e-9) << "the plane's trace runs along v";
        }
    }
}

TEST_F(StspGeometryTest, ACancelledCurvatureLeavesNoNewDirection) {
    tag_t curve = polyline({{0, 0, 0}, {10, 0, 0}});
    const double at[3] = {5, 0, 0};
    // The vectors at the point follow each other in threes: the first is the tangent (1,0,0) and
    // the second is the curvature (0,2,0), to which the drag is added. A drag of (0,-2,0)
    // therefore sums to zero and is refused, while (0,1,0) gives 3 along Y.
    const double current[9] = {1, 0, 0, 0, 2, 0, 0, 0, 0};
    const double axis[3] = {0, 0, 1};
    tag_t results[4] = {};
    const double cancel[3] = {0, -2, 0};
    EXPECT_EQ(STSP_UI__assign_constraint(3, 1, NULL_TAG, curve, at, current, 0, cancel, axis, results), STSP_ZERO_VECTOR);
    EXPECT_EQ(results[STSP_UI_RESULT_G1], NULL_TAG);
    EXPECT_EQ(results[STSP_UI_RESULT_G2], NULL_TAG);
    const tag_t made = static_cast<tag_t>(std::stoul(argument("JA_UPDATE_add_to_delete_list", 0)));
    // This has to hold before the deletion runs. Otherwise the later check could pass for a tag
    // that never was a direction. The object is only queued at this point and stays alive until
    // the delete list is worked off.
    ASSERT_TRUE(DIRR_is_dirr(made));
    UPDATE_do_delete_no_update();
    EXPECT_FALSE(DIRR_is_dirr(made)) << "the direction made for the curvature is gone";

    const double move[3] = {0, 1, 0};
    EXPECT_EQ(STSP_UI__assign_constraint(3, 1, NULL_TAG, curve, at, current, 0, move, axis, results), 0);
    EXPECT_NE(results[STSP_UI_RESULT_G1], NULL_TAG);
    double g2[3];
    ASSERT_EQ(OFFSET_ask_offset(results[STSP_UI_RESULT_G2], g2), 0);
    EXPECT_NEAR(g2[1], 3.0, 1e-12);
}

TEST_F(StspGeometryTest, MagnitudeAndRotationAssignments) {
    tag_t curve = polyline({{0, 0, 0}, {10, 0, 0}});
    const double at[3] = {5, 0, 0};
    const double current[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    const double axis[3] = {0, 0, 1};
    const double none[3] = {0, 0, 0};
    tag_t results[4] = {};
    EXPECT_EQ(STSP_UI__assign_constraint(2, 1, NULL_TAG, curve, at, current, 0.0, none, axis, results), 0);
    EXPECT_EQ(results[STSP_UI_RESULT_MAGNITUDE], NULL_TAG) << "a zero magnitude does nothing";
    EXPECT_EQ(STSP_UI__assign_constraint(2, 1, NULL_TAG, curve, at, current, 2.5, none, axis, results), 0);
    double magnitude = 0;
    SCALAR_ask_double(results[STSP_UI_RESULT_MAGNITUDE], &magnitude);
    EXPECT_EQ(magnitude, 2.5);
    const double far_away[3] = {5, 0, 0};
    // The tangent in `current` is still (1,0,0), but it does not replace the missing curve:
    // without one the assignment is refused.
    EXPECT_EQ(STSP_UI__assign_constraint(2, 1, NULL_TAG, NULL_TAG, far_away, current, 1.0, none, axis, results),
              STSP_NO_DIRECTION) << "no curve, no slope";

    tag_t turned[4] = {};
    // A separate result array keeps the tags of the magnitude calls out of this check. Turning
    // (1,0,0) by 90 degrees about Z gives (cos 90, sin 90, 0) = (0,1,0).
    EXPECT_EQ(STSP_UI__assign_constraint(1, 1, NULL_TAG, curve, at, current, M_PI / 2, none, axis, turned), 0);
    double g1[3];
    ASSERT_EQ(DIRR_ask_direction(turned[STSP_UI_RESULT_G1], g1), 0);
    EXPECT_NEAR(g1[1], 1.0, 1e-12) << "X turned a quarter about Z";
}

}  // namespace
