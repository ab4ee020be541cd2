// The section-surface loop: the shape-state table, wall and stiffness
// changes, reverse codes across Reset, flow directions and the failure note.
#include <gmock/gmock.h>

#include <cmath>
#include <string>

#include "handles/bs_drag_fixture.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "standin/scripted_user.h"

namespace {

using ::testing::ElementsAre;

// Runs the section-surface loop and reads back two records of the client: updates, whose third
// number is the dialog item that caused the update, and options, which carry the shape state and
// flow codes. Tests set the entry state through client.base before run(), since the loop takes it
// from there and not from an argument.
class SectionLoopTest : public BsDragTest {
protected:
    void SetUp() override {
        BsDragTest::SetUp();
        client.status_pair = false;
    }
    // Without an argument the loop gets six zeros that are thrown away; a test that checks what is
    // written back passes its own array.
    int run(double* depth_skew = nullptr) {
        double ignored[6] = {};
        return BS_DRAG2_event_loop(&animate, depth_skew ? depth_skew : ignored, 1);
    }
    // The option codes the client truncated, as it would read them.
    std::vector<std::vector<int>> codes() const {
        // The client receives the codes as doubles. Casting to int gives whole numbers that can be
        // compared exactly, negative states included: -1.0 becomes -1.
        std::vector<std::vector<int>> out;
        for (const auto& o : client.options) out.push_back({int(o[0]), int(o[1]), int(o[2])});
        return out;
    }
};

// An entry state with the two flow codes and the controls they must produce. The strings are entry
// indexes: for the walls 0 is Tangency and 1 is Curvature.
struct StateCase {
    int state;
    int flow1, flow2;  // the client's two ints
    const char* wall1;
    const char* wall2;
    const char* stiffness;
    bool stiffness_sensitive;
    const char* flow1_shown;
    const char* flow2_shown;
    bool flows_sensitive;
};

TEST_F(SectionLoopTest, ShapeStateSetsTheControls) {
    // Stiffness is open to the user just where both walls are Curvature, and there the state is
    // its index. Flow codes show as code minus one, so 2 and 3 give entries 1 and 2, but a zero in
    // either code resets and greys both, as in state 2 with codes 2 and 0. The unknown state 9
    // behaves like -1.
    const StateCase cases[] = {
        {-1, 0, 0, "0", "0", "1", false, "0", "0", false},
        {0, 2, 3, "1", "1", "0", true, "1", "2", true},
        {2, 2, 0, "1", "1", "2", true, "0", "0", false},
        {3, 1, 4, "0", "1", "1", false, "0", "3", true},
        {4, 0, 3, "1", "0", "1", false, "0", "0", false},
        {9, 0, 0, "0", "0", "1", false, "0", "0", false},
    };
    load();
    for (const auto& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        // Clears the updates of the case before, so that updates.at(0) below is this run's entry
        // apply.
        client = RecordingClient{};
        client.base.edited = kFace;
        client.base.definition = &definition;
        client.base.initial_option = c.state;
        client.base.client_int1 = c.flow1;
        client.base.client_int2 = c.flow2;
        client.status_pair = false;
        animate.client = &client.base;
        hx::user().inspect([&] {
            auto d = hx::dialog::current();
            EXPECT_EQ(d.title, "Shape Control");
            EXPECT_EQ(d.at(2).value, c.wall1);
            EXPECT_EQ(d.at(3).value, c.wall2);
            EXPECT_EQ(d.at(12).value, c.stiffness);
            EXPECT_EQ(d.at(12).sensitive, c.stiffness_sensitive);
            EXPECT_EQ(d.at(15).value, c.flow1_shown);
            EXPECT_EQ(d.at(18).value, c.flow2_shown);
            EXPECT_EQ(d.at(15).sensitive, c.flows_sensitive);
            EXPECT_EQ(d.at(18).sensitive, c.flows_sensitive);
        });
        hx::user().press("Cancel");
        EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
        EXPECT_EQ(client.updates.at(0)[2], 1) << "the first apply passes item 1";
    }
}

TEST_F(SectionLoopTest, WallsAndStiffnessComputeTheState) {
    load();
    // Stiffness starts greyed at entry 1, so making the first wall Curvature gives state 1 without
    // a stiffness choice.
    client.base.initial_option = 3;  // Tangency, Curvature
    hx::user().choose("1st Wall Match", {"Curvature"});
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().at(12).sensitive); });
    hx::user().choose("Stiffness Control", {"##21High"});
    hx::user().choose("2nd Wall Match", {"Tangency"});
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().at(12).sensitive); });
    hx::user().choose("1st Wall Match", {"Tangency"});
    hx::user().press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    // state = Low stiffness; High; first Curvature only: 4; both Tangency: -1
    EXPECT_THAT(codes(), ElementsAre(ElementsAre(0, 1, 1), ElementsAre(0, 2, 2), ElementsAre(0, 4, 2),
                                     ElementsAre(0, -1, -1)));
    // Five updates stand against four option records: the entry apply passes item 1 but sends no
    // option codes. The rest name the control used, first wall 2, stiffness 12 and second wall 3.
    std::vector<int> items;
    for (const auto& u : client.updates) items.push_back(int(u[2]));
    EXPECT_THAT(items, ElementsAre(1, 2, 12, 3, 2));
}

