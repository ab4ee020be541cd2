// The studio spline's answers to the dialog's options and the rules that
// admit a constraint at a position: what each refusal says, that it leaves
// the spline as it was, and what an accepted change does to the curve.
#include <gtest/gtest.h>

#include <vector>

#include "hxgeom/smart_point.h"
#include "hxmath/bcurve.h"
#include "hxeval/evcrv.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// Splines here are by poles unless a test sets another method before make(). The settings record
// holds only what the dialog asks for: a spline keeps its own degree, method and closed state
// until the matching change_ call accepts the new value. The tests therefore alter settings, make
// the call, and compare its status with what the spline and its curve then report.
class StspOptionsTest : public StspFixture {
protected:
    StspOptionsTest() : StspFixture(STSP_UI_TYPE_BY_POLES) {}
    // The order is the degree plus one. The spline must already have a curve, since the result of
    // the lookup is used unchecked.
    static int order_of(Norvik::STSP& s) { return hx::geom::bound_curve(s.get_spline_tag())->order; }
};

TEST_F(StspOptionsTest, TheCountsOfPolesDecideWhereAG2MaySit) {
    SplinePtr s = spline_of(5);
    ASSERT_NE(s->get_spline_tag(), NULL_TAG);
    auto all = members(*s);
    all.front()->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
    all.back()->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
    // Starts at a value other than 0, so the 0 expected below must have been written by the call.
    int status = -1;
    // G1 at both ends and a G2 at one: five poles are enough.
    EXPECT_TRUE(s->is_cnstr_application_allowed(NULL_TAG, all.front(), STSP_UI_CNSTR_G2, true, &status));
    EXPECT_EQ(status, 0);
    // Sets the first G2 for real so that the next query counts it. Two end poles, one more for
    // each G1 and one for each G2 make 2 + 2 + 2 = 6, one more than the five there are.
    all.front()->set_constraint(STSP_UI_CNSTR_G2, direction(0, 1, 0));
    // A G2 at both ends needs six.
    journal().clear();
    EXPECT_FALSE(s->is_cnstr_application_allowed(NULL_TAG, all.back(), STSP_UI_CNSTR_G2, true, &status));
    EXPECT_EQ(status, 232);
    EXPECT_TRUE(status_shown("Spline cannot have curvature constraint due to insufficient number of poles."));
    // A G3 is never offered inside the spline, and says nothing about it.
    journal().clear();
    EXPECT_FALSE(s->is_cnstr_application_allowed(NULL_TAG, all[2], STSP_UI_CNSTR_G3, true, &status));
    EXPECT_EQ(journal().count("status"), 0u);
    // All flags start false, so a true flags[0] must come from the call.
    bool flags[6] = {};
    s->GetPossibleConstraintMethods(NULL_TAG, all[2], flags);
    EXPECT_TRUE(flags[0]);
    EXPECT_FALSE(flags[4]);
}

TEST_F(StspOptionsTest, RefusalTextsFollowTheStatusAndTheSplineType) {
    struct Case {
        int status;
        int method;
        int degree;
        const char* text;  // null: nothing shown
    };
    // By poles, a degree too low for the kind is named first, and otherwise the number of poles:
    // 233 gives the degree text at degree 3 and the pole text at 4. Through points there is no
    // pole count to blame, so 232 gives the degree text even at degree 5.
    const Case cases[] = {
        {230, STSP_UI_TYPE_BY_POLES, 3, "This pole is restricted to move with the selected group of poles."},
        {230, STSP_UI_TYPE_THRU_POINTS, 3, "This point is restricted to move with the selected group of points."},
        {231, STSP_UI_TYPE_BY_POLES, 3, "Spline cannot have tangency constraint due to insufficient number of poles."},
        {231, STSP_UI_TYPE_BY_POLES, 1, "Spline with degree less than 2 cannot have tangency constraint."},
        {232, STSP_UI_TYPE_THRU_POINTS, 5, "Spline with degree less than 3 cannot have curvature constraint."},
        {233, STSP_UI_TYPE_BY_POLES, 3, "Spline with degree less than 4 cannot have curvature derivative constraint."},
        {233, STSP_UI_TYPE_BY_POLES, 4,
         "Spline cannot have curvature derivative constraint due to insufficient number of poles."},
        {234, STSP_UI_TYPE_BY_POLES, 3, nullptr},
        {234, STSP_UI_TYPE_THRU_POINTS, 3, nullptr},
        {235, STSP_UI_TYPE_BY_POLES, 2, "Spline with degree less than 3 cannot have symmetry constraint."},
        {236, STSP_UI_TYPE_BY_POLES, 3, nullptr},
        {236, STSP_UI_TYPE_THRU_POINTS, 3,
         "Spline cannot have symmetry constraint as system may become underconstrained."},
        {239, STSP_UI_TYPE_THRU_POINTS, 3, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.status);
        settings.method = k.method;
        settings.degree = k.degree;
        // Made after the settings and left without positions, so the text can depend only on
        // status, method and degree.
        SplinePtr s = make();
        journal().clear();
        s->STSP__give_constr_appl_status_message(k.status);
        // Counting as well as matching the text catches a second message, and any message at all
        // where the row has none.
        EXPECT_EQ(journal().count("status"), k.text ? 1u : 0u);
        if (k.text) {
            EXPECT_TRUE(status_shown(k.text));
        }
    }
}

