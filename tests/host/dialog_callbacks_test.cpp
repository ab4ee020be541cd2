// The moments an item dialog calls its callback entries (created, focus,
// store, update, close, exit hook, host events), the reasons the scripted
// user's actions fire (scale drags, fields left, a step's filter), and the
// changes callbacks make to entries, scales, lists and the whole dialog.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/mb.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> heard;

// Notes "<item kind or item>:<reason>:<integer>" for every call.
int note(DLG_cb_data_s*, void* data, QJUI_value_cb_s* v) {
    const char* who = static_cast<const char*>(data);
    heard.push_back(std::string(who) + ":" + std::to_string(v->reason) + ":" + std::to_string(v->integer));
    return 1;
}

MT_callback_t cb() { return note; }
void* tag(const char* who) { return const_cast<char*>(who); }

const char* const choices[] = {"Oval", "Rectangular", "Free"};
const char* const rows[] = {"pt1", "pt2"};

// One dialog with every callback entry and a few items: a scale, a real
// field, a toggle, an option menu and a list.
struct Dialog {
    double scale = 0.5, distance = 1;
    int toggle = 0, shape = 0, row = -1;
    MT_scale_options_s scale_options{};
    MT_item_s items[15];
    enum { SCALE, DISTANCE, TOGGLE, SHAPE, LIST, CREATED, OPEN, FOCUS, STORE, UPDATE, CLOSE, CLOSED, EXIT, EVENTS, OK };

    Dialog() {
        heard.clear();
        MT_init_scale_options_extended(&scale_options, 0, 1, 2, 1, 1, 0, true, true, "0", "1");
        for (auto& it : items) MT_initialize_item(&it);
        mtVaAddItems(MT_SCALE_ITEM, &items[SCALE], &scale, "Shape", &scale_options,   //
                     MT_REAL_ITEM, &items[DISTANCE], &distance, "Distance",            //
                     MT_TOGGLE_ITEM, &items[TOGGLE], &toggle, "Keep",                  //
                     MT_OPTION_MENU_ITEM, &items[SHAPE], &shape, "Control", 3, choices,  //
                     MT_LIST_ITEM, &items[LIST], &row, "Points",                       //
                     MT_ROLE22_CB_ITEM, &items[CREATED], cb(), tag("created"),         //
                     MT_OPEN_CB_ITEM, &items[OPEN], cb(), tag("open"),                 //
                     MT_ROLE50_CB_ITEM, &items[FOCUS], cb(), tag("focus"),             //
                     MT_ROLE30_CB_ITEM, &items[STORE], cb(), tag("store"),             //
                     MT_ROLE33_CB_ITEM, &items[UPDATE], cb(), tag("update"),           //
                     MT_CLOSE_CB_ITEM, &items[CLOSE], cb(), tag("close"),              //
                     MT_ROLE25_CB_ITEM, &items[CLOSED], cb(), tag("closed"),           //
                     MT_EXIT_HOOK_CB_ITEM, &items[EXIT], cb(), tag("exit"),            //
                     MT_ROLE32_CB_ITEM, &items[EVENTS], cb(), tag("event"),            //
                     MT_OK_CB_ITEM, &items[OK], cb(), tag("ok"), 0);
        mtVaAddExtendedAttributes(-2, 1, &items[SCALE], 5, MT_REASON_VALUE_CHANGED, note, tag("scale"),
                                  MT_REASON_DRAGGED, note, tag("scale"), 0, 0,  //
                                  1, &items[DISTANCE], 5, MT_REASON_ACTIVATE, note, tag("distance"),
                                  MT_REASON_FIELD_LEFT, note, tag("distance"), 0, 0, 0);
        MT_add_list_procs(&items[LIST], [](void* descriptor, MT_list_loader_t load, void*) {
            for (const char* r : rows) load(descriptor, r);
            return 0;
        }, nullptr);
    }
    int run() { return mtDialog("cue", "Moments", 15, items); }
};

class DialogCallbacksTest : public HostTest {};

