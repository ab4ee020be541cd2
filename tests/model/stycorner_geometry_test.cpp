// The styled-corner builder's geometry calls as the corner command's steps
// and preview use them: the rebuild with its canned corner and the failure
// codes a test programs, the vertices and their order, the trimmed blends,
// the sewn base sheet and tangency, and the placement of the handles.
#include <cmath>
#include <cstring>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxmodelgeom/stycorner.h"
#include "hxmodelgeom/stycorner_geometry.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "stycorner_fixture.h"

namespace {

using Point = std::array<double, 3>;

class StyCornerGeometryTest : public StyCornerRecordTest {
protected:
    void TearDown() override {
        free_curves();
        StyCornerRecordTest::TearDown();
    }

    Point middle(int i) const {
        const hx::entity::Entity* f = hx::entity::find(face(i));
        return {f->point.x, f->point.y, f->point.z};
    }
    // The curves stay the command's: it frees them.
    void free_curves() {
        for (QF_CURVE_struct_s** curve : {&record_->trim_curves[0].curve, &record_->trim_curves[1].curve,
                                          &record_->top.curve, &record_->bottom.curve, &record_->iso[0].curve,
                                          &record_->iso[1].curve}) {
            QF_CURVE_free(*curve);
            *curve = nullptr;
        }
    }
    static Point first_point(const QF_CURVE_struct_s* c) { return {c->points[0][0], c->points[0][1], c->points[0][2]}; }
    static Point last_point(const QF_CURVE_struct_s* c) {
        const double* p = c->points[c->n_points - 1];
        return {p[0], p[1], p[2]};
    }

};

TEST_F(StyCornerGeometryTest, AProgrammedFailureReachesTheCallerAndTheDefaultBuildsTheCannedCorner) {
    const int failures[] = {STYCORNER_FAIL_TRIM_BLEND_1 + 2000, STYCORNER_FAIL_BOTTOM_CURVE, STYCORNER_FAIL_SURFACE,
                            STYCORNER_FAIL_MEET_1_3};
    for (int failure : failures) {
        SCOPED_TRACE(failure);
        hx::program_next("STYCORNER_update_geometry").returns(failure);
        EXPECT_EQ(STYCORNER_update_geometry(record_), failure);
        EXPECT_EQ(record_->surface, nullptr);
        EXPECT_EQ(record_->bottom.curve, nullptr);
        EXPECT_EQ(record_->n_sides, 0);
    }

    ASSERT_EQ(STYCORNER_update_geometry(record_), 0);
    ASSERT_NE(record_->surface, nullptr);
    EXPECT_TRUE(record_->topology_changed);
    EXPECT_EQ(record_->n_sides, 3);
    // The bottom joins the first two blends, the trim curves rise from
    // them to the third, whose middle is the top.
    EXPECT_EQ(first_point(record_->bottom.curve), middle(0));
    EXPECT_EQ(last_point(record_->bottom.curve), middle(1));
    EXPECT_EQ(first_point(record_->trim_curves[0].curve), middle(0));
    EXPECT_EQ(first_point(record_->trim_curves[1].curve), middle(1));
    EXPECT_EQ(last_point(record_->trim_curves[1].curve), middle(2));
    EXPECT_EQ(first_point(record_->top.curve), last_point(record_->top.curve));
    EXPECT_EQ(record_->trim_curves[0].end_point[0], middle(2)[0]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(record_->g1_results[k], 0) << k;

    // A rebuild replaces the curves and surface (the fixture finds a leak)
    // and is no change of topology.
    const BSURF_DATA* before = record_->surface;
    ASSERT_EQ(STYCORNER_update_geometry(record_), 0);
    EXPECT_NE(record_->surface, before);
    EXPECT_FALSE(record_->topology_changed);
}

TEST_F(StyCornerGeometryTest, AMissingBlendIsTheFailureOfThePairItBelongsTo) {
    struct Case {
        int missing;
        int failure;
    };
    for (const Case& c : {Case{0, STYCORNER_FAIL_MEET_1_2}, Case{1, STYCORNER_FAIL_MEET_1_2},
                          Case{2, STYCORNER_FAIL_MEET_2_3}}) {
        SCOPED_TRACE(c.missing);
        record_->input_blends[c.missing].face = NULL_TAG;
        EXPECT_EQ(STYCORNER_update_geometry(record_), c.failure);
        EXPECT_EQ(STYCORNER_calculate_vertexes(record_), c.failure);
        EXPECT_EQ(record_->surface, nullptr);
        EXPECT_EQ(record_->vertices[0].edges[0], NULL_TAG);
        record_->input_blends[c.missing].face = face(c.missing);
    }
}

TEST_F(StyCornerGeometryTest, VerticesJoinTheBlendsPairByPairAndTheBuilderPutsThemInItsOrder) {
    ASSERT_EQ(STYCORNER_calculate_vertexes(record_), 0);
    const hx::entity::Entity* first = hx::entity::find(face(0));
    const hx::entity::Entity* last = hx::entity::find(face(2));
    // Blends 1 and 2 share an edge: it is the vertex's on both sides.
    EXPECT_EQ(record_->vertices[0].edges[0], record_->vertices[0].edges[1]);
    EXPECT_EQ(record_->vertices[0].blend_indices[1], 1);
    // Blends 1 and 3 share none: each gives its first edge.
    EXPECT_EQ(record_->vertices[2].edges[0], first->edges.front());
    EXPECT_EQ(record_->vertices[2].edges[1], last->edges.front());

    STYCORNER_VERTEX_s shuffled[3] = {record_->vertices[2], record_->vertices[0], record_->vertices[1]};
    ASSERT_EQ(STYCORNER_reorder_inputblends_new(shuffled, record_->open_vertices, record_->trim_curves,
                                                &record_->bottom, &record_->top),
              0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(shuffled[i].edges[1], record_->vertices[i].edges[1]) << i;
    EXPECT_EQ(record_->open_vertices[1].direction, -1);

    // Two vertices of one pair are no corner: nothing moves.
    STYCORNER_VERTEX_s twice[3] = {record_->vertices[0], record_->vertices[0], record_->vertices[1]};
    EXPECT_EQ(STYCORNER_reorder_inputblends_new(twice, record_->open_vertices, record_->trim_curves, &record_->bottom,
                                                &record_->top),
              STYCORNER_ERR_BAD_ARGUMENT);
    EXPECT_EQ(twice[1].blend_indices[0], 0);
}

TEST_F(StyCornerGeometryTest, TrimmingMakesASheetPerFlaggedBlendOrNothing) {
    const logical flags[3] = {true, false, true};
    tag_t trimmed[3] = {7, 7, 7};
    EXPECT_EQ(STYCORNER_trim_input_blend(record_, flags, trimmed), STYCORNER_FAIL_SURFACE);
    EXPECT_EQ(trimmed[0], NULL_TAG);

    ASSERT_EQ(STYCORNER_update_geometry(record_), 0);
    const int mark = UNDO_QJ_set_mark(1, "Trim");
    ASSERT_EQ(STYCORNER_trim_input_blend(record_, flags, trimmed), 0);
    EXPECT_NE(hx::entity::find(trimmed[0]), nullptr);
    EXPECT_EQ(trimmed[1], NULL_TAG);
    EXPECT_NE(hx::entity::find(trimmed[2]), nullptr);
    UNDO_QJ_undo_to_mark(mark, "Trim");
    EXPECT_EQ(hx::entity::find(trimmed[0]), nullptr);
    UNDO_QJ_delete_mark(mark, "Trim");

    // A flagged blend that is gone fails with its own code; an unflagged one does not matter.
    record_->input_blends[2].face = NULL_TAG;
    EXPECT_EQ(STYCORNER_trim_input_blend(record_, flags, trimmed), STYCORNER_FAIL_TRIM_BLEND_1 + 2000);
    for (tag_t t : trimmed) EXPECT_EQ(t, NULL_TAG);
    const logical first_only[3] = {true, false, false};
    EXPECT_EQ(STYCORNER_trim_input_blend(record_, first_only, trimmed), 0);
    hx::entity::delete_body(trimmed[0]);
}

TEST_F(StyCornerGeometryTest, BaseFacesSewIntoOneSheetAndTellWhichBlendIsTangent) {
    const tag_t base = part_.sheet(2);
    const std::vector<tag_t> base_faces = hx::entity::find(base)->faces;
    tag_t sewn = 7;
    EXPECT_EQ(STYCORNER_create_sew_body(0, base_faces.data(), 0.01, &sewn), STYCORNER_ERR_BAD_ARGUMENT);
    EXPECT_EQ(sewn, NULL_TAG);
    EXPECT_EQ(STYCORNER_create_sew_body(2, base_faces.data(), 0, &sewn), STYCORNER_ERR_BAD_ARGUMENT);
    ASSERT_EQ(STYCORNER_create_sew_body(2, base_faces.data(), 0.01, &sewn), 0);
    EXPECT_EQ(hx::entity::find(sewn)->faces.size(), 2u);
    hx::entity::delete_body(sewn);

    // A blend that shares an edge with a base face of its own sheet is
    // tangent to it (the sheet's faces face one way); one of another sheet is not.
    const tag_t own_base[1] = {face(1)};
    EXPECT_EQ(STYCORNER_is_face_tangent_to_base(face(0), 1, own_base, 0.5), 1);
    EXPECT_EQ(STYCORNER_is_face_tangent_to_base(face(0), 2, base_faces.data(), 0.5), 0);
    EXPECT_EQ(STYCORNER_is_face_tangent_to_base(NULL_TAG, 1, own_base, 0.5), STYCORNER_ERR_BAD_ARGUMENT);
}

TEST_F(StyCornerGeometryTest, HandlesArePlacedOnTheRebuiltCurves) {
    ASSERT_EQ(STYCORNER_update_geometry(record_), 0);
    const Point p0 = middle(0), p1 = middle(1);
    const double length = std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                                    (p1[2] - p0[2]) * (p1[2] - p0[2]));

    double chord = 0;
    ASSERT_EQ(STYCORNER_get_curve_chord_len(record_->bottom.curve, &chord), 0);
    EXPECT_DOUBLE_EQ(chord, length);

    // The tangent-magnitude handle at the bottom's far end points back into it.
    double origin[3], csys[9];
    ASSERT_EQ(STYCORNER_get_dynvec_pos_csys(record_, STYCORNER_SHAPE_BOTTOM, 1, 1.0, origin, csys), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(origin[k], p1[k]);
        EXPECT_NEAR(csys[k], (p0[k] - p1[k]) / length, 1e-12);
    }
    double radius = 0;
    ASSERT_EQ(STYCORNER_get_dynvec_depth_skew_pos_csys(record_, STYCORNER_SHAPE_BOTTOM, origin, csys, &radius), 0);
    EXPECT_DOUBLE_EQ(origin[0], (p0[0] + p1[0]) / 2);
    EXPECT_DOUBLE_EQ(radius, length / 4);
    // The top of a three-sided corner is a point: no handle along it.
    EXPECT_EQ(STYCORNER_get_dynvec_depth_skew_pos_csys(record_, STYCORNER_SHAPE_TOP, origin, csys, &radius),
              STYCORNER_ERR_BAD_ARGUMENT);

    record_->shapes[STYCORNER_SHAPE_BOTTOM].tangent_magnitude[0] = 1.5;
    record_->shapes[STYCORNER_SHAPE_BOTTOM].tangent_magnitude[1] = 1;
    QF_CURVE_struct_s* lines[2] = {};
    ASSERT_EQ(STYCORNER_create_tangent_lines_for_bottomcurve(record_, lines), 0);
    double line_length = 0;
    STYCORNER_get_curve_chord_len(lines[0], &line_length);
    EXPECT_DOUBLE_EQ(line_length, length / 3 * 1.5);
    QF_CURVE_free(lines[0]);
    QF_CURVE_free(lines[1]);
    free_curves();
    EXPECT_EQ(STYCORNER_create_tangent_lines_for_topcurve(record_, lines), STYCORNER_ERR_BAD_ARGUMENT);
    EXPECT_EQ(lines[0], nullptr);
}

TEST_F(StyCornerGeometryTest, AnIsoCurveEndFollowsADragAlongItsDefiningCurve) {
    const tag_t defining = hx::entity::create_curve(part_.tag(), 3);
    hx::skin::set_curve_points(defining, {{0, 0, 0}, {10, 0, 0}});
    STYCORNER_ISOCURVE_s& iso = record_->iso[0];
    iso.defining_curves[0] = defining;
    iso.rebuild_flags[0] = 1;
    iso.last_dragged_end = 0;

    const double dragged[3] = {3.337, 4, 0};
    ASSERT_EQ(STYCORNER_update_iso_dragpos(&iso, 0, true, dragged), 0);
    EXPECT_DOUBLE_EQ(iso.end_parameters[0], 0.33);
    EXPECT_DOUBLE_EQ(iso.end_points[0][0], 3.3);
    EXPECT_EQ(iso.rebuild_flags[0], 0);
    EXPECT_EQ(iso.last_dragged_end, 1);
    double position[3], tangent[3];
    iso.end_points[1][0] = 3.3, iso.end_points[1][1] = 5;
    ASSERT_EQ(STYCORNER_calculate_iso_pos_tan(&iso, 0, position, tangent), 0);
    EXPECT_DOUBLE_EQ(tangent[1], 1);

    // The other end has no defining curve: the drag cannot place it.
    EXPECT_EQ(STYCORNER_update_iso_dragpos(&iso, 1, false, dragged), -1);
    EXPECT_EQ(iso.end_points[1][1], 5);
}

TEST_F(StyCornerGeometryTest, ACornerFeatureTellsItsSides) {
    ASSERT_EQ(STYCORNER_update_geometry(record_), 0);
    ASSERT_EQ(STYCORNER_create_frec(record_), 0);
    int sides = 0;
    EXPECT_EQ(STYCORNER_get_geom_state_from_frec(record_->feature, &sides), 0);
    EXPECT_EQ(sides, 3);
    EXPECT_EQ(STYCORNER_get_geom_state_from_frec(nullptr, &sides), STYCORNER_ERR_NOT_A_CORNER);
    EXPECT_EQ(STYCORNER_get_geom_state_from_frec(record_->feature, nullptr), STYCORNER_ERR_BAD_ARGUMENT);
}

}  // namespace
