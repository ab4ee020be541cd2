// The menubar follows the work part's no-history flag and the environment
// switches that retire or hold back buttons.
#include "frame/modl_menubar.h"

#include <gmock/gmock.h>

#include <map>
#include <vector>

#include "hxcore/environment.h"
#include "standin/host_state.h"
#include "hxdialog/mb.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using MenubarTest = HostTest;
using hx::menubar::button;

// These buttons are available exactly while the part has no history. Button 5242 and toggle 19729
// go the opposite way, so they are checked on their own.
const std::vector<int> no_history_buttons = {19720, 19721, 19722, 19724, 19725, 19732, 19733};

TEST_F(MenubarTest, HistoryButtonsAndTogglesFollowTheNoHistoryFlag) {
    FixturePart part("plate");
    // The order matters: the first pass enters the no-history state and the second leaves it,
    // which puts the enter entry before the exit entry in the journal checked after the loop.
    for (bool no_history : {true, false}) {
        SCOPED_TRACE(no_history);
        hx::part::set_no_history(part.tag(), no_history);
        Norvik::ModlUI::SetNoHistoryState(part.tag());
        for (int id : no_history_buttons) EXPECT_EQ(button(id).available, no_history) << id;
        EXPECT_EQ(button(5242).available, !no_history);
        EXPECT_EQ(button(19730).on, no_history);
        EXPECT_EQ(button(19729).on, !no_history);
        EXPECT_EQ(smUIinState(182), no_history);
    }
    EXPECT_TRUE(journal().has_subsequence({"ui-state.enter", "ui-state.exit"}));
}

TEST_F(MenubarTest, EnteringNoHistoryTwiceRefreshesTheNavigatorOnce) {
    FixturePart part("plate");
    hx::part::set_no_history(part.tag(), true);
    // A current navigator of 900 together with state 1 leads to a close followed by an open. With
    // state 0 the same navigator is only closed, as NavigatorThatShouldStayClosedIsNotReopened
    // shows.
    hx::program("PARTNAV__ask_current_nav").returns(900);
    hx::program("PARTNAV_ask_state").returns(1);
    hx::program("APP_ask_current_application").returns(0);
    Norvik::ModlUI::SetNoHistoryState(part.tag());
    Norvik::ModlUI::SetNoHistoryState(part.tag());
    EXPECT_EQ(journal().count("ui-state.enter"), 1u);
    EXPECT_EQ(journal().count("PARTNAV_close"), 1u);
    EXPECT_EQ(journal().count("PARTNAV_open"), 1u);
    EXPECT_TRUE(journal().has_subsequence({"PARTNAV_close", "PARTNAV_open"}));
    // The second call still switches the buttons.
    EXPECT_EQ(journal().count("MB_set_toggle_state"), 4u);
}

// The window title is set from the application's menu-bar label whenever the
// no-history state changes, and only then.
TEST_F(MenubarTest, WindowTitleFollowsAChangeOfState) {
    FixturePart part("plate");
    hx::menubar::set_application_label(16, "Modeling");
    // The steps share one part and one UI state, so each row relies on the row before it: the
    // second is "already in" only because the first entered. Reordering rows changes the expected
    // titles.
    struct Step {
        bool no_history;
        int application;
        bool titled;
    } steps[] = {
        {true, 16, true},    // enters the state
        {true, 16, false},   // already in it
        {false, 16, true},   // leaves it
        {false, 16, false},  // already out
        {true, 17, false},   // enters, but the application has no label
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.no_history << " " << s.application);
        hx::part::set_no_history(part.tag(), s.no_history);
        hx::program("APP_ask_current_application").returns(s.application);
        // Clearing here makes the count below belong to this step alone; otherwise the title set
        // by the first step would still be counted in the second.
        journal().clear();
        Norvik::ModlUI::SetNoHistoryState(part.tag());
        // The last step does change the state, but application 17 was given no label, so it too
        // expects a count of 0.
        EXPECT_EQ(journal().count("MT_set_qj_title"), s.titled ? 1u : 0u);
        if (s.titled) {
            EXPECT_TRUE(journal().contains_fields("MT_set_qj_title", {"\"Modeling\"", std::to_string(part.tag())}));
        }
    }
}

TEST_F(MenubarTest, NavigatorThatShouldStayClosedIsNotReopened) {
    FixturePart part("plate");
    hx::part::set_no_history(part.tag(), true);
    hx::program("PARTNAV__ask_current_nav").returns(900);
    // State 0 is the only difference in the navigator's setup from the test that expects a reopen,
    // so this answer is what keeps PARTNAV_open from being called.
    hx::program("PARTNAV_ask_state").returns(0);
    Norvik::ModlUI::SetNoHistoryState(part.tag());
    EXPECT_TRUE(journal().contains("PARTNAV_close"));
    EXPECT_FALSE(journal().contains("PARTNAV_open"));
}

TEST_F(MenubarTest, NoPartOrNoModelRecordChangesNothing) {
    FixturePart part("plate");
    // A valid part whose lookup answers 0 covers the missing model record, and NULL_TAG covers the
    // missing part. The journal is not cleared between the two calls, so one pair of checks at the
    // end serves both.
    hx::program("PART_ask_cm_part_of_part").returns(0);
    Norvik::ModlUI::SetNoHistoryState(part.tag());
    Norvik::ModlUI::SetNoHistoryState(NULL_TAG);
    EXPECT_FALSE(journal().contains("MB_set_availability"));
    EXPECT_FALSE(journal().contains("MB_set_toggle_state"));
}