// Created first, then opened, then focused; store before OK; update after
// a value change; at close the close entries, then the closed entries with
// the result, then the exit hook (reason 0 on OK, 1 otherwise).
TEST_F(DialogCallbacksTest, EntriesRunAtTheirMoments) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        Dialog d;
        hx::user().press("Keep").press(ok ? "OK" : "Cancel");
        const int result = d.run();
        const std::string r = std::to_string(result);
        std::vector<std::string> expected = {"created:0:0", "open:0:0", "focus:1:0", "update:1:2"};
        if (ok) expected.insert(expected.end(), {"store:0:-2", "ok:0:0"});
        expected.insert(expected.end(), {"close:0:" + r, "closed:0:" + r, std::string("exit:") + (ok ? "0:" : "1:") + r});
        EXPECT_EQ(heard, expected);
    }
}

// A dialog opened from a callback takes the focus; when it closes the one
// under it hears the focus come back.
TEST_F(DialogCallbacksTest, FocusReturnsWhenADialogOverItCloses) {
    MT_item_s outer[2], inner[1];
    for (auto& it : outer) MT_initialize_item(&it);
    MT_initialize_item(&inner[0]);
    mtVaAddItems(MT_BUTTON_ITEM, &outer[0], "More", static_cast<const char*>(nullptr),  //
                 MT_ROLE50_CB_ITEM, &outer[1], cb(), tag("outer focus"), 0);
    mtVaAddItems(MT_ROLE50_CB_ITEM, &inner[0], cb(), tag("inner focus"), 0);
    mtVaAddExtendedAttributes(-2, 1, &outer[0], 5, MT_REASON_ACTIVATE,
                              static_cast<MT_callback_t>([](DLG_cb_data_s*, void* items, QJUI_value_cb_s*) -> int {
                                  return mtDialog("", "Inner", 1, static_cast<MT_item_s*>(items)) == MT_OK_RESPONSE;
                              }),
                              static_cast<void*>(inner), 0, 0, 0);
    heard.clear();
    hx::user().press("More").press("OK").press("OK");
    EXPECT_EQ(mtDialog("", "Outer", 2, outer), MT_OK_RESPONSE);
    EXPECT_THAT(heard, ElementsAre("outer focus:1:0", "inner focus:1:0", "outer focus:1:0"));
}

// The menubar's Undo is a host command: the notification items hear 2059
// before it and 2060 after it; the host's Delete reports 2049 after 2059.
TEST_F(DialogCallbacksTest, NotificationsAroundHostCommands) {
    UNDO_QJ_set_mark(UNDO_QJ_invisible, "Edit");
    Dialog d;
    hx::user().undo().inspect([] {
        MB_activate_button(MB_ask_main_menubar(), 2049);
    }).press("Keep").press("Cancel");
    d.run();
    std::vector<std::string> events;
    for (const auto& h : heard)
        if (h.rfind("event:", 0) == 0) events.push_back(h);
    EXPECT_THAT(events, ElementsAre("event:24:2059", "event:24:2060", "event:24:2059", "event:24:2049"));
    EXPECT_TRUE(hx::undo::marks().empty());
}

// A scale dragged through values calls reason 2 at each and reason 1 where it
// is released; a real field typed in calls 13, then 11 as the user leaves it.
TEST_F(DialogCallbacksTest, ScaleDragsAndFieldsLeft) {
    Dialog d;
    hx::user().slide("Shape", {"0.2", "0.4", "0.75"}).set("Distance", "2.5").press("Cancel");
    d.run();
    std::vector<std::string> items;
    for (const auto& h : heard)
        if (h.rfind("scale", 0) == 0 || h.rfind("distance", 0) == 0) items.push_back(h);
    EXPECT_THAT(items, ElementsAre("scale:2:0", "scale:2:0", "scale:1:0", "distance:13:0", "distance:11:0"));
    EXPECT_EQ(d.scale, 0.75);
    EXPECT_EQ(d.distance, 2.5);
}

// A drag leaving the limits is refused before the slider moves.
TEST_F(DialogCallbacksTest, ScaleDragOutsideTheLimitsMovesNothing) {
    Dialog d;
    hx::user().slide("Shape", {"0.2", "1.5", "0.75"});
    EXPECT_THROW(d.run(), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("1.5 is outside the limits of item \"Shape\""));
    EXPECT_EQ(d.scale, 0.5);
    for (const auto& h : heard) EXPECT_NE(h.rfind("scale", 0), 0u) << h;
}

