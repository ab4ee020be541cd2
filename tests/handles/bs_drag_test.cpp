// B-surface drag loops: the preview bracket on every exit, applying and
// Reset, the plain loop's on-screen drag, the transform loop's slider maps
// and the deform loop's pivots, switch and pole warning.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <string>

#include "handles/bs_drag_fixture.h"
#include "hxcore/error.h"
#include "hxdialog/git.h"
#include "hxdialog/mb.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/entity_hide.h"
#include "hxeval/ev_routines.h"
#include "hxmath/math_records.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmessages/messages.h"
#include "hxsteps/srf_animate.h"
#include "hxundo/undo.h"
#include "standin/scripted_user.h"

namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::Pointwise;

// The buttons that the transform loop locks. The deform loop locks the first three, but the
// release check goes through all seven for both, so a button left locked by either is found.
constexpr int kSevenButtons[] = {7173, 7170, 7174, 7171, 6146, 16390, 16391};

// Reads the state at the moment of the call, so inside an inspection it tells what the running
// loop has locked.
bool available(int id) { return hx::menubar::button(id).available; }

// What the bracket holds while a loop runs, and gives back after it.
void expect_bracket_held(tag_t hidden, std::initializer_list<int> buttons) {
    // Has to run while a dialog is open, from an inspection; once the loop has returned, all of
    // this is given back.
    EXPECT_TRUE(hx::undo::undo_button_locked());
    // NULL_TAG stands for a loop with nothing to hide, and the remaining checks still apply.
    if (hidden != NULL_TAG) {
        EXPECT_TRUE(hx::display::is_hidden(hidden));
    }
    EXPECT_FALSE(hx::animate::preview().entities.empty());
    for (int id : buttons) EXPECT_FALSE(available(id)) << id;
}

// The counterpart for after the loop has returned or thrown. It takes the tag that was hidden,
// which for the transform loop is the parent body and not the face.
void expect_bracket_released(tag_t hidden) {
    EXPECT_FALSE(hx::undo::undo_button_locked());
    EXPECT_FALSE(hx::display::is_hidden(hidden));
    EXPECT_TRUE(hx::animate::preview().entities.empty());
    for (int id : kSevenButtons) EXPECT_TRUE(available(id)) << id;
}

// One way of leaving the loop. prepare changes the client or the host before the run, and finish
// queues the user's closing action; the exception case needs none, since the host call that shows
// the dialog throws.
struct ExitCase {
    const char* name;
    std::function<void(RecordingClient&)> prepare;
    std::function<void()> finish;  // the user's last action
    int response;                  // 0: the loop throws a host exception
};

TEST_F(BsDragTest, DeformBracketIsUndoneOnEveryExit) {
    const ExitCase cases[] = {
        {"OK", [](RecordingClient&) {}, [] { hx::user().press("OK"); }, MT_OK_RESPONSE},
        {"Cancel", [](RecordingClient&) {}, [] { hx::user().press("Cancel"); }, MT_CANCEL_RESPONSE},
        {"Back", [](RecordingClient&) {}, [] { hx::user().press("Back"); }, MT_BACK_RESPONSE},
        {"failing client", [](RecordingClient& c) { c.fail = true; }, [] { hx::user().set(4, "80").press("OK"); },
         MT_OK_RESPONSE},
        {"host exception", [](RecordingClient&) { hx::program_next("mtDialogExtended").throws(ERROR_INTERNAL_CODE); },
         [] {}, 0},
    };
    load();
    const double fractions[25] = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also clears the fail flag that a case before may have set.
        client = RecordingClient{};
        client.base.edited = kFace;
        client.base.definition = &definition;
        client.parameter_count = 25;
        animate.client = &client.base;
        c.prepare(client);
        // Queued ahead of the closing action, so the bracket is checked while the dialog is still
        // up.
        hx::user().inspect([] { expect_bracket_held(BsDragTest::kFace, {7173, 7170, 7174}); });
        c.finish();
        if (c.response == 0) {
            EXPECT_THROW(BS_DRAG5_event_loop(&animate, fractions, nullptr, 0), Norvik::Error::Exception);
            // The throw can leave queued steps unplayed; they are dropped so that no later dialog
            // receives them.
            hx::user().clear();
        } else {
            EXPECT_EQ(BS_DRAG5_event_loop(&animate, fractions, nullptr, 0), c.response);
        }
        expect_bracket_released(kFace);
        // The journal is not cleared between cases, so the totals are compared: one begin without
        // its end, on any exit so far, makes them differ.
        EXPECT_EQ(journal().count("DDAO_UI_int_begin_single"), journal().count("DDAO_UI_int_end_single"));
        EXPECT_EQ(journal().count("msao_ui_begin_dlg"), journal().count("msao_ui_end_dlg"));
    }
}

