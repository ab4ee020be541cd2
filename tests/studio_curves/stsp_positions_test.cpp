// Adding, deleting and inserting the positions of a studio spline: each
// refusal shows its text and leaves the spline as it was, each accepted
// change leaves the positions in key order on the rebuilt curve.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "handles/handle_client.h"
#include "handles/handle_records.h"
#include "hxcore/environment.h"
#include "hxentity/entity.h"
#include "hxeval/bcev.h"
#include "hxeval/evcrv.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxroute/route.h"
#include "hxcore/object_class.h"
#include "hxmath/bcdf.h"
#include "hxsketch/sket.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// Calls the spline's adding, deleting and inserting methods directly and compares the returned
// status, the shown text, the number of positions, their keys and the curve. Settings are chosen
// before a spline is built, and the journal is cleared after building, so that texts and counts
// come from the tested call. Deletions pair an event code with the handle it acts on. The second
// fixture edits a spline that is linked to a copy in a sketch and follows the calls that reach the
// copy.
constexpr int kDeleteSelected = 10001;
constexpr int kDeletePosition = 10002;
constexpr int kDeleteG1 = 10004;

class StspPositionsTest : public StspFixture {
protected:
    StspPositionsTest() : StspFixture(STSP_UI_TYPE_BY_POLES) {}
    static std::vector<double> xyz(Norvik::STSP_cnstr* c) {
        double v[3] = {};
        c->get_g0_or_g1_value(STSP_UI_CNSTR_G0, v);
        return {v[0], v[1], v[2]};
    }
    // Walks the members in their stored order and does not sort, so a comparison with an ascending
    // list checks the order too.
    static std::vector<double> keys(Norvik::STSP& s) {
        std::vector<double> out;
        for (auto* c : members(s)) out.push_back(c->get_key());
        return out;
    }
};

TEST_F(StspPositionsTest, TheLastPointRepeatedIsRefusedOnlyThroughPoints) {
    struct Case {
        int method;
        int status;
        int size;
    };
    const Case cases[] = {{STSP_UI_TYPE_THRU_POINTS, STSP_SAME_AS_LAST_POINT, 2}, {STSP_UI_TYPE_BY_POLES, 101, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method);
        settings.method = k.method;
        // The second position lies at (10, 5), just where the next point is added.
        SplinePtr s = spline_at({0, 10});
        journal().clear();
        // By poles a repeated position is accepted with 101, one of the codes below 200 that stand
        // for success in these tests.
        EXPECT_EQ(s->create_g0_constraint(point(10, 5), true), k.status);
        EXPECT_EQ(s->get_size(), k.size);
        EXPECT_EQ(status_shown("Discarding the new point position as it is same as the last point position"),
                  k.status == STSP_SAME_AS_LAST_POINT);
    }
}

TEST_F(StspPositionsTest, ATwentySixthPoleAtDegreeTwentyFourIsRefused) {
    for (int single : {0, 1}) {
        SCOPED_TRACE(single);
        settings.single_segment = single;
        settings.degree = 24;
        // Degree 24 needs 25 poles, so this is already the largest single segment; one more pole
        // is refused whether or not the single segment setting is on.
        SplinePtr s = spline_of(25);
        ASSERT_EQ(s->get_degree(), 24);
        ASSERT_NE(s->get_spline_tag(), NULL_TAG);
        journal().clear();
        EXPECT_EQ(s->create_g0_constraint(point(500), true), STSP_SINGLE_SEGMENT_DEGREE);
        EXPECT_TRUE(status_shown("A single segment spline by poles of degree greater than 24 is not supported"));
        EXPECT_EQ(s->get_size(), 25);
        EXPECT_EQ(hx::geom::bound_curve(s->get_spline_tag())->n_poles, 25);
    }
}

