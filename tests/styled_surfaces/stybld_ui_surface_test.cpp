// Styled blend surface and trims: which controls get dynamic laws and of
// what value, the constrained blend's order limit, the depth curve the
// component leaves to the host, the trim-back curve and marker point on an
// adjacent blend, the chord points, and the pairing of trimmed faces with
// the input faces.
#include <cstring>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/qf_curve_entity.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "styled_surfaces/stybld_ui_stages.h"
#include "stybld_fixture.h"

namespace {

// Supplies flat patches of known size, so that expected positions can be worked out by hand. The
// test owns the patches and the record only borrows them, so a test that puts one in the record
// takes it out again before it ends.
class StybldSurfaceTest : public StybldRecordFixture {
protected:
    // The patches go before the base class tears down the record; a patch still referenced there
    // would by then be freed memory.
    void TearDown() override {
        for (SURF*& own : own_surfaces_) evsrff(own);
        StybldRecordFixture::TearDown();
    }

    // A bilinear patch from `origin` spanning `size` in X and Y, with orders
    // raised to (order_u, order_v) by poles spread evenly; kept by the test.
    SURF* patch(const double origin[3], const double size[2], int order_u = 2, int order_v = 2) {
        // Four numbers per pole, x, y, z and a weight of 1, with u running fastest. For size 10
        // and order 3 the x values are 0, 5 and 10. An order below 2 would divide by zero.
        std::vector<double> poles;
        for (int j = 0; j < order_v; ++j)
            for (int i = 0; i < order_u; ++i)
                poles.insert(poles.end(), {origin[0] + size[0] * i / (order_u - 1), origin[1] + size[1] * j / (order_v - 1),
                                           origin[2], 1.0});
        auto* s = static_cast<SURF*>(SM_calloc(1, sizeof(SURF)));
        s->type = 43;
        // The pole count equals the order in each direction, which makes a single segment. EXPECT
        // is used because a fatal assertion cannot stand in a function that returns a value.
        EXPECT_EQ(BSURF_create(order_u, order_v, order_u, order_v, nullptr, nullptr, poles.data(), false, false, &s->bsurf), 0);
        own_surfaces_.push_back(s);
        return s;
    }