TEST_F(BsDragTest, UndoLockedBeforeTheLoopStaysLocked) {
    load();
    // The lock is taken before the loop, so the loop finds it set and must not release what it did
    // not take.
    lock_undo_button();
    hx::user().press("OK");
    EXPECT_EQ(BS_DRAG4_event_loop(&animate, 10, 0), MT_OK_RESPONSE);
    EXPECT_TRUE(hx::undo::undo_button_locked());
    EXPECT_EQ(journal().count("unlock_undo_button"), 0u);
    // Ends the lock this test took itself. It comes after the count above, which has to be zero
    // for the loop alone.
    unlock_undo_button();
}

TEST_F(BsDragTest, TransformHidesTheParentBodyAndLocksSevenButtons) {
    load();
    constexpr tag_t kBody = 77;
    // Gives the face a parent body, and the loop then hides that body in place of the face.
    hx::program("ES_solid_ask_parent_body").returns(kBody);
    hx::user().inspect([] {
        expect_bracket_held(kBody, {7173, 7170, 7174, 7171, 6146, 16390, 16391});
        EXPECT_FALSE(hx::display::is_hidden(BsDragTest::kFace));
        EXPECT_EQ(hx::messages::prompt_text(), "Use sliders to transform sheet");
        EXPECT_EQ(hx::dialog::current().title, "Transform Surface");
    });
    hx::user().press("Cancel");
    EXPECT_EQ(BS_DRAG4_event_loop(&animate, 10, 0), MT_CANCEL_RESPONSE);
    expect_bracket_released(kBody);
}

// Slider item, control, value → the parameter that moves and its value.
struct SliderCase {
    // The control picks a group of three parameters and the item picks one within it: items 3, 6
    // and 9 are the first, second and third, so Rotate with item 6 is parameter 3 + 1 = 4.
    const char* control;
    int item;
    const char* value;
    int parameter;
    double expected;
    int changed;
};