TEST_F(StspPositionsTest, AppendingAfterAConstrainedEnd) {
    enum What { G1, G3, SYMMETRIC };
    struct Case {
        const char* what;
        int method;
        What at_end;
        int status;  // 0: added
        const char* text;
    };
    const Case cases[] = {
        {"a G1 through points", STSP_UI_TYPE_THRU_POINTS, G1, 0, nullptr},
        {"a G3 through points", STSP_UI_TYPE_THRU_POINTS, G3, STSP_END_HAS_G3,
         "Additional points cannot be added to the spline due to the G3 constraint at the spline end point"},
        {"a symmetric end through points", STSP_UI_TYPE_THRU_POINTS, SYMMETRIC, STSP_END_HAS_SYMMETRY,
         "Cannot add a new point as spline is constrained for symmetry at its end"},
        {"a G1 by poles", STSP_UI_TYPE_BY_POLES, G1, STSP_END_CONSTRAINED,
         "Cannot add a new pole as spline is constrained at its end"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        settings.method = k.method;
        SplinePtr s = spline_of(4);
        Norvik::STSP_cnstr* last = members(*s).back();
        if (k.at_end == SYMMETRIC) {
            last->set_constraint(STSP_UI_CNSTR_SYMMETRIC, direction(1, 0, 0));
        } else {
            last->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
            if (k.at_end == G3) {
                last->set_constraint(STSP_UI_CNSTR_G2, direction(0, 1, 0));
                last->set_constraint(STSP_UI_CNSTR_G3, direction(0, 0, 1));
            }
        }
        journal().clear();
        const int status = s->create_g0_constraint(point(100, 20), true);
        if (k.status == 0) {
            // An accepted point may come back with any code below 200, while a refusal is matched
            // to its exact code.
            EXPECT_LT(status, 200);
            EXPECT_EQ(s->get_size(), 5);
        } else {
            EXPECT_EQ(status, k.status);
            EXPECT_EQ(s->get_size(), 4);
            EXPECT_TRUE(status_shown(k.text));
        }
    }
}

TEST_F(StspPositionsTest, DeleteSelectedOnAMagnitudeHandleDeletesTheMagnitude) {
    SplinePtr s = spline_of(5);
    Norvik::STSP_cnstr* first = members(*s).front();
    first->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
    first->set_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, JA_SCALAR_COLLECTION_create_scalar(NULL_TAG, 0, 2.0, 0));
    DYNCS_create_data_t data{};
    DYNCS_reset_create_data(&data);
    Norvik::DYNCS* tool = DYNCS_create_system(&data, first);
    // The tool is attached to the position before the position is asked for the tool's magnitude
    // handle.
    first->set_cnstr_tool(tool);
    const tag_t magnitude_handle = first->get_spec_tool_handle(2);
    bool has_magnitude = false;
    // Asked about the point handle, the event is 10005 and the flag reports the magnitude; the
    // flag starts false, so the true must come from the call.
    EXPECT_EQ(s->get_delete_event(first->get_point_pole_handle(), &has_magnitude), 10005);
    EXPECT_TRUE(has_magnitude);
    // The generic event takes its meaning from the handle: given the magnitude's handle it removes
    // the magnitude and keeps the G1 and the position.
    EXPECT_LT(s->delete_constraint(kDeleteSelected, magnitude_handle), 200);
    EXPECT_EQ(first->get_constraint(STSP_UI_CNSTR_G1_MAGNITUDE), NULL_TAG);
    EXPECT_NE(first->get_constraint(STSP_UI_CNSTR_G1), NULL_TAG);
    EXPECT_EQ(s->get_size(), 5);
    // The position lets go of the tool first, so it holds no pointer to a deleted object.
    first->set_cnstr_tool(nullptr);
    OM_delete_object(tool);
}

// Degree 3, four poles, a G1 at both ends: one G1 needs three poles, but
// three poles are too few for degree 3 once one goes.
TEST_F(StspPositionsTest, ADeletionThatLeavesTheSplineUnderConstrainedIsRefused) {
    SplinePtr s = spline_of(4);
    auto all = members(*s);
    for (auto* end : {all.front(), all.back()}) end->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
    journal().clear();
    EXPECT_EQ(s->delete_constraint(kDeletePosition, all[1]->get_point_pole_handle()), STSP_UNDER_CONSTRAINED);
    EXPECT_TRUE(status_shown("Cannot delete constraints as spline will become underconstrained"));
    // Compares the pointers, so the refused deletion must keep the same objects in the same order.
    EXPECT_EQ(members(*s), all);
    // Taking off a G1 leaves all four poles, so it is allowed even though the position's deletion
    // was not. Only the G1 at the given end goes.
    EXPECT_TRUE(s->is_cnstr_deletion_allowed(kDeleteG1, all.front()->get_point_pole_handle()));
    EXPECT_LT(s->delete_constraint(kDeleteG1, all.front()->get_point_pole_handle()), 200);
    EXPECT_EQ(all.front()->get_constraint(STSP_UI_CNSTR_G1), NULL_TAG);
    EXPECT_NE(all.back()->get_constraint(STSP_UI_CNSTR_G1), NULL_TAG);
}

