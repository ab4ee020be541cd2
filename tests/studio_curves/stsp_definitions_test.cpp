// The studio spline object: its ends and ordered keys, the constraint
// counts, its life cycle (everything it made goes with it) and undo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxgeom/smart_point.h"
#include "hxundo/undo.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_fixture.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Checks the studio spline as an object: how it finds its ends, keeps its keys apart, counts its
// constraints, and how deletion and undo treat it. Cases that only use a spline get one from
// make(), while those about deletion create it through the factory and choose themselves when it
// is deleted. The undo cases set a mark before the change, undo to it and then delete it, since
// the memory of a deleted object is kept for as long as the mark stands.
class StspObjectTest : public StspFixture {
protected:
    StspObjectTest() : StspFixture(STSP_UI_TYPE_BY_POLES) {}
    // Positions at the next keys, one per point (the curve is built once
    // there are more poles than the degree).
    static void add_positions(Norvik::STSP& s, std::vector<tag_t> points) {
        // A pole that is still too few for a curve is kept and reported with a status below 200,
        // so only higher values count as a failure.
        for (tag_t p : points) ASSERT_LT(s.create_g0_constraint(p, true), 200);
    }
};

TEST_F(StspObjectTest, EndsAreFoundByKeyExceptWithTwoPositions) {
    // With no position both ends are null, and with one position the same object is first and
    // last.
    for (int n = 0; n <= 3; ++n) {
        SCOPED_TRACE(n);
        SplinePtr s = make();
        std::vector<tag_t> points;
        for (int i = 0; i < n; ++i) points.push_back(point(i));
        add_positions(*s, points);
        auto all = members(*s);
        ASSERT_EQ(s->get_size(), n);
        Norvik::STSP_cnstr *first = nullptr, *last = nullptr;
        s->get_end_constraints(&first, &last);
        EXPECT_EQ(first, n ? all.front() : nullptr);
        EXPECT_EQ(last, n ? all.back() : nullptr);
        for (int i = 0; i < n; ++i) EXPECT_EQ(s->get_constr_index(all[i]), i);
    }
}

TEST_F(StspObjectTest, WithTwoPositionsTheEndsFollowSetOrderNotKeys) {
    SplinePtr s = make();
    add_positions(*s, {point(0), point(1)});
    // The second key is no longer the recorded end key: the set order still decides.
    members(*s)[1]->set_key(0.5);
    // The second key went from 1 to 0.5, so a search for the recorded end key 1 would find no
    // position.
    Norvik::STSP_cnstr *first = nullptr, *last = nullptr;
    s->get_end_constraints(&first, &last);
    EXPECT_EQ(first, members(*s)[0]);
    EXPECT_EQ(last, members(*s)[1]);
}