TEST_F(BsDragTest, TransformSlidersMapToScalesRotationsAndTranslations) {
    // Scale is linear in two halves that meet at 1 in the middle: 25 gives 0.1 + 0.5 * 0.9 = 0.55,
    // and 75 gives 1 + 0.5 * 9 = 5.5. Rotate runs evenly from -90 to 90. Translate runs between
    // minus and plus the loop's second argument, here 10, so 75 gives 5.
    const SliderCase cases[] = {
        {"Scale", 3, "0", 0, 0.1, 0},       {"Scale", 6, "100", 1, 10, 1},     {"Scale", 9, "75", 2, 5.5, 2},
        {"Scale", 3, "25", 0, 0.55, 0},     {"Rotate", 3, "0", 3, -90, 3},     {"Rotate", 6, "100", 4, 90, 4},
        {"Rotate", 9, "50", 5, 0, 5},       {"Translate", 3, "0", 6, -10, 6},  {"Translate", 9, "100", 8, 10, 8},
        {"Translate", 6, "75", 7, 5, 7},
    };
    load();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " @" + std::to_string(c.item) + "=" + c.value);
        client = RecordingClient{};
        client.base.edited = kFace;
        client.base.definition = &definition;
        animate.client = &client.base;
        hx::user().choose("Select Control", {c.control}).set(c.item, c.value).press("OK");
        ASSERT_EQ(BS_DRAG4_event_loop(&animate, 10, 0), MT_OK_RESPONSE);
        // The entry apply and the slider. The change of control must not add a third, and the
        // indexes below rely on the count.
        ASSERT_EQ(client.updates.size(), 2u);
        // The first apply: scales 1, rotations 0, translations 0, changed index
        // -1. The middle of a slider comes back through its range, so an
        // optimised build may leave a rounding error in the last bits.
        EXPECT_THAT(client.updates[0], Pointwise(DoubleNear(1e-12), {1, 1, 1, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(client.second_status[0], -1);
        for (int p = 0; p < 9; ++p) {
            // The three scales rest at 1, the rotations and translations at 0.
            const double untouched = p < 3 ? 1 : 0;
            EXPECT_NEAR(client.updates[1][p], p == c.parameter ? c.expected : untouched, 1e-12) << p;
        }
        // The second status number tells the client which parameter moved, using the same index as
        // the update record.
        EXPECT_EQ(client.second_status[1], c.changed);
        // Changing the control tells the client with three zeros and applies nothing.
        EXPECT_THAT(client.options, ::testing::Contains(std::array<double, 3>{0, 0, 0}));
    }
}

TEST_F(BsDragTest, TransformControlShowsItsOwnSlidersAndResetCentresThemAll) {
    load();
    // Moves one Rotate slider off centre, to -90 + 0.2 * 180 = -54 degrees, so that its state can
    // be told from that of the Scale slider sharing item 3.
    hx::user().choose("Select Control", {"Rotate"}).set(3, "20");
    hx::user().choose("Select Control", {"Scale"});
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(3).value, "50"); });
    hx::user().choose("Select Control", {"Rotate"});
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(3).value, "20"); });
    hx::user().press("Reset");
    // Reset goes back to Scale as well as to the centre; the last update below shows that the
    // hidden Rotate slider was centred too.
    hx::user().inspect([] {
        EXPECT_EQ(hx::dialog::current().at(0).value, "0");
        EXPECT_EQ(hx::dialog::current().at(3).value, "50");
    });
    hx::user().press("OK");
    EXPECT_EQ(BS_DRAG4_event_loop(&animate, 2, 0), MT_OK_RESPONSE);
    ASSERT_EQ(client.updates.size(), 3u);  // entry, slider, Reset: control changes apply nothing
    // Nine is one past the last parameter index, 8, and marks a Reset rather than a single slider.
    EXPECT_EQ(client.second_status.back(), 9);
    EXPECT_THAT(client.updates.back(), ElementsAre(1, 1, 1, 0, 0, 0, 0, 0, 0));
}

TEST_F(BsDragTest, FailingClientKeepsThePreviousPreview) {
    load();
    client.parameter_count = 25;
    double fractions[25] = {};
    fractions[0] = 0.3;  // the entry apply raises the surface to 0.3
    std::vector<double> shown_before;
    hx::user().inspect([&] {
        // Taken before the failure is switched on, so it holds the poles of the successful entry
        // apply.
        shown_before = hx::animate::preview().last_poles.at(0);
        client.fail = true;
    });
    hx::user().set(4, "90");
    hx::user().inspect([&] { EXPECT_EQ(hx::animate::preview().last_poles.at(0), shown_before); });
    hx::user().press("OK");
    EXPECT_EQ(BS_DRAG5_event_loop(&animate, fractions, nullptr, 0), MT_OK_RESPONSE);
    // Makes sure the remembered preview was the raised surface; two equal flat ones would prove
    // nothing. Index 2 is the z of the first pole.
    EXPECT_EQ(shown_before[2], 0.3);
    // The failed update reached the client too; it is recorded, but its result is not shown.
    EXPECT_EQ(client.updates.size(), 2u);
}

TEST_F(BsDragTest, DeformParametersArePivotRowsOfFractions) {
    load();
    client.parameter_count = 25;
    double fractions[25] = {};
    // The record has five pivots with five fractions each, so a value lies at 5 * row + column.
    // V-Low is row 2 and bend is column 1, which gives index 11.
    fractions[5 * 2 + 1] = 0.25;  // V-Low bend
    hx::user().choose("Pivot Control", {"V-Low"});
    hx::user().inspect([] {
        auto d = hx::dialog::current();
        EXPECT_EQ(d.at(6).value, "25");
        for (int item : {3, 4, 9, 10, 11, 12}) EXPECT_TRUE(d.at(item).sensitive) << item;
    });
    hx::user().choose("Pivot Control", {"V-Middle"});
    hx::user().inspect([] {
        auto d = hx::dialog::current();
        // The middle pivot leaves these three greyed, though V-Low had them open.
        for (int item : {4, 10, 12}) EXPECT_FALSE(d.at(item).sensitive) << item;
        for (int item : {6, 8}) EXPECT_TRUE(d.at(item).sensitive) << item;
    });
    hx::user().set(8, "40").press("OK");
    EXPECT_EQ(BS_DRAG5_event_loop(&animate, fractions, nullptr, 0), MT_OK_RESPONSE);
    ASSERT_EQ(client.updates.size(), 2u);
    // Moving a slider of V-Middle, row 4, must not disturb the V-Low value sent along with it.
    EXPECT_DOUBLE_EQ(client.updates[1][11], 0.25);
    // Item 8 is column 2, so 40 percent arrives at 4 * 5 + 2 = 22.
    EXPECT_DOUBLE_EQ(client.updates[1][4 * 5 + 2], 0.40);
    EXPECT_EQ(fractions[4 * 5 + 2], 0.0) << "the caller's fractions are not written";
}