// Changes from callbacks: an option entry made unavailable or hidden cannot
// be chosen; a scale's precision rounds what the user reaches; a list row
// replaced and looked up; an insensitive dialog takes no action.
TEST_F(DialogCallbacksTest, ChangesToEntriesScalesListsAndTheDialog) {
    const MT_callback_t change = [](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
        EXPECT_EQ(mtChangeOptionMenuSens(dialog, Dialog::SHAPE, 1, false), 0);
        EXPECT_EQ(MT_change_vis_within_item(dialog, Dialog::SHAPE, 2, false), 0);
        EXPECT_EQ(MT_change_vis_within_item(dialog, Dialog::SHAPE, 3, false), 1);
        EXPECT_EQ(mtChangeOptionMenuSens(dialog, Dialog::DISTANCE, 0, false), 1) << "not a choice";
        EXPECT_EQ(mtChangeScalePrecision(dialog, Dialog::SCALE, 1), 0);
        EXPECT_EQ(mtChangeScalePrecision(dialog, Dialog::DISTANCE, 1), 1);
        EXPECT_EQ(mtReplaceListPosition(dialog, Dialog::LIST, 1, "pt2  angle = 5"), 0);
        EXPECT_EQ(mtReplaceListPosition(dialog, Dialog::LIST, 2, "pt3"), 1);
        int at = 7;
        EXPECT_TRUE(MT_is_item_in_list(dialog, Dialog::LIST, "pt2  angle = 5", &at));
        EXPECT_EQ(at, 1);
        EXPECT_FALSE(MT_is_item_in_list(dialog, Dialog::LIST, "pt2", &at));
        EXPECT_EQ(at, -1);
        return 1;
    };
    Dialog d;
    d.items[Dialog::OPEN].callback = change;
    hx::user()
        .slide("Shape", {"0.26"})
        .inspect([] {
            const auto view = hx::dialog::current();
            EXPECT_EQ(view.item("Shape").value, "0.3");
            EXPECT_THAT(view.item("Control").entry_visible, ElementsAre(true, true, false));
            EXPECT_THAT(view.item("Control").entry_sensitive, ElementsAre(true, false, true));
            EXPECT_THAT(view.item("Points").entries, ElementsAre("pt1", "pt2  angle = 5"));
        })
        .choose("Control", {"Rectangular"});
    EXPECT_THROW(d.run(), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("entry \"Rectangular\" of item \"Control\" is insensitive"));
    EXPECT_DOUBLE_EQ(d.scale, 0.3) << "the slider reaches values at its precision";
    EXPECT_EQ(d.shape, 0);
    hx::user().clear();

    Dialog hidden;
    hidden.items[Dialog::OPEN].callback = change;
    hx::user().choose("Control", {"Free"});
    EXPECT_THROW(hidden.run(), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("entry \"Free\" of item \"Control\" is hidden"));
    EXPECT_EQ(hidden.shape, 0);
}

TEST_F(DialogCallbacksTest, AnInsensitiveDialogTakesNoAction) {
    Dialog d;
    d.items[Dialog::OPEN].callback = [](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
        return mtChangeDialogSensitivity(dialog, false) == 0 ? 1 : 0;
    };
    hx::user().press("Keep");
    EXPECT_THROW(d.run(), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("dialog \"Moments\" is insensitive"));
    EXPECT_EQ(d.toggle, 0);
}

// A step's filter changed by the user: the steps item hears reason 36 with
// the filter's position; a filter the step lacks is refused.
TEST_F(DialogCallbacksTest, StepFilterChangeRefreshes) {
    const char* const filters[] = {"Face", "Body"};
    MT_step_s steps[1] = {{"Faces", "Select faces", nullptr, 0, 0, 0, {}}};
    MT_init_step_filter_definition(&steps[0].filter, filters, 2, nullptr, nullptr);
    int active = 0;
    MT_item_s items[1];
    MT_initialize_item(&items[0]);
    mtVaAddItems(MT_STEPS_ITEM, &items[0], "Steps", "steps.zbm", steps, 1, static_cast<void*>(nullptr), &active, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[0], 5, MT_REASON_REFRESH, note, tag("steps"), 0, 0, 0);
    heard.clear();
    hx::user().choose("Steps", {"Body"}).choose("Steps", {"Edge"});
    EXPECT_THROW(mtDialog("", "Steps", 1, items), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("has no filter \"Edge\""));
    EXPECT_THAT(heard, ElementsAre("steps:36:1"));
}

