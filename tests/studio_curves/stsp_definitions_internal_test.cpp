// The event operations of a studio spline: a drag whose begin was refused
// says so at every step and moves nothing; the tests for coincident
// positions that guard clicks and drags.
#include <gtest/gtest.h>

#include <vector>

#include "hxentity/entity.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

class StspEventsTest : public StspFixture {
protected:
    StspEventsTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
    static std::vector<double> xyz(Norvik::STSP_cnstr* c) {
        double v[3] = {};
        c->get_g0_or_g1_value(STSP_UI_CNSTR_G0, v);
        return {v[0], v[1], v[2]};
    }
};

TEST_F(StspEventsTest, ADragRefusedAtItsBeginRepeatsItsMessageAndMovesNothing) {
    SplinePtr s = spline_of(3);
    const auto before = xyz(members(*s)[1]);
    s->set_constr_appln_status(230);
    journal().clear();
    for (int step = 0; step < 3; ++step) EXPECT_EQ(s->STSP__drag_or_snap_drag_position(), STSP_DONE);
    EXPECT_EQ(journal().count("status"), 3u);
    EXPECT_TRUE(status_shown("This point is restricted to move with the selected group of points."));
    EXPECT_EQ(journal().count("mark.set"), 0u);
    EXPECT_EQ(xyz(members(*s)[1]), before);
    // The end of the drag clears the refusal.
    s->STSP__end_drag();
    EXPECT_EQ(s->get_constr_appln_status(), 0);
}

TEST_F(StspEventsTest, CoincidentPositionsAreFoundOnlyThroughPoints) {
    struct Case {
        int method;
        bool neighbour, closing_ends;
    };
    const Case cases[] = {{STSP_UI_TYPE_THRU_POINTS, true, true}, {STSP_UI_TYPE_BY_POLES, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method);
        settings.method = k.method;
        SplinePtr s = spline_at({0, 10, 0});
        auto all = members(*s);
        // The last point moved by (10, 5) lands on its neighbour (10, 5).
        const double onto_neighbour[3] = {10, 5, 0};
        const double elsewhere[3] = {3, 3, 0};
        EXPECT_EQ(s->STSP__same_as_neighbor(all[2], NULL_TAG, onto_neighbour), k.neighbour);
        EXPECT_FALSE(s->STSP__same_as_neighbor(all[2], NULL_TAG, elsewhere));
        EXPECT_EQ(s->STSP__start_and_end_coincide(), k.closing_ends);
    }
}

}  // namespace
