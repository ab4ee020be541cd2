// A studio spline drawn in a sketch: the snap record of each position, the
// sketch constraints made from them, and the mapping of the spline's
// objects from a drawing into the sketch's view.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "hxcore/object_class.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsketch/sket.h"
#include "hxsketch/ui_sketch.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_sketch.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// Builds splines of snapped or plain positions and follows their snap records from classification,
// through saving, to the sketch constraints made from them; other tests map points, directions and
// magnitudes in place by the scale and offset of the drawing view. Records are saved after the
// spline has joined the sketch and are used up when the constraints are assigned. The in-sketch
// flag is global state shared by the tests, so it is reset after each one.
class StspSketchTest : public StspFixture {
protected:
    StspSketchTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
    void TearDown() override {
        STSP_UI_set_in_sketch(false);
        StspFixture::TearDown();
    }
    tag_t sketch(int view_type) {
        const tag_t s = hx::entity::create_object(part.tag(), ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
        hx::sketch::declare(s);
        hx::sketch::set_view_type(s, view_type);
        hx::sketch::activate(s);
        return s;
    }
    tag_t polyline(std::vector<std::array<double, 3>> points) {
        const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(curve, std::move(points));
        return curve;
    }
    // The value t runs from 0 at the first point of the line to 1 at the last, so 0.5 is the
    // midpoint.
    static tag_t on_curve(tag_t curve, double t) {
        return JA_POINT_COLLECTION_create_point_on_curve(NULL_TAG, 1, curve,
                                                         JA_SCALAR_COLLECTION_create_scalar(NULL_TAG, 1, t, 0));
    }
    static std::vector<double> at(tag_t p) {
        double v[3] = {};
        ES_ask_coordinates_of_point(p, v);
        return {v[0], v[1], v[2]};
    }
    // A spline of two positions at the given points; the second carries a
    // G1 direction with a magnitude.
    SplinePtr two_positions(tag_t a, tag_t b, tag_t direction = NULL_TAG, tag_t magnitude = NULL_TAG) {
        SplinePtr s = make();
        s->create_g0_constraint(a, true);
        s->create_g0_constraint(b, true);
        // The magnitude belongs to the G1, so the direction is set first; NULL_TAG leaves either
        // out.
        if (direction != NULL_TAG) members(*s).back()->set_constraint(STSP_UI_CNSTR_G1, direction);
        if (magnitude != NULL_TAG) members(*s).back()->set_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, magnitude);
        return s;
    }
};

TEST_F(StspSketchTest, NothingIsMappedOutsideASketchOrInAModelView) {
    // The value -1 stands for no sketch at all, so both ways of not mapping run through the same
    // checks.
    for (int view_type : {-1, SKET_MODEL_VIEW_TYPE}) {
        SCOPED_TRACE(view_type);
        STSP_UI_set_in_sketch(view_type != -1);
        if (view_type != -1) sketch(view_type);
        // A scale and offset that would show: if applied, (1, 2, 3) would become (3, 5, 7).
        hx::sketch::set_drawing_to_view(2.0, {1, 1, 1});
        const tag_t p = point(1, 2, 3);
        SplinePtr s = two_positions(p, point(5, 5, 5));
        journal().clear();
        s->map_spline_for_drafting_sketch(NULL_TAG, NULL_TAG, false);
        EXPECT_EQ(at(p), (std::vector<double>{1, 2, 3}));
        EXPECT_EQ(journal().count("UI_SKETCH_map_point_drawing_to_view"), 0u);
    }
}

TEST_F(StspSketchTest, MappedPointsLoseTheirDepthAndMagnitudesKeepTheirScale) {
    STSP_UI_set_in_sketch(true);
    sketch(3);
    hx::sketch::set_drawing_to_view(3.0, {10, 0, 4});
    const tag_t a = point(1, 2, 3), b = point(4, 0, 7);
    const tag_t d = direction(0, 1, 1);
    const tag_t m = JA_SCALAR_COLLECTION_create_scalar(NULL_TAG, 0, 2.0, 0);
    SplinePtr s = two_positions(a, b, d, m);
    for (bool keep_depth : {false, true}) {
        SCOPED_TRACE(keep_depth);
        // Mapping changes the objects in place, so b, the direction and the magnitude get their
        // old values back before the second run; a is not reset and is not checked.
        JA_POINT_set_coordinates(b, std::array<double, 3>{4, 0, 7}.data());
        const double v[3] = {0, 1, 1};
        JA_DIRECTION_set_vector(d, v);
        JA_SCALAR_set_value(m, 2.0);
        s->map_spline_for_drafting_sketch(NULL_TAG, NULL_TAG, keep_depth);
        // Scale 3 and offset (10, 0, 4) take (4, 0, 7) to (22, 0, 25); without depth the z becomes
        // 0.
        EXPECT_EQ(at(b), (std::vector<double>{22, 0, keep_depth ? 25.0 : 0.0}));
        double mapped[3] = {}, magnitude = 0;
        DIRR_ask_direction(d, mapped);
        SCALAR_ask_double(m, &magnitude);
        // 2 along (0, 1, 1)/sqrt 2, times 3; without depth only its y part stays.
        EXPECT_NEAR(magnitude, keep_depth ? 6.0 : 6.0 / std::sqrt(2.0), 1e-9);
        // The direction comes back with length 1: (0, 1, 1) gives about 0.707 in y and z, or just
        // (0, 1, 0) once the depth is gone. The lost length shows in the magnitude, 6 against
        // about 4.24.
        EXPECT_NEAR(mapped[2], keep_depth ? std::sqrt(0.5) : 0.0, 1e-9);
        EXPECT_NEAR(mapped[1], keep_depth ? std::sqrt(0.5) : 1.0, 1e-9);
    }
}