TEST_F(StspPositionsTest, DeletingAPositionTakesItOutOfTheCurve) {
    settings.method = STSP_UI_TYPE_THRU_POINTS;
    SplinePtr s = spline_of(4);
    auto all = members(*s);
    EXPECT_EQ(s->delete_constraint(kDeletePosition, all[1]->get_point_pole_handle()), STSP_DONE);
    EXPECT_EQ(members(*s), (std::vector<Norvik::STSP_cnstr*>{all[0], all[2], all[3]}));
    // Through points the keys run from 0 to 1, and still do after the second of four positions has
    // gone.
    EXPECT_EQ(keys(*s).front(), 0.0);
    EXPECT_DOUBLE_EQ(keys(*s).back(), 1.0);
}

TEST_F(StspPositionsTest, APoleInsertedAfterTheFirstSitsMidway) {
    settings.degree = 2;
    SplinePtr s = spline_at({0, 10, 20});
    auto before = members(*s);
    // Both flags start at the opposite of the expected answer, so each must be written by the
    // call.
    bool can_before = true, can_after = false;
    s->can_insert_pole(before[0]->get_point_pole_handle(), &can_before, &can_after);
    EXPECT_FALSE(can_before);
    EXPECT_TRUE(can_after);
    // The side the first pole does not offer inserts nothing.
    EXPECT_EQ(s->insert_pole(before[0]->get_point_pole_handle(), false), STSP_DONE);
    EXPECT_EQ(s->get_size(), 3);
    EXPECT_EQ(s->insert_pole(before[0]->get_point_pole_handle(), true), STSP_DONE);
    auto after = members(*s);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[1]);
    // Halfway between (0, 0, 0) and (10, 5, 0) is (5, 2.5, 0).
    EXPECT_EQ(xyz(after[1]), (std::vector<double>{5, 2.5, 0}));
    // By poles the keys are whole numbers counted from 0, so the old second and third poles end up
    // at 2 and 3 after the insertion.
    EXPECT_EQ(keys(*s), (std::vector<double>{0, 1, 2, 3}));
}

TEST_F(StspPositionsTest, AKnotInAClosedSplineMakesAPositionPerPole) {
    settings.closed = 1;
    SplinePtr s = spline_at({0, 10, 20, 30, 40, 50});
    ASSERT_NE(s->get_spline_tag(), NULL_TAG);
    ASSERT_TRUE(s->get_periodic());
    const int poles_before = s->get_size();
    double on_curve[3] = {};
    {
        int form = 0;
        void* evaluator = nullptr;
        ASSERT_EQ(evcrvu(s->get_spline_tag(), &form, &evaluator), 0);
        double range[2] = {};
        evcrvp(evaluator, range);
        double out[3] = {};
        // Takes the point at 70 percent of the parameter range, so that it lies on the curve and
        // away from the ends of the range; a range of 0 to 10 would give 7.
        evcrve(evaluator, 0.3 * range[0] + 0.7 * range[1], 0, out);
        std::copy(out, out + 3, on_curve);
        // The point has been copied, so the evaluator is released before the insertion changes the
        // curve.
        evcrvf(evaluator);
    }
    EXPECT_EQ(s->insert_knot(on_curve), STSP_DONE);
    const BCURVE_DATA* curve = hx::geom::bound_curve(s->get_spline_tag());
    // A periodic curve stores more poles than there are positions; the repeated ones are taken off
    // before comparing. With seven left, the size is 7 and the last key 6.
    const int poles = curve->n_poles - em0928(curve->n_poles, curve->order, curve->knots);
    EXPECT_EQ(s->get_size(), poles);
    EXPECT_EQ(s->get_size(), poles_before + 1);
    EXPECT_TRUE(s->get_periodic());
    EXPECT_EQ(keys(*s).back(), poles - 1);
}

TEST_F(StspPositionsTest, AKnotIsRefusedThroughPointsAndForASingleSegment) {
    struct Case {
        int method;
        int single;
        const char* text;
    };
    // Both cases return the same status; only the single segment case is checked for a text.
    const Case cases[] = {{STSP_UI_TYPE_THRU_POINTS, 0, nullptr},
                          {STSP_UI_TYPE_BY_POLES, 1, "Cannot insert a knot when 'Single Segment' creation is enforced"}};
    for (const Case& k : cases) {
        settings.method = k.method;
        settings.single_segment = k.single;
        SplinePtr s = spline_of(4);
        journal().clear();
        const double at[3] = {10, 5, 0};
        EXPECT_EQ(s->insert_knot(at), STSP_NO_KNOT);
        EXPECT_EQ(s->get_size(), 4);
        if (k.text) {
            EXPECT_TRUE(status_shown(k.text));
        }
    }
}