    std::vector<SURF*> own_surfaces_;
};

// The control type decides which transitions are looked at, and a transition gives a law only if
// it is dynamic. Both paths must agree, though each writes its ids to its own pair of fields.
TEST_F(StybldSurfaceTest, OnlyDynamicTransitionsOfTheChosenControlGetLawsOfTheirKind) {
    ASSERT_EQ(STYBLD__create_bsurf(&data_), 0);
    struct Case {
        const char* name;
        int control;
        int last;
        int depth, skew, magnitude;  // transitions of controls 2, 3, 4
        double first, second;        // law values, 0 for no law
    };
    constexpr int D = 4;
    // For controls 2 and 3 the first law belongs to depth and the second to skew, each 0.5 and
    // each made only if its own transition is dynamic. Control 4 gives both laws the value 1.0
    // from the magnitude transition. Control 0 falls back on the last control, so 0 with last 4
    // acts like 4.
    const Case cases[] = {
        {"depth dynamic", 2, 0, D, 0, 0, 0.5, 0},
        {"depth and skew dynamic", 3, 0, D, D, 0, 0.5, 0.5},
        {"skew dynamic only", 2, 0, 0, D, 0, 0, 0.5},
        {"depth control, nothing dynamic", 2, 0, 0, 0, D, 0, 0},
        {"magnitude dynamic", 4, 0, 0, 0, D, 1.0, 1.0},
        {"magnitude not dynamic", 4, 0, D, D, 0, 0, 0},
        {"tangent control stands for the last", 0, 4, 0, 0, D, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parms_.control_type = c.control;
        parms_.last_control_type = c.last;
        parms_.transitions[2] = c.depth;
        parms_.transitions[3] = c.skew;
        parms_.transitions[4] = c.magnitude;
        // The order matters: the component's run relies on dynamic_law_curve, which the dialog's
        // run has left in the record.
        for (StybldPath path : {StybldPath::dialog, StybldPath::component}) {
            std::int32_t* ids = path == StybldPath::dialog ? data_.shape_law_ids : data_.law_ids;
            ids[0] = ids[1] = 0;
            if (path == StybldPath::component) {
                ASSERT_NE(data_.dynamic_law_curve, nullptr);  // the dialog asked for it
            }
            EXPECT_EQ(path == StybldPath::dialog ? STYBLD_UI__make_dynamic_laws(&data_) : STYBLD_UI__make_dynamic_law_ids(&data_), 1);
            const double expected[2] = {c.first, c.second};
            for (int k = 0; k < 2; ++k) {
                // A 0 in the table means that no law may exist, so the id is compared first and
                // the value is read only where there is a law.
                EXPECT_EQ(ids[k] != 0, expected[k] != 0) << "law " << k;
                double value = 0;
                if (ids[k] != 0 && MODL_law_ev_e(ids[k], 0, 0.5, &value) == 0) {
                    EXPECT_DOUBLE_EQ(value, expected[k]);
                }
            }
        }
    }
    // A law that cannot be made fails the whole.
    parms_.control_type = 2;
    parms_.transitions[2] = D;
    data_.shape_law_ids[0] = data_.shape_law_ids[1] = 0;
    // Fails just the next law, and the 5 is not passed on: the function answers 0 for failure
    // where it otherwise gives 1.
    hx::program_next("STYBLD_make_type_8_rd").returns(5);
    EXPECT_EQ(STYBLD_UI__make_dynamic_laws(&data_), 0);
}

// The limit is checked before the builder is called. The builder is programmed to return 5, so a 5
// shows that the call was reached and STYBLD_REFUSED that it was not.
TEST_F(StybldSurfaceTest, TheConstrainedBlendIsRefusedFromOrder26) {
    const double origin[3] = {0, 0, 0}, size[2] = {1, 1};
    struct Case {
        int order_u, order_v;
        bool surface;
        int result;
    };
    // Order 25 still passes and 26 is refused, whichever direction has it. Without a surface there
    // is no order to check, and the call goes through.
    const Case cases[] = {{4, 26, true, STYBLD_REFUSED}, {4, 25, true, 5}, {26, 4, true, STYBLD_REFUSED},
                          {0, 0, false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order_u) + " x " + std::to_string(c.order_v));
        data_.temp_surfaces[0] = c.surface ? patch(origin, size, c.order_u, c.order_v) : nullptr;
        hx::program_next("STYBLD_make_constrained_blend").returns(5);
        EXPECT_EQ(STYBLD_UI__constrain_surface(&data_), c.result);
    }
    // The patches belong to the test, so the record lets go of the last one before it is torn
    // down.
    data_.temp_surfaces[0] = nullptr;
}

// Separates who holds the depth curve after shaping: the component keeps only the entity in the
// record, while the dialog keeps the curve itself.
TEST_F(StybldSurfaceTest, TheComponentShowsTheDepthCurveAndLeavesItToTheHost) {
    ASSERT_EQ(STYBLD__create_bsurf(&data_), 0);
    // Two runs, because the second has to cope with what the first one left behind.
    for (int run = 0; run < 2; ++run) {
        data_.status_surface_update = STYBLD_STATUS_OUT_OF_DATE;
        ASSERT_EQ(STYBLD_UI__shape_surface(&data_, StybldPath::component), 0);
    }
    EXPECT_EQ(data_.depth_curve, nullptr);
    ASSERT_NE(data_.depth_entity, 0);
    EXPECT_EQ(hx::curve_entity::points_of(static_cast<tag_t>(data_.depth_entity)).size(), 2u);
    // The dialog keeps its own curve, the previous one given back.
    for (int run = 0; run < 2; ++run) {
        data_.status_surface_update = STYBLD_STATUS_OUT_OF_DATE;
        ASSERT_EQ(STYBLD_UI__shape_surface(&data_, StybldPath::dialog), 0);
        EXPECT_NE(data_.depth_curve, nullptr);
    }
    EXPECT_EQ(data_.status_trim, STYBLD_STATUS_OUT_OF_DATE);
}

// The fraction is measured from the side where the blend lies. On a patch 20 long, 0.25 gives y =
// 5 when the directions agree and 0.75 * 20 = 15 when they are opposed.
TEST_F(StybldSurfaceTest, TrimBackCurveAndMarkerSitAtTheAttachFractionFromTheBlendsSide) {
    const double origin[3] = {0, 0, 0}, size[2] = {10, 20};
    struct Case {
        int same_direction;
        double y;
    };
    for (const Case& c : {Case{1, 5.0}, Case{0, 15.0}}) {
        SCOPED_TRACE(c.same_direction);
        STYBLD_adjacent_s& group = data_.adjacent[0];
        group.surface = patch(origin, size);
        group.same_direction = c.same_direction;
        group.attach_fraction = 0.25;
        ASSERT_EQ(STYBLD_update_trim_back_curve(&data_, true), 0);
        const auto points = hx::curve_entity::points_of(static_cast<tag_t>(data_.trim_back_entities[0]));
        ASSERT_GE(points.size(), 2u);
        // Each point has to lie at the same y, since the curve runs straight across the patch;
        // checking the ends alone would miss a bend.
        for (const auto& p : points) EXPECT_DOUBLE_EQ(p.y, c.y);
        double marker[3] = {};
        ASSERT_EQ(STYBLD_update_adjacent_marker_point(&data_, true, marker), 0);
        // The marker sits halfway across the width of 10, at the same y as the trim-back curve.
        EXPECT_DOUBLE_EQ(marker[0], 5.0);
        EXPECT_DOUBLE_EQ(marker[1], c.y);
        STYBLD_blank_trim_back_curve(&data_, true);
        EXPECT_TRUE(ES_is_blanked(static_cast<tag_t>(data_.trim_back_entities[0])));
        // Takes the borrowed patch out of the record, which the test frees itself.
        group.surface = nullptr;
    }
    // Without the adjacent surface nothing is made or shown.
    double marker[3] = {};
    // Passing false selects the second adjacent blend, which has no surface in this test; the
    // first was reached with true.
    EXPECT_EQ(STYBLD_update_trim_back_curve(&data_, false), STYBLD_REFUSED);
    EXPECT_EQ(STYBLD_update_trim_path_curves(&data_, false), STYBLD_REFUSED);
    EXPECT_EQ(STYBLD_update_adjacent_marker_point(&data_, false, marker), STYBLD_REFUSED);
    EXPECT_EQ(data_.trim_back_entities[1], 0);
}

// Uses the second adjacent blend, index 1, whose two curves follow the patch's edges at x = 0 and
// x = 10 over the full length of 20.
TEST_F(StybldSurfaceTest, TrimPathCurvesRunAlongBothEndsAndReplaceTheirPredecessors) {
    const double origin[3] = {0, 0, 0}, size[2] = {10, 20};
    STYBLD_adjacent_s& group = data_.adjacent[1];
    group.surface = patch(origin, size);
    group.same_direction = 1;
    ASSERT_EQ(STYBLD_update_trim_path_curves(&data_, false), 0);
    // Tags are copied because the next update overwrites the record's entries, and the old one is
    // needed to find it in the journal.
    const std::int32_t first[2] = {data_.trim_path_entities[1][0], data_.trim_path_entities[1][1]};
    auto start = hx::curve_entity::points_of(static_cast<tag_t>(first[0]));
    ASSERT_GE(start.size(), 2u);
    EXPECT_DOUBLE_EQ(start.front().x, 0.0);
    EXPECT_DOUBLE_EQ(start.front().y, 0.0);
    EXPECT_DOUBLE_EQ(start.back().y, 20.0);
    EXPECT_DOUBLE_EQ(hx::curve_entity::points_of(static_cast<tag_t>(first[1])).front().x, 10.0);

    group.same_direction = 0;  // against the blend: both run the other way
    ASSERT_EQ(STYBLD_update_trim_path_curves(&data_, false), 0);
    start = hx::curve_entity::points_of(static_cast<tag_t>(data_.trim_path_entities[1][0]));
    EXPECT_DOUBLE_EQ(start.front().y, 20.0);
    EXPECT_DOUBLE_EQ(start.back().y, 0.0);
    // The replaced curve is put to sleep by its old tag, so the part does not show both
    // generations at once.
    EXPECT_TRUE(journal().contains_fields("RM_set_sleep_state", {std::to_string(first[0])}));
    // An iso curve that cannot be made leaves the entities as they were.
    const std::int32_t kept = data_.trim_path_entities[1][0];
    hx::program_next("em0918");
    EXPECT_EQ(STYBLD_update_trim_path_curves(&data_, false), STYBLD_REFUSED);
    EXPECT_EQ(data_.trim_path_entities[1][0], kept);
    group.surface = nullptr;
}

// The three points are the two ends of the chord and then its middle. At v = 0.5, y is 2 + 0.5 * 8
// = 6, x runs from 1 to 1 + 4 = 5, and the middle is at 3.
TEST_F(StybldSurfaceTest, ChordPointsRunAcrossTheBlendAtV) {
    const double origin[3] = {1, 2, 3}, size[2] = {4, 8};
    double points[9] = {};
    STYBLD_get_blend_chord_points(patch(origin, size)->bsurf, 0.5, points);
    const double expected[9] = {1, 6, 3, 5, 6, 3, 3, 6, 3};
    for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(points[k], expected[k]) << k;
}

// Compares sums of vertex distances and replaces the best candidate only for a strictly smaller
// one, so the order of the list settles a tie.
TEST_F(StybldSurfaceTest, TheNearestInputFaceHasTheSmallestVertexDistanceAndTheFirstWinsATie) {
    const auto kernel = [](tag_t face) { return hx::entity::find(face)->kernel; };
    struct Case {
        const char* name;
        int trimmed;
        std::vector<int> candidates;
        int nearest;  // index into the sheet's faces, -1 none
    };
    // Face 1 lies between faces 0 and 2 and is equally far from both, so {0, 2} gives 0 and {2, 0}
    // gives 2. A face compared with itself has distance zero and wins from any position.
    const Case cases[] = {
        {"itself among others", 1, {0, 1, 2}, 1},
        {"equal sums, first listed", 1, {0, 2}, 0},
        {"equal sums, other order", 1, {2, 0}, 2},
        {"the nearer neighbour", 0, {3, 1}, 1},
        {"one candidate, however far", 0, {3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<tag_t> candidates;
        for (int i : c.candidates) candidates.push_back(faces_[static_cast<std::size_t>(i)]);
        EXPECT_EQ(STYBLD_UI__nearest_face(kernel(faces_[static_cast<std::size_t>(c.trimmed)]), candidates.data(),
                                          static_cast<int>(candidates.size())),
                  faces_[static_cast<std::size_t>(c.nearest)]);
    }
    const tag_t two[2] = {faces_[0], faces_[2]};
    // When the vertices cannot be read there is no distance to compare, and the answer is NULL_TAG
    // instead of an arbitrary candidate.
    hx::program_next("JQ_FACE_ask_vertex_positions").returns(1070001);
    EXPECT_EQ(STYBLD_UI__nearest_face(kernel(faces_[1]), two, 2), NULL_TAG);
}

// Each trimmed face is paired with the input face on the same body, and the number of distinct
// sheets the host reports limits the pairs, however many trimmed bodies there are.
TEST_F(StybldSurfaceTest, TrimmedWallPreviewsPairNoMoreBodiesThanDistinctSheets) {
    // Wall 1 lies on two sheets: a face of each.
    const tag_t other = part_.sheet(2);
    tag_t wall1[2] = {faces_[0], hx::entity::find(other)->faces[1]};
    data_.wall1_faces = wall1;
    parms_.trim_method = 2;
    struct Case {
        const char* name;
        int limit;  // distinct sheet bodies the host reports, -1 all
        int pairs;
    };
    for (const Case& c : {Case{"every sheet", -1, 2}, Case{"one sheet reported", 1, 1}, Case{"none", 0, 0}}) {
        SCOPED_TRACE(c.name);
        // Overwrites the count that the host hands back. With -1 nothing is programmed and both
        // sheets are reported; with 1, two bodies are still trimmed but only the first is paired.
        if (c.limit >= 0) hx::program("STYBLD_distinct_wall_sheet_body").out(2, c.limit);
        data_.status_trim = STYBLD_STATUS_OUT_OF_DATE;
        ASSERT_EQ(STYBLD_UI__trim_walls_preview(&data_), 0);
        EXPECT_EQ(data_.num_trimmed_wall_bodies[0], 2);
        ASSERT_EQ(data_.num_face_pairs[0], c.pairs);
        for (int i = 0; i < c.pairs; ++i) {
            EXPECT_EQ(data_.input_faces[0][i], wall1[i]);
            EXPECT_EQ(hx::entity::find(data_.trimmed_faces[0][i])->body, hx::entity::find(wall1[i])->body);
        }
        EXPECT_EQ(data_.status_trim, STYBLD_STATUS_CURRENT);
        hx::clear_program("STYBLD_distinct_wall_sheet_body");
    }
    // A refused trim keeps the previews there are.
    hx::program_next("STYBLD_trim").returns(9);
    // The slot is made stale so that the stage runs, and it stays stale after the refusal. The two
    // bodies expected below are those of the last row.
    data_.status_trim = STYBLD_STATUS_OUT_OF_DATE;
    EXPECT_EQ(STYBLD_UI__trim_walls_preview(&data_), 9);
    EXPECT_EQ(data_.num_trimmed_wall_bodies[0], 2);
    EXPECT_EQ(data_.status_trim, STYBLD_STATUS_OUT_OF_DATE);
    STYBLD_cleanup_trim_walls(&data_);
    // wall1 is a local array, so the record gets the fixture's faces back before it goes out of
    // scope.
    data_.wall1_faces = wall1_;
}

}  // namespace