TEST_F(StspObjectTest, AKeyWithinTheToleranceOfAnotherIsRefused) {
    SplinePtr s = make();
    add_positions(*s, {point(0), point(1)});
    struct Case {
        double key;
        bool inserted;
    };
    // The keys present are 0 and 1. The first two rows lie 5e-11 from one of them and are refused,
    // the negative one included; 1e-8 is far enough away to be inserted.
    const Case cases[] = {{1.0 + 5e-11, false}, {-5e-11, false}, {1.0 + 1e-8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const int before = s->get_size();
        Norvik::STSP_cnstr* extra = Norvik::STSP_cnstrFactory::create(s.get());
        extra->set_key(c.key);
        EXPECT_EQ(s->insert_constraint(extra), c.inserted);
        EXPECT_EQ(s->get_size(), before + (c.inserted ? 1 : 0));
        // A refused constraint stays with the caller, who has to delete it; an inserted one goes
        // with the spline.
        if (!c.inserted) OM_delete_object(extra);
    }
}

TEST_F(StspObjectTest, ConstraintCountsAddUpByLevel) {
    SplinePtr s = make();
    add_positions(*s, {point(0), point(1), point(2), point(3)});
    auto all = members(*s);
    // Position i carries G0 plus i of G1 direction, G2 and G3; the G1
    // magnitude on the first one is not counted.
    const int kinds[] = {1, 3, 4};
    // Position 0 gets nothing extra and position 3 gets all three kinds. That makes 3 directions,
    // 2 G2 and 1 G3, and with the 4 positions a total of 10.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < i; ++k) all[i]->set_constraint(kinds[k], point(10 + i * 3 + k));
    all[0]->set_constraint(2, point(99));
    int positions = 0, g1 = 0, g2 = 0, g3 = 0, symmetric = 0;
    EXPECT_EQ(s->get_total_num_of_constrs(&positions, &g1, &g2, &g3, &symmetric), 10);
    EXPECT_EQ(positions, 4);
    EXPECT_EQ(g1, 3);
    EXPECT_EQ(g2, 2);
    EXPECT_EQ(g3, 1);
    EXPECT_EQ(symmetric, 0);
}

TEST_F(StspObjectTest, DestroyingTheSplineLeavesNoObjectBehind) {
    // Taken before the spline exists, so objects made by the fixture are not mistaken for
    // leftovers.
    const auto before = hx::om::live_objects().size();
    Norvik::STSP* s = Norvik::STSPFactory::create(&record, 1);
    add_positions(*s, {point(0), point(1)});
    EXPECT_GT(hx::om::live_objects().size(), before + 2) << "tools, sets and positions were made";
    OM_delete_object(s);
    // The two points are entities of the part, not objects of the spline.
    EXPECT_EQ(hx::om::live_objects().size(), before);
}

TEST_F(StspObjectTest, DestroyResetsTheCurveSettingsAndUndoBringsTheLoggedOnesBack) {
    int mark = UNDO_QJ_set_mark(1, "spline");
    Norvik::STSP* s = Norvik::STSPFactory::create(&record, 1);
    // Set between the two marks, so undoing to the second one has to bring back this tag and not
    // the empty state after creation.
    s->set_spline_tag(part.tag());
    int del = UNDO_QJ_set_mark(1, "delete");
    OM_delete_object(s);
    // The deleted object's memory stays the object manager's until the mark goes.
    EXPECT_EQ(s->get_spline_tag(), NULL_TAG);
    EXPECT_EQ(s->get_degree(), 5);
    // The fixture works by poles, so this value can only come from the reset on deletion.
    EXPECT_EQ(s->get_type(), STSP_UI_TYPE_THRU_POINTS);
    EXPECT_EQ(s->get_constraints_set(), nullptr);
    UNDO_QJ_undo_to_mark(del, nullptr);
    EXPECT_EQ(s->get_spline_tag(), part.tag()) << "undo brings the logged curve tag back";
    EXPECT_EQ(s->get_drag_data(), nullptr) << "the freed drag record is not brought back";
    // Going back to the first mark undoes the creation too, which is why the restored spline is
    // not deleted separately.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_to_mark(mark, nullptr);
}

TEST_F(StspObjectTest, UndoRestoresTheSplinesAttributes) {
    SplinePtr s = make();
    ASSERT_EQ(s->get_degree(), 3);
    ASSERT_EQ(s->get_type(), STSP_UI_TYPE_BY_POLES);
    int mark = UNDO_QJ_set_mark(1, "change");
    s->set_degree(7);
    s->set_periodic(true);
    s->set_deferred_gesture(16);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_to_mark(mark, nullptr);
    EXPECT_EQ(s->get_degree(), 3);
    EXPECT_FALSE(s->get_periodic());
    EXPECT_EQ(s->get_deferred_gesture(), -1);
}

TEST_F(StspObjectTest, UndoAcrossAFreedDragRecordBringsNoFreedBlockBack) {
    int mark = UNDO_QJ_set_mark(1, "spline");
    Norvik::STSP* s = Norvik::STSPFactory::create(&record, 1);
    // Without a drag record before the deletion there would be no freed block for undo to bring
    // back, and the checks below would pass for nothing.
    ASSERT_NE(s->get_drag_data(), nullptr);
    int del = UNDO_QJ_set_mark(1, "delete");
    OM_delete_object(s);
    UNDO_QJ_undo_to_mark(del, nullptr);
    EXPECT_EQ(hx::allocator_stats().bad_frees, 0u);
    EXPECT_THAT(hx::system_log(), ::testing::Not(::testing::Contains(::testing::HasSubstr("freed block"))));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_to_mark(mark, nullptr);
}

TEST_F(StspObjectTest, ParametersOutsideTheArrayRaiseTheIndexError) {
    SplinePtr s = make();
    // No curve has been built, so the array is empty and even index 0 is out of range.
    EXPECT_EQ(s->GetNumberOfParameters(), 0);
    EXPECT_THROW(s->GetParameter(0), Norvik::Error::Exception);
}

}  // namespace