TEST_F(StspPositionsTest, APortAlignedPointBecomesTheHostsPointsOnlyWithRouting) {
    for (bool routing : {false, true}) {
        SCOPED_TRACE(routing);
        if (routing)
            hx::set_environment("QJOV_ROUTING_ENABLE_SPLINES", "1");
        else
            hx::unset_environment("QJOV_ROUTING_ENABLE_SPLINES");
        settings.method = STSP_UI_TYPE_THRU_POINTS;
        SplinePtr s = spline_of(1);
        const tag_t port = point(100, 0, 0);
        hx::route::set_port_distances(port, {1, 2, 3});
        const tag_t picked = JA_POINT_COLLECTION_create_point_extract(NULL_TAG, 1, point(100, 0, 0), NULL_TAG);
        ASSERT_TRUE(SO_is_so(picked));
        hx::route::set_port_aligned(picked, port);
        journal().clear();
        EXPECT_LT(s->create_g0_constraint(picked, true), 200);
        // One position is there already: the pick itself makes two, while with routing the three
        // distances give three points and so four.
        EXPECT_EQ(s->get_size(), routing ? 4 : 2);
        EXPECT_EQ(journal().count("ROUTE_create_port_aligned_points"), routing ? 1u : 0u);
        EXPECT_EQ(journal().contains("UPDATE_log_entity_to_delete", std::to_string(picked)), routing);
    }
    // The variable outlives the spline and the fixture, so it is cleared for the tests that
    // follow.
    hx::unset_environment("QJOV_ROUTING_ENABLE_SPLINES");
}

}  // namespace

namespace {

// Editing a sketch's spline through points: the sketch's copy follows each
// added and deleted point.
class StspSketchCopyTest : public StspFixture {
protected:
    StspSketchCopyTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
};

// With defining data of its own the spline adds and removes the copy's
// vertices one by one; without, the copy's sketch constraints and defining
// points go.
TEST_F(StspSketchCopyTest, TheSketchsCopyGainsAndLosesVertices) {
    double xyz[9] = {0, 0, 0, 10, 5, 0, 20, 0, 0};
    // Builds the sketch's copy, made from defining data in both runs; only the edited spline
    // differs between them. The evaluator and the data are released once the curve exists.
    auto spline_with_data = [&xyz]() {
        BCDF_s* data = BCDF_create_df_from_pts(xyz, 3, 3, 0);
        void* evaluator = BCEV_create_exact(data);
        const tag_t curve = BC_generate_eid(data, evaluator, 0);
        evcrvf(evaluator);
        BCDF_free_structure(data);
        return curve;
    };
    for (bool own_data : {false, true}) {
        SCOPED_TRACE(own_data);
        // Mode 0 holds while the spline and its copy are set up; mode 2 is set only once the copy
        // is linked, so the edits that follow reach it.
        record.mode = 0;
        SplinePtr s = spline_of(3);
        ASSERT_NE(s->get_spline_tag(), NULL_TAG);
        if (own_data) {
            BCDF_s* data = BCDF_create_df_from_pts(xyz, 3, 3, 0);
            BC_store_df_data(s->get_spline_tag(), data);
            BCDF_free_structure(data);
        }
        const tag_t copy = spline_with_data();
        const tag_t sketch = hx::entity::create_object(part.tag(), ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
        hx::sketch::declare(sketch);
        ASSERT_EQ(hx::sketch::add_member(sketch, copy), 0);
        s->set_orig_spline_tag(copy);
        record.mode = 2;
        journal().clear();
        ASSERT_LT(s->create_g0_constraint(point(30, 5), true), 200);
        // Vertices count from 1: the fourth point is added as 4 with 0 for adding, and the member
        // at index 1 is later removed as 2 with 1 for removing.
        EXPECT_EQ(journal().contains("SKET_add_remove_cs2_vertex", std::to_string(copy) + ", 4, 0"), own_data);
        EXPECT_EQ(journal().count("SKET_remove_cons_and_defining_points"), own_data ? 0u : 1u);
        EXPECT_EQ(journal().count("Sketch_SynchronizeSplineDimensions"), 1u);
        // Cleared between the edits, so that each one must synchronize the dimensions once by
        // itself.
        journal().clear();
        ASSERT_EQ(s->delete_constraint(10002, members(*s)[1]->get_point_pole_handle()), STSP_DONE);
        EXPECT_EQ(journal().count("Sketch_SynchronizeSplineDimensions"), 1u);
        EXPECT_EQ(journal().contains("BCDF_remove_defining_points", "1, 1"), own_data);
        EXPECT_EQ(journal().contains("SKET_add_remove_cs2_vertex", std::to_string(copy) + ", 2, 1"), own_data);
    }
    record.mode = 0;
}

}  // namespace