// Which of the switchable buttons end hidden for a set of environment values.
// "JZ_FEATURE_PATTERN" is read once per process and stays unset here.
TEST_F(MenubarTest, RetiredAndSwitchedButtonsFollowTheEnvironment) {
    // One switch brings these back. The ids in all_smd stay hidden with that switch alone and also
    // need QJOV_SHOW_ALL_SMD_FEATURES, which is why the "retired only" case expects them hidden.
    const std::vector<int> retired = {19656, 19472, 19657, 19658, 19661, 19662, 19663, 19664, 19665, 19670, 19673,
                                      19674, 19669, 19676, 19679, 19659, 19660, 19667, 19668, 19671, 19672};
    const std::vector<int> all_smd = {19677, 19678, 19666};
    // Each row lists only the ids it cares about; an id in neither list is not checked. The JZ7
    // rows pin down the accepted value: "1" shows 19725 and 19716, while "ON" and "0" leave them
    // hidden. In "jz7 one", 19530 stays hidden because its own switch is not set.
    struct Case {
        const char* what;
        std::map<std::string, std::string> env;
        std::vector<int> hidden, shown;
    } cases[] = {
        {"nothing set", {}, {19656, 19672, 19677, 19725, 19716, 19457, 19505, 19530, 19739}, {}},
        {"retired only", {{"QJOV_SMD_SHOW_RETIRED_FEATURES", "yes"}}, all_smd, retired},
        {"both sheet-metal switches",
         {{"QJOV_SMD_SHOW_RETIRED_FEATURES", "1"}, {"QJOV_SHOW_ALL_SMD_FEATURES", "1"}},
         {},
         {19656, 19677, 19678, 19666}},
        {"switches on", {{"QJOV_FERRANT_MODELING_JZ7", "ON"}, {"QJOV_DMX_JZ502", "1"}, {"QJOV_ADM_JZ6", "1"}},
         {19725, 19716},
         {19457, 19505, 19530}},
        {"jz7 one", {{"QJOV_FERRANT_MODELING_JZ7", "1"}}, {19530}, {19725, 19716}},
        {"jz7 zero", {{"QJOV_FERRANT_MODELING_JZ7", "0"}}, {19725, 19716}, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset, the environment and hidden buttons of one case would carry over into
        // the next. The part is built after it so that it belongs to the fresh host.
        hx::reset_host();
        FixturePart part(c.what);
        for (auto& [name, value] : c.env) hx::set_environment(name, value);
        Norvik::ModlUI::RemoveUnwantedButtons();
        for (int id : c.hidden) EXPECT_TRUE(button(id).hidden) << id;
        for (int id : c.shown) EXPECT_FALSE(button(id).hidden) << id;
        // Button 19680 ends unavailable and invisible in every row, whatever the switches say.
        EXPECT_FALSE(button(19680).available);
        EXPECT_FALSE(button(19680).visible);
    }
}

TEST_F(MenubarTest, JZ7ButtonFollowsNoHistoryAndApplicationTypeDisables3084) {
    FixturePart part("plate");
    hx::set_environment("QJOV_FERRANT_MODELING_JZ7", "1");
    // This answer makes 3084 unavailable without hiding it, unlike the retired buttons, so the
    // checks below look at both properties.
    hx::program("AP_is_type").returns(1);
    // Starting with false means 19725 must go from unavailable to available on the second pass, so
    // a repeated call has to set the availability again and not just take it away. Button 19716
    // needs only the switch and stays available in both passes.
    for (bool no_history : {false, true}) {
        hx::part::set_no_history(part.tag(), no_history);
        Norvik::ModlUI::RemoveUnwantedButtons();
        EXPECT_EQ(button(19725).available, no_history);
        EXPECT_TRUE(button(19716).available);
        EXPECT_FALSE(button(3084).available);
        EXPECT_FALSE(button(3084).hidden);
    }
}

// The feature-pattern switch is read at the first call and kept.
TEST_F(MenubarTest, FeaturePatternSwitchIsReadAtTheFirstCall) {
    FixturePart part("plate");
    hx::set_environment("JZ_FEATURE_PATTERN", "1");
    Norvik::ModlUI::RemoveUnwantedButtons();
    // A second read would find "off" and hide 19739, as the next test expects of a switched-off
    // value. The button staying shown proves that the first value was kept.
    hx::set_environment("JZ_FEATURE_PATTERN", "off");
    Norvik::ModlUI::RemoveUnwantedButtons();
    EXPECT_FALSE(button(19739).hidden);
}

TEST_F(MenubarTest, FeaturePatternSwitchedOffHidesItsButton) {
    FixturePart part("plate");
    // This holds only if no earlier call in the process has read the switch: a kept "1" from the
    // test above would leave the button shown. The capital letter also differs from the "off" used
    // there.
    hx::set_environment("JZ_FEATURE_PATTERN", "Off");
    Norvik::ModlUI::RemoveUnwantedButtons();
    EXPECT_TRUE(button(19739).hidden);
}

TEST_F(MenubarTest, UpdateSwitchesTheWorkPartThenRemovesButtons) {
    FixturePart part("plate");
    hx::part::set_no_history(part.tag(), true);
    // No tag is passed; the routine finds the work part itself, here the part just built.
    Norvik::ModlUI::UpdateMenuBarInNoHistroy();
    EXPECT_TRUE(smUIinState(182));
    EXPECT_TRUE(button(19530).hidden);
    // The state is entered before any button is hidden, so the update applies the no-history flag
    // first and removes buttons second.
    EXPECT_TRUE(journal().has_subsequence({"smUIenterState", "MB_hide_and_set_unavailable"}));
}

}  // namespace
