// Minimum Distance as the user drives it: which measurement the start-point
// flags choose, a constructed point that forces its flag, a body that
// clears it, the minimum line made once, and the host error the command
// reports itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier_release/solids/modl_ui_info_dist.h"
#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

constexpr const char* kStartNo = "Use Start Point = NO ";
const std::string kMeasure = "JA_MEASUREMENT_display_minimum_distance_";

class MinDistanceTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("distance");
        hx::part::set_work_part(part);
        body = hx::entity::create_body(part, false, 2);
        point = hx::entity::create_point(part, {5, 0, 0});
    }
    tag_t face(int i) const { return hx::entity::find(body)->faces[static_cast<std::size_t>(i)]; }
    // The measurement variants the command called, by their last name part.
    std::vector<std::string> variants() {
        std::vector<std::string> found;
        for (const char* v : {"start_points", "start_point_for_object1", "start_point_for_object2", "no_start_points"})
            if (journal().contains(kMeasure + v)) found.push_back(v);
        return found;
    }
    tag_t part = NULL_TAG, body = NULL_TAG, point = NULL_TAG;
};

// Two faces, each with its start point when its flag is on.
TEST_F(MinDistanceTest, StartPointFlagsChooseTheMeasurement) {
    struct Case {
        bool first, second;
        const char* variant;
    };
    const Case cases[] = {
        {true, true, "start_points"},
        {true, false, "start_point_for_object1"},
        {false, true, "start_point_for_object2"},
        {false, false, "no_start_points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        journal().clear();
        if (c.first) hx::user().choose(kStartNo);
        hx::user().select({face(0)});
        if (c.first) hx::user().position(1, 2, 3);
        if (c.second) hx::user().choose(kStartNo);
        hx::user().select({face(1)});
        if (c.second) hx::user().position(4, 5, 6);
        hx::user().answer(2);
        MODL_ui_info_distance();
        EXPECT_EQ(variants(), std::vector<std::string>{c.variant});
        if (c.second) {
            EXPECT_TRUE(journal().contains(kMeasure + c.variant, "[4, 5, 6]")) << "object 2's own start point";
        }
    }
}

TEST_F(MinDistanceTest, ConstructedPointForcesItsStartPoint) {
    hx::user().choose("Point Constructor").position(7, 8, 9).select({face(0)}).answer(2);
    MODL_ui_info_distance();
    EXPECT_EQ(variants(), std::vector<std::string>{"start_point_for_object1"});
    EXPECT_TRUE(journal().contains(kMeasure + "start_point_for_object1", "0, [7, 8, 9]"));
}

// A body picked by class comes back to its menu; OK keeps it, and its start
// point flag is cleared without a point being asked.
TEST_F(MinDistanceTest, BodyClearsItsStartPointFlag) {
    hx::user().choose(kStartNo).choose("Body").select({body}).answer(3).select({point}).answer(2);
    MODL_ui_info_distance();
    EXPECT_EQ(journal().count("b4001"), 0u);
    EXPECT_EQ(variants(), std::vector<std::string>{"no_start_points"});
    EXPECT_TRUE(journal().contains(kMeasure + "no_start_points", std::to_string(body)));
}

// OK at the menu after a measurement measures the same pair again.
TEST_F(MinDistanceTest, MinimumLineIsMadeOnceThenOff) {
    hx::user().choose("Create Minimum Line = NO ").select({point}).select({face(0)}).answer(3).answer(2);
    MODL_ui_info_distance();
    EXPECT_EQ(journal().count(kMeasure + "no_start_points"), 2u);
    EXPECT_EQ(journal().count("JA_CURVES_create_line"), 1u);
    EXPECT_TRUE(journal().contains_fields("menu", {"Distance Analysis*Select first object", "Point Constructor",
                                                    kStartNo, "Create Minimum Line = NO "}));
}

// After a measurement, an object picked at the first object's menu starts
// the next pair, and the previous pair goes dark.
TEST_F(MinDistanceTest, PickAfterAMeasurementStartsTheNextPair) {
    hx::user().select({point}).select({face(0)}).select({face(1)}).select({point}).answer(2);
    MODL_ui_info_distance();
    EXPECT_EQ(journal().count(kMeasure + "no_start_points"), 2u);
    EXPECT_TRUE(journal().contains(kMeasure + "no_start_points", std::to_string(face(1)) + ", " + std::to_string(point)));
}

TEST_F(MinDistanceTest, HostErrorsEndTheCommand) {
    hx::program(kMeasure + "no_start_points").throws(821014);
    hx::user().select({point}).select({face(0)}).answer(1);
    EXPECT_NO_THROW(MODL_ui_info_distance());
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Cannot compute distance"}));
    EXPECT_TRUE(journal().contains("DSS_ATTN_exit_special_function"));

    journal().clear();
    hx::program(kMeasure + "no_start_points").throws(77);
    hx::user().select({point}).select({face(0)});
    EXPECT_THROW(MODL_ui_info_distance(), Norvik::Error::Exception);
    EXPECT_TRUE(journal().contains("DSS_ATTN_exit_special_function"));

    // An error code without a message of its own is reported and ends it.
    journal().clear();
    hx::program(kMeasure + "no_start_points").returns(55);
    hx::user().select({point}).select({face(0)});
    MODL_ui_info_distance();
    EXPECT_TRUE(journal().contains("qxerr", "55"));
}

}  // namespace