// Every constraint kind present is checked against the new degree, not
// only the first one found.
TEST_F(StspOptionsTest, ADegreeChangeIsRefusedForEveryKindItCannotCarry) {
    struct Case {
        const char* what;
        int method;
        int positions;
        bool symmetric_first, g2_first, g3_last;
        int degree;
        int status;
    };
    // The second row needs the full check: degree 3 still carries the symmetric end but not the G3
    // at the other end, so stopping at the first constraint found would accept it. In the fourth
    // row, degree 5 needs 6 poles and there are 5.
    const Case cases[] = {
        {"a G2 at degree 2", STSP_UI_TYPE_THRU_POINTS, 3, false, true, false, 2, STSP_DEGREE_TOO_LOW_G2},
        {"a G3 beside a symmetric end at degree 3", STSP_UI_TYPE_THRU_POINTS, 3, true, false, true, 3,
         STSP_DEGREE_TOO_LOW_G3},
        {"a symmetric end at degree 2", STSP_UI_TYPE_THRU_POINTS, 3, true, false, false, 2,
         STSP_DEGREE_TOO_LOW_SYMMETRIC},
        {"as many poles as the degree", STSP_UI_TYPE_BY_POLES, 5, false, false, false, 5, STSP_TOO_FEW_POLES},
        {"no constraints", STSP_UI_TYPE_THRU_POINTS, 3, false, false, false, 2, STSP_DONE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        settings.method = k.method;
        // Each spline is built at degree 4, enough for a G3, so the constraints are in place
        // before the lower degree is asked for.
        settings.degree = 4;
        SplinePtr s = spline_of(k.positions);
        ASSERT_NE(s->get_spline_tag(), NULL_TAG);
        auto all = members(*s);
        if (k.symmetric_first) all.front()->set_constraint(STSP_UI_CNSTR_SYMMETRIC, direction(1, 0, 0));
        if (k.g2_first) {
            all.front()->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
            all.front()->set_constraint(STSP_UI_CNSTR_G2, direction(0, 1, 0));
        }
        if (k.g3_last) {
            all.back()->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
            all.back()->set_constraint(STSP_UI_CNSTR_G2, direction(0, 1, 0));
            all.back()->set_constraint(STSP_UI_CNSTR_G3, direction(0, 0, 1));
        }
        settings.degree = k.degree;
        EXPECT_EQ(s->change_degree(), k.status);
        // After a refusal settings.degree already holds the new value, while the spline must still
        // report 4.
        EXPECT_EQ(s->get_degree(), k.status == STSP_DONE ? k.degree : 4);
        if (k.status == STSP_DONE) {
            EXPECT_EQ(order_of(*s), k.degree + 1);
        }
    }
}

TEST_F(StspOptionsTest, ASplineWithoutCurveTakesTheDegreeOnlyWithTwoPositions) {
    settings.method = STSP_UI_TYPE_BY_POLES;
    SplinePtr s = spline_of(1);
    settings.degree = 5;
    EXPECT_EQ(s->change_degree(), STSP_CANNOT_BUILD_YET);
    EXPECT_EQ(s->get_degree(), 3);
    s->create_g0_constraint(point(50, 50), true);
    journal().clear();
    EXPECT_EQ(s->change_degree(), STSP_CANNOT_BUILD_YET);
    // The 6 comes from the degree asked for, 5 + 1; the spline's earlier degree 3 would have given
    // 4.
    EXPECT_TRUE(status_shown("6 poles are necessary to create a spline"));
}

TEST_F(StspOptionsTest, ClosingRefusalsLeaveTheSplineOpen) {
    struct Case {
        const char* what;
        int method;
        std::vector<double> xs;
        bool g1_first;
        int status;
        const char* text;
    };
    // In the first row the y values alternate 0, 5, 0, so the first and last points are both (0,
    // 0).
    const Case cases[] = {
        {"first and last points coincide", STSP_UI_TYPE_THRU_POINTS, {0, 10, 0}, false, STSP_CLOSED_ENDS_COINCIDE,
         nullptr},
        {"a G1 on the first pole", STSP_UI_TYPE_BY_POLES, {0, 10, 20, 30, 40}, true, STSP_CLOSED_FIRST_POLE, nullptr},
        {"two points", STSP_UI_TYPE_THRU_POINTS, {0, 10}, false, STSP_CLOSED_NEEDS_3,
         "3 points are necessary to create a closed spline"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        settings.method = k.method;
        // The row before left closed at 1. It goes back to 0 before the spline is made, so that
        // each one starts open.
        settings.closed = 0;
        SplinePtr s = spline_at(k.xs);
        ASSERT_NE(s->get_spline_tag(), NULL_TAG);
        if (k.g1_first) members(*s).front()->set_constraint(STSP_UI_CNSTR_G1, direction(1, 0, 0));
        const int closed_before = hx::geom::bound_curve(s->get_spline_tag())->closed;
        settings.closed = 1;
        journal().clear();
        EXPECT_EQ(s->change_periodicity(), k.status);
        EXPECT_FALSE(s->get_periodic());
        // The curve is looked up afresh through the spline. The spline's own flag and the curve's
        // closed state are checked separately, as one could change without the other.
        EXPECT_EQ(hx::geom::bound_curve(s->get_spline_tag())->closed, closed_before);
        if (k.text) {
            EXPECT_TRUE(status_shown(k.text));
        }
    }
}

TEST_F(StspOptionsTest, MatchedKnotsOpenAClosedSpline) {
    settings.method = STSP_UI_TYPE_THRU_POINTS;
    SplinePtr s = spline_of(4);
    settings.closed = 1;
    ASSERT_EQ(s->change_periodicity(), STSP_DONE);
    // Without a spline known to be closed, finding it open at the end would prove nothing.
    ASSERT_TRUE(s->get_periodic());
    settings.closed = 0;
    settings.matched_knot = 1;
    // change_periodicity is not called again after closed went back to 0, so it is this call that
    // opens the spline.
    EXPECT_EQ(s->change_match_knots(), STSP_DONE);
    EXPECT_FALSE(s->get_periodic());
    EXPECT_TRUE(s->get_match_knots());
}

TEST_F(StspOptionsTest, ASingleSegmentTakesAtMostTwentyFivePoles) {
    for (int poles : {25, 26}) {
        SCOPED_TRACE(poles);
        // The 25-pole round leaves single_segment at 1, so both settings are put back before the
        // 26-pole spline is made.
        settings.single_segment = 0;
        settings.degree = 3;
        SplinePtr s = spline_of(poles);
        ASSERT_EQ(s->get_size(), poles);
        settings.single_segment = 1;
        journal().clear();
        const int status = s->change_segmentation();
        if (poles == 26) {
            EXPECT_EQ(status, STSP_SINGLE_SEGMENT_DEGREE);
            EXPECT_TRUE(status_shown("A single segment spline by poles of degree greater than 24 is not supported"));
            EXPECT_EQ(s->get_degree(), 3);
        } else {
            EXPECT_EQ(status, STSP_DONE);
            // A single segment has one pole more than its degree: 25 poles give degree 24 and
            // order 25, while 26 would need degree 25, over the limit of 24.
            EXPECT_EQ(s->get_degree(), 24);
            EXPECT_EQ(order_of(*s), 25);
        }
    }
}

TEST_F(StspOptionsTest, ThroughPointsBecomeByPolesWithTheEndsKept) {
    settings.method = STSP_UI_TYPE_THRU_POINTS;
    SplinePtr s = spline_of(4);
    auto before = members(*s);
    const tag_t curve = s->get_spline_tag();
    // Read before the change: the new positions are the poles of this curve, so their number comes
    // from it and not from the four points.
    const int poles = hx::geom::bound_curve(curve)->n_poles;
    settings.method = STSP_UI_TYPE_BY_POLES;
    EXPECT_EQ(s->change_method(), STSP_DONE);
    EXPECT_EQ(s->get_type(), STSP_UI_TYPE_BY_POLES);
    auto after = members(*s);
    ASSERT_EQ(static_cast<int>(after.size()), poles);
    // Compares pointers: the end positions must be the same objects as before, not new ones at the
    // same place.
    EXPECT_EQ(after.front(), before.front());
    EXPECT_EQ(after.back(), before.back());
    for (int i = 0; i < poles; ++i) EXPECT_EQ(after[i]->get_key(), i);
    // Already by poles: nothing more to do.
    EXPECT_EQ(s->change_method(), STSP_DONE);
    // Equal pointers throughout show that the repeated call rebuilt no position.
    EXPECT_EQ(members(*s), after);
}

}  // namespace