TEST_F(SectionLoopTest, ReverseAlternatesAndResetStartsOver) {
    load();
    client.base.initial_option = 0;
    client.base.client_int1 = 1;
    client.base.client_int2 = 2;
    // The first two presses send 3 and then 4. If Reset did not clear the alternation, the press
    // after it would send 4 again instead of 3.
    hx::user().press("Reverse Direction").press("Reverse Direction").press("Reset").press("Reverse Direction");
    hx::user().press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    // Reset sends the state (Auto) and then 5.
    EXPECT_THAT(codes(), ElementsAre(ElementsAre(0, 0, 3), ElementsAre(0, 0, 4), ElementsAre(0, 0, 0),
                                     ElementsAre(0, 0, 5), ElementsAre(0, 0, 3)));
    // Counted over the whole run, so the Reverse presses must not add calls of their own.
    EXPECT_EQ(journal().count("bs_pre_scale_soft"), 1u);
}

TEST_F(SectionLoopTest, RegionsKeepTheirDepthAndSkewAndFlowCodes) {
    load();
    client.base.initial_option = 0;
    client.base.client_int1 = 2;
    client.base.client_int2 = 2;
    // The End region owns the last pair, so 0.3 and 0.4 appear as 30 and 40 in items 7 and 10.
    double depth_skew[6] = {0.5, 0.5, 0.1, 0.2, 0.3, 0.4};
    hx::user().choose("Control Region", {"End"});
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().at(7).value, "30");
        EXPECT_EQ(hx::dialog::current().at(10).value, "40");
    });
    hx::user().set(7, "80");
    hx::user().choose(18, {"Iso Line V"});
    hx::user().press("OK");
    EXPECT_EQ(run(depth_skew), MT_OK_RESPONSE);
    // The six fractions travel as percentages in places 3 to 8. Setting item 7 to 80 changed place
    // 7, and 18 in place 2 names the flow control, which was used last.
    EXPECT_THAT(client.updates.back(), ElementsAre(50, 50, 18, 50, 50, 10, 20, 80, 40));
    EXPECT_THAT(codes().back(), ElementsAre(0, 0, 14));
    // Percentages return to the caller as fractions: 80 becomes 0.8 in the slot of the End region,
    // and the others keep their entry values.
    EXPECT_NEAR(depth_skew[4], 0.8, 1e-12);
    EXPECT_NEAR(depth_skew[1], 0.5, 1e-12);
}

TEST_F(SectionLoopTest, FailedRebuildAfterAWallChangeIsReported) {
    load();
    // The failure is switched on from inside the dialog, after the entry apply has succeeded, so
    // the wall change is the first update to fail.
    hx::user().inspect([&] { client.fail = true; });
    hx::user().choose("2nd Wall Match", {"Curvature"});
    hx::user().answer(1);
    hx::user().set(7, "70");  // a failed slider update says nothing
    hx::user().press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    // Two updates failed but one message came up, so the slider failure stayed silent.
    EXPECT_EQ(journal().count("mtMessage"), 1u);
    EXPECT_TRUE(journal().contains("message", "Unable to build surface"));
}

}  // namespace
