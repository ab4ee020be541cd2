// The poles a constrained end of a spline by poles ties: how each may be
// dragged afterwards, and which enter the influenced set during a drag.
#include <gtest/gtest.h>

#include <vector>

#include "hxcore/om_attribute.h"
#include "hxgeom/smart_scalar.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// Puts constraints on one end of a spline by poles, has the spline work out how its poles may
// move, and reads the result back from each pole. One helper sets the constraints, the other two
// read the stored line and the condition. The influenced set is filled by a call of its own.
// Settings changed in a test must be in place before the spline is built.
class StspPoleTiesTest : public StspFixture {
protected:
    StspPoleTiesTest() : StspFixture(STSP_UI_TYPE_BY_POLES) {}
    enum Kind { G1, G1_MAGNITUDE, G2, G2_MAGNITUDE, G3, SYMMETRIC };
    // A G2 or G3 is laid on a G1 that is set first, and a G3 on a G2, so keep the order of the
    // calls; G3 here carries no magnitude. The symmetric constraint stands alone and returns
    // early.
    static void constrain(Norvik::STSP_cnstr* c, Kind kind, double dx = 1) {
        if (kind == SYMMETRIC) {
            c->set_constraint(STSP_UI_CNSTR_SYMMETRIC, direction(dx, 0, 0));
            return;
        }
        c->set_constraint(STSP_UI_CNSTR_G1, direction(dx, 0, 0));
        if (kind == G1_MAGNITUDE || kind == G2_MAGNITUDE)
            c->set_constraint(STSP_UI_CNSTR_G1_MAGNITUDE, JA_SCALAR_COLLECTION_create_scalar(NULL_TAG, 0, 2.0, 0));
        if (kind == G2 || kind == G2_MAGNITUDE || kind == G3) c->set_constraint(STSP_UI_CNSTR_G2, direction(0, 1, 0));
        if (kind == G3) c->set_constraint(STSP_UI_CNSTR_G3, direction(0, 0, 1));
    }
    // Reads the stored attribute directly: three reals of origin, then three of direction. Six
    // zeros mean that no line is kept.
    static std::vector<double> line(Norvik::STSP_cnstr* c) {
        std::vector<double> v(6);
        OM_ask_reals(c, Norvik::STSP_cnstr::move_dir_infoAttId, v.data());
        return v;
    }
    // Starts from -1, which is none of the expected conditions, so a call that writes nothing
    // fails the test.
    static int condition(Norvik::STSP_cnstr* c) {
        double origin[3];
        int k = -1;
        c->get_move_dir_info(origin, &k);
        return k;
    }
};

// The conditions of the three poles after the first, by the first pole's
// constraint; poles the end does not tie keep no line.
TEST_F(StspPoleTiesTest, TheEndsConstraintDecidesHowItsNeighboursMove) {
    struct Case {
        const char* what;
        Kind kind;
        int tied;
        int conditions[3];
    };
    // A tied pole is not always restricted: under G2 two neighbours keep a line, yet the second of
    // them has the same condition, 0, as an untied pole.
    const Case cases[] = {
        {"G1 slides along the tangent", G1, 1, {1, 0, 0}},
        {"G1 with magnitude is fixed", G1_MAGNITUDE, 1, {2, 0, 0}},
        {"G2 ties the third pole", G2, 2, {1, 0, 0}},
        {"G2 with magnitude fixes the second pole", G2_MAGNITUDE, 2, {2, 0, 0}},
        {"G3 ties the fourth pole", G3, 3, {1, 0, 0}},
        {"symmetric ties the fourth pole", SYMMETRIC, 3, {1, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Eight poles keep the other end away from the deepest tie, which reaches three
        // neighbours; pole 4 is then the first that must keep no line.
        SplinePtr s = spline_of(8);
        auto all = members(*s);
        constrain(all.front(), k.kind);
        s->set_move_dir_info_for_poles(true);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(condition(all[i + 1]), k.conditions[i]) << "neighbour " << i + 1;
            const auto l = line(all[i + 1]);
            EXPECT_EQ(l[3] != 0.0, i < k.tied) << "neighbour " << i + 1;
        }
        EXPECT_EQ(line(all[4]), std::vector<double>(6, 0.0));
    }
}

TEST_F(StspPoleTiesTest, AtTheLastEndTheLinePointsInward) {
    SplinePtr s = spline_of(5);
    auto all = members(*s);
    constrain(all.back(), G1);
    s->set_move_dir_info_for_poles(true);
    double end[3];
    all.back()->get_constr_handle_pos(STSP_UI_CNSTR_G0, end);
    const auto l = line(all[3]);
    EXPECT_EQ(condition(all[3]), STSP_UI_C1_FORWARD);
    EXPECT_EQ(std::vector<double>(l.begin(), l.begin() + 3), std::vector<double>(end, end + 3));
    // The constraint was given as (1, 0, 0); the line is reversed because the inner poles lie
    // before the last one.
    EXPECT_EQ(std::vector<double>(l.begin() + 3, l.end()), (std::vector<double>{-1, 0, 0}));
}

TEST_F(StspPoleTiesTest, TwoPolesWithAG1AtTheLastTieTheFirst) {
    settings.degree = 1;
    SplinePtr s = spline_of(2);
    ASSERT_NE(s->get_spline_tag(), NULL_TAG);
    auto all = members(*s);
    constrain(all.back(), G1);
    s->set_move_dir_info_for_poles(true);
    // With two poles the first is the last one's neighbour, so it is tied although it is an end
    // itself.
    EXPECT_EQ(condition(all.front()), STSP_UI_C1_FORWARD);
}

TEST_F(StspPoleTiesTest, ASymmetricEndBringsThreeNeighboursIntoTheInfluencedSet) {
    SplinePtr s = spline_of(7);
    auto all = members(*s);
    constrain(all.front(), SYMMETRIC);
    s->load_influenced_pole_set();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(s->is_influenced_pole(all[i]), i <= 3) << i;
    s->refresh_influenced_pole_set();
    EXPECT_FALSE(s->is_influenced_pole(all[0]));
}

TEST_F(StspPoleTiesTest, ASplineThroughPointsTiesNothing) {
    settings.method = STSP_UI_TYPE_THRU_POINTS;
    SplinePtr s = spline_of(5);
    auto all = members(*s);
    // By poles a G3 ties three neighbours, so a tie wrongly made here would show.
    constrain(all.front(), G3);
    s->set_move_dir_info_for_poles(true);
    s->load_influenced_pole_set();
    s->set_tool_update_flags_at_ends(false);
    for (auto* c : all) {
        EXPECT_EQ(condition(c), STSP_UI_C1_FREE);
        EXPECT_EQ(line(c), std::vector<double>(6, 0.0));
        EXPECT_FALSE(s->is_influenced_pole(c));
        EXPECT_FALSE(c->get_cnstr_tool_update_flag());
    }
}

}  // namespace