// A step sets up its selection through the callback of its current filter,
// with the steps item's application data: when the dialog opens, when the
// user or the application makes the step active, and when the user picks
// another filter. A step comes back on the filter it was left on.
TEST_F(DialogCallbacksTest, TheActiveStepSetsUpItsSelectionByItsFilter) {
    const char* const face_filters[] = {"Face", "Body"};
    const char* const curve_filters[] = {"Curve"};
    MT_callback_t face_setups[] = {note, note};
    MT_callback_t curve_setups[] = {note};
    MT_step_s steps[3] = {{"Faces", "Select faces", "Body", 0, 0, 0, {}},
                          {"Curves", "Select curves", nullptr, 0, 0, 0, {}},
                          {"Preview", "Preview", nullptr, 0, 0, 0, {}}};
    MT_init_step_filter_definition(&steps[0].filter, face_filters, 2, nullptr, face_setups);
    MT_init_step_filter_definition(&steps[1].filter, curve_filters, 1, nullptr, curve_setups);
    MT_init_step_filter_definition(&steps[2].filter, curve_filters, 1, nullptr, nullptr);
    int active = 0;
    MT_item_s items[2];
    for (auto& it : items) MT_initialize_item(&it);
    mtVaAddItems(MT_STEPS_ITEM, &items[0], "Steps", "steps.zbm", steps, 3, tag("setup"), &active,  //
                 MT_BUTTON_ITEM, &items[1], "Back to faces", nullptr, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[0], 5, MT_REASON_STEP_CHANGED, note, tag("steps"), 0, 0,  //
                              1, &items[1], 5, MT_REASON_ACTIVATE,
                              +[](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) { return MT_set_active_step(dialog, 0, 0); },
                              nullptr, 0, 0, 0);
    heard.clear();
    hx::user().choose("Steps", {"Face"}).set("Steps", "1").set("Steps", "2").press("Back to faces");
    hx::user().press("Cancel");
    mtDialog("", "Steps", 2, items);
    EXPECT_THAT(heard, ElementsAre("setup:36:1",                 // opens on the filter the step names
                                   "setup:36:0",                 // "Face" chosen
                                   "steps:35:1", "setup:36:0",   // the curve step
                                   "steps:35:2",                 // the preview step has no set-up
                                   "setup:36:0"));               // made active by the application
}

TEST_F(DialogCallbacksTest, BellRingsAreCounted) {
    const int before = hx::dialog::bells();
    MT_ring_bell();
    MT_ring_bell();
    EXPECT_EQ(hx::dialog::bells() - before, 2);
}

}  // namespace

namespace {

// A choice in a list is one selection (the callback once, with the first of
// its reasons it was attached for); a double click selects, then runs the
// list's default action (reason 21) alone.
TEST_F(DialogCallbacksTest, ADoubleClickFollowsTheSelectionWithTheDefaultAction) {
    struct Case {
        bool double_click;
        std::vector<std::string> heard;
    };
    const Case cases[] = {{false, {"list:1:1"}}, {true, {"list:1:1", "list:21:1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.double_click ? "double click" : "choice");
        Dialog d;
        mtVaAddExtendedAttributes(-2, 1, &d.items[Dialog::LIST], 5, MT_REASON_VALUE_CHANGED, note, tag("list"),
                                  MT_REASON_LIST_SELECTION, note, tag("list"), 0, 0, 0);
        if (c.double_click)
            hx::user().double_click("Points", "pt2");
        else
            hx::user().choose("Points", {"pt2"});
        hx::user().press("Cancel");
        d.run();
        std::vector<std::string> list_heard;
        for (const std::string& h : heard)
            if (h.rfind("list:", 0) == 0) list_heard.push_back(h);
        EXPECT_EQ(list_heard, c.heard);
    }
}

}  // namespace