TEST_F(StspSketchTest, EachPositionRecordsWhatItSnappedTo) {
    const tag_t line = polyline({{0, 0, 0}, {10, 0, 0}});
    const tag_t source = point(3, 3, 0);
    struct Case {
        const char* what;
        tag_t point;
        int type;
        int kind;
        tag_t object;
    };
    // Both ends of the curve are coincident snaps and differ only in kind, and an extracted point
    // records its source rather than itself.
    const Case cases[] = {
        {"the midpoint", on_curve(line, 0.5), STSP_SKETCH_SNAP_MIDPOINT, STSP_SKETCH_SNAP_MID, line},
        {"the start", on_curve(line, 0.0), STSP_SKETCH_SNAP_COINCIDENT, STSP_SKETCH_SNAP_START, line},
        {"the end", on_curve(line, 1.0), STSP_SKETCH_SNAP_COINCIDENT, STSP_SKETCH_SNAP_END, line},
        {"elsewhere on the curve", on_curve(line, 0.3), STSP_SKETCH_SNAP_ON_CURVE, STSP_SKETCH_SNAP_ELSEWHERE, line},
        {"an extracted point", JA_POINT_COLLECTION_create_point_extract(NULL_TAG, 1, source, NULL_TAG),
         STSP_SKETCH_SNAP_COINCIDENT, STSP_SKETCH_SNAP_EXTRACTED, source},
        {"a plain point", point(7, 7, 7), STSP_SKETCH_SNAP_NONE, 0, NULL_TAG},
    };
    SplinePtr s = make();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        STSP_sketch_snap_s record{};
        s->STSP__classify_sketch_snap_point(k.point, &record);
        EXPECT_EQ(record.type, k.type);
        EXPECT_EQ(record.object, k.object);
        // The kind is compared only where there is a snap; a plain point is checked for type,
        // object and position.
        if (k.type != STSP_SKETCH_SNAP_NONE) {
            EXPECT_EQ(record.kind, k.kind);
        }
        EXPECT_EQ(std::vector<double>(record.position, record.position + 3), at(k.point));
    }
}

// The first position snapped to a point of another part, the last to the
// end of a line: only the last gives a sketch constraint.
TEST_F(StspSketchTest, AnUnusableRecordIsSkippedAndTheNextUsesItsOwn) {
    const tag_t sk = sketch(3);
    STSP_UI_set_in_sketch(true);
    FixturePart other{"bracket"};
    const tag_t foreign_line = hx::entity::create_curve(other.tag(), ENTITY_TYPE_LINE);
    hx::skin::set_curve_points(foreign_line, {{0, 0, 0}, {0, 10, 0}});
    // Back to the first part, so the line, the points and the spline are made while it is the work
    // part.
    hx::part::set_work_part(part.tag());
    const tag_t line = polyline({{0, 0, 0}, {10, 0, 0}});
    const tag_t first = on_curve(foreign_line, 0.0);
    const tag_t last = on_curve(line, 1.0);
    SplinePtr s = two_positions(first, last);
    ASSERT_NE(s->get_spline_tag(), NULL_TAG);
    ASSERT_EQ(hx::sketch::add_member(sk, s->get_spline_tag()), 0);
    s->SaveSketchSnapData();
    auto* records = static_cast<STSP_sketch_snap_s*>(s->GetSketchSnapData());
    ASSERT_NE(records, nullptr);
    // Saving keeps the foreign record as well; it is passed over only when the constraints are
    // made.
    EXPECT_EQ(records[0].object, foreign_line);
    EXPECT_EQ(records[1].object, line);
    journal().clear();
    s->assign_sketch_constraints(sk);
    // The count of one shows that the foreign record was skipped and that the next was still
    // handled.
    EXPECT_EQ(journal().count("JA_SKETCH_create_coincident_constraint"), 1u);
    EXPECT_TRUE(journal().contains("JA_SKETCH_create_coincident_constraint", std::to_string(sk)));
    EXPECT_EQ(s->GetSketchSnapData(), nullptr);
}

TEST_F(StspSketchTest, AConstraintTypeTheSketcherDoesNotInferIsNotMade) {
    const tag_t sk = sketch(3);
    STSP_UI_set_in_sketch(true);
    const tag_t line = polyline({{0, 0, 0}, {10, 0, 0}});
    SplinePtr s = two_positions(on_curve(line, 0.5), point(20, 5));
    ASSERT_EQ(hx::sketch::add_member(sk, s->get_spline_tag()), 0);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        hx::sketch::set_infer_setting(UI_SKETCH_INFER_MIDPOINT, on);
        // Assigning the constraints drops the saved records, so each run has to save them again.
        s->SaveSketchSnapData();
        journal().clear();
        s->assign_sketch_constraints(sk);
        EXPECT_EQ(journal().count("JA_SKETCH_create_midpoint_constraint"), on ? 1u : 0u);
        // A midpoint that may not be inferred is not turned into a point on curve constraint
        // instead.
        EXPECT_EQ(journal().count("JA_SKETCH_create_point_on_curve_constraint"), 0u);
    }
}

}  // namespace