// A surface with given orders, a pivot picked by its label, and the warning expected. pivot_row is
// kept apart from the label because switching moves a label to another row: Vertical is row 1
// normally and row 0 after a switch.
struct PoleWarningCase {
    const char* name;
    int order_u, order_v;
    bool switched;
    const char* pivot;
    int pivot_row;        // the pivot's row in the parameter record
    const char* message;  // empty: no warning
};

TEST_F(BsDragTest, DeformWarnsOfTooFewPolesAndStillApplies) {
    // Vertical tests the u order and Horizontal the v order, and an order of 2 is too low. After a
    // switch Vertical still tests u, so orders 4 and 2 give no warning although v is low.
    const PoleWarningCase cases[] = {
        {"vertical pivot, low u order", 2, 4, false, "Vertical", 1,
         "Number of control poles is not sufficient to deform the surface vertically."},
        {"horizontal pivot, low v order", 4, 2, false, "Horizontal", 0,
         "Number of control poles is not sufficient to deform the surface horizontally."},
        {"switched first pivot tests u", 2, 4, true, "Vertical", 0,
         "Number of control poles is not sufficient to deform the surface vertically."},
        {"switched first pivot, low v order", 4, 2, true, "Vertical", 0, ""},
        {"enough poles", 4, 4, false, "V-Low", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // load() is called again for each case, so the surface and definition of the case before
        // are released first and their fields emptied.
        if (surface.surface) evsrff(surface.surface), surface.surface = nullptr;
        if (definition.fcp_ids[0]) j4313(definition.fcp_ids), definition = {};
        // Just the orders vary; the first two arguments stay at 4.
        load(4, 4, c.order_u, c.order_v);
        client = RecordingClient{};
        client.base.edited = kFace;
        client.base.definition = &definition;
        client.parameter_count = 25;
        animate.client = &client.base;
        const double fractions[25] = {};
        // Must come before the choice of pivot, because the switch rebuilds the list of labels.
        if (c.switched) hx::user().press("Switch H and V");
        hx::user().choose("Pivot Control", {c.pivot}).set(6, "70");
        // For the cases without a warning the expected text is empty, so a message left standing
        // from an earlier case would fail here.
        hx::user().inspect([&] { EXPECT_EQ(hx::messages::status_text(), c.message); });
        hx::user().press("OK");
        EXPECT_EQ(BS_DRAG5_event_loop(&animate, fractions, nullptr, 0), MT_OK_RESPONSE);
        // Item 6 is column 1 of the pivot's row, so 70 arrives as 0.7 at 5 * row + 1. The warning
        // does not hold back the update.
        EXPECT_DOUBLE_EQ(client.updates.back()[5 * c.pivot_row + 1], 0.7);
    }
}

TEST_F(BsDragTest, DeformSwitchRelabelsPivotsAndResetKeepsTheSwitch) {
    load();
    client.parameter_count = 25;
    const double fractions[25] = {};
    // Fetches the labels anew at each call, since a switch changes them while the loop runs.
    auto pivots = [] { return hx::dialog::current().item("Pivot Control").entries; };
    hx::user().press("Switch H and V");
    hx::user().inspect([&] { EXPECT_THAT(pivots(), ElementsAre("Vertical", "Horizontal", "H-Low", "H-High", "H-Middle")); });
    hx::user().press("Reset");
    // One of the switched labels is enough to show that Reset did not go back to the V names.
    hx::user().inspect([&] { EXPECT_EQ(pivots()[2], "H-Low"); });
    hx::user().press("Switch H and V");
    hx::user().inspect([&] { EXPECT_THAT(pivots(), ElementsAre("Horizontal", "Vertical", "V-Low", "V-High", "V-Middle")); });
    hx::user().press("OK");
    EXPECT_EQ(BS_DRAG5_event_loop(&animate, fractions, nullptr, 0), MT_OK_RESPONSE);
    // entry, switch (old flag 0), Reset (flag 1), switch (old flag 1)
    EXPECT_THAT(client.second_status, ElementsAre(0, 0, 1, 1));
}

TEST_F(BsDragTest, PlainDragMovesThePreviewAndResetRestoresPolesAndCache) {
    load();
    // The client's two values at entry, which Reset has to bring back.
    client.base.values[0] = 1.5;
    client.base.values[1] = 2.5;
    client.parameter_count = 3;
    client.status_pair = false;
    double before[EV_RESULT_SIZE], after_drag[EV_RESULT_SIZE], after_reset[EV_RESULT_SIZE];
    // Fills the evaluation cache at this point and gives the value to compare with after Reset.
    ASSERT_EQ(ev4300(live(), EV_REQUEST_POINT, 0.5, 0.5, before), 0);
    hx::drag(kFace, {{10, 20}, {12, 20}, {14, 20}});
    hx::user().inspect([&] {
        // Evaluates the same point again, so the cache now holds the dragged surface. A Reset that
        // restored the poles alone could leave this old result in after_reset.
        ev4300(live(), EV_REQUEST_POINT, 0.5, 0.5, after_drag);
        // Changed after the drag, so that Reset has something to undo in the client as well as in
        // the surface.
        client.base.values[0] = 9;  // the client's own change during the drag
    });
    hx::user().press("Reset");
    hx::user().inspect([&] { ev4300(live(), EV_REQUEST_POINT, 0.5, 0.5, after_reset); });
    hx::user().press("OK");
    EXPECT_EQ(BS_DRAG_event_loop(&animate, "Drag bridge surface", "Bridge"), MT_OK_RESPONSE);

    ASSERT_EQ(client.starts.size(), 1u) << "one start per drag, before its first update";
    // Three drag positions and a Reset come to two updates in all.
    EXPECT_EQ(client.updates.size(), 2u);
    // Without this the checks after Reset would also pass if the drag had moved nothing.
    EXPECT_NE(after_drag[2], before[2]);
    EXPECT_EQ(live_poles(), loaded_poles());
    // The cached evaluation at (0.5, 0.5) was reset: the point is the loaded surface's again.
    EXPECT_DOUBLE_EQ(after_reset[2], before[2]);
    EXPECT_EQ(client.base.values[0], 1.5);
    EXPECT_EQ(client.base.values[1], 2.5);
    EXPECT_EQ(hx::dialog::last_closed().title, "Bridge");
    EXPECT_EQ(hx::dialog::last_closed().cue, "Drag bridge surface");
    expect_bracket_released(kFace);
}

TEST_F(BsDragTest, DirectionLabelsSitAtTheArrowTips) {
    load();
    // The labels below are expected this far from the cones' points.
    acom.arrow_length = 2;
    BS_display_direction_general(live(), 0.5, 0.5, "U dir", "V dir");
    auto cones = hx::temp::cones();
    ASSERT_EQ(cones.size(), 2u);
    EXPECT_NEAR(cones[0].direction[0], 1, 1e-12);  // unit tangents of the flat grid: X and Y
    EXPECT_NEAR(cones[1].direction[1], 1, 1e-12);
    std::vector<hx::temp::Drawing> texts;
    // Labels may hold other kinds of drawing, so the texts alone are collected, in the order they
    // were made: u first, then v.
    for (const auto& label : hx::temp::labels())
        for (const auto& d : label.drawings)
            if (d.kind == "text") texts.push_back(d);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "U dir");
    // The u tangent is X, so the label lies one arrow length further in x; the v label does the
    // same in y.
    EXPECT_NEAR(texts[0].points[0], cones[0].point[0] + 2, 1e-9);
    EXPECT_EQ(texts[1].text, "V dir");
    EXPECT_NEAR(texts[1].points[1], cones[1].point[1] + 2, 1e-9);
    // Temporary graphics would otherwise still be there for the next test that reads them.
    DSS_TEMP_erase_temp_display(0);
}

}  // namespace
