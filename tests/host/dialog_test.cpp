// Item dialogs driven by the scripted user: the reasons callbacks are called
// for, the results, refused actions and what a test can see of a dialog.
#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/apply_menu.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The record a command passes to every callback.
struct Data {
    // The bound fields below are written straight through the pointers the items hold, so their
    // types must match the item kinds: int for integer, toggle and option items, double for the
    // real item, a char array for the text item.
    int count = 0;
    double distance = 1.5;
    // Room for seven characters and the terminator, so "xyz" fits and the eight characters of
    // "12345678" are refused as longer than the item.
    char name[8] = "abc";
    int keep = 0;
    int method = 0;
    std::deque<int> ok_answers;  // what the OK callback answers, in turn (1 when empty)
    // Both flags are read by on_open, so a script has to set them before the dialog runs; setting
    // them later changes nothing.
    bool hide_reverse = false;
    bool reverse_insensitive = false;
    // Each callback appends one line here, so comparing the whole vector checks the order of the
    // calls and that no extra call was made.
    std::vector<std::string> log;
};

// The position in this array is what the option item stores: choosing "Exact" puts 1 in
// Data::method.
const char* const methods[] = {"Fast", "Exact"};

// Item positions of the small dialog.
enum { COUNT, DISTANCE, NAME, KEEP, METHOD, REVERSE, DONE, OK_CB, CANCEL_CB, OPEN_CB, CLOSE_CB, APPLY_CB, N_ITEMS };

// Shared by the value items. It logs the item's position and the reason number, so typing in Count
// (position 0) gives "value 0 reason 13" and pressing Keep (position 3) gives "value 3 reason 1".
int on_value(DLG_cb_data_s*, void* data, QJUI_value_cb_s* v) {
    static_cast<Data*>(data)->log.push_back("value " + std::to_string(v->item_index) + " reason " +
                                            std::to_string(v->reason));
    return 0;
}
// Ends the dialog from inside a callback. The code 17 becomes both the result of run() and the
// integer the close callback hears, which is why the logs end in "close 17".
int on_reverse(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    static_cast<Data*>(data)->log.push_back("reverse");
    mtEndEventLoop(dialog, 17);
    return 0;
}
// The return value decides whether the dialog closes: 1 closes it, 0 keeps it open. With answers
// {0, 1} the first OK is turned down and the second closes, logging "ok 0" and then "ok 1".
int on_ok(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    auto* d = static_cast<Data*>(data);
    int answer = d->ok_answers.empty() ? 1 : d->ok_answers.front();
    // The deque is tested again because the answer may have been the default 1, and popping an
    // empty deque is undefined.
    if (!d->ok_answers.empty()) d->ok_answers.pop_front();
    d->log.push_back("ok " + std::to_string(answer));
    return answer;
}
int on_apply(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    static_cast<Data*>(data)->log.push_back("apply");
    return 0;
}
// Runs as the dialog opens, before the first scripted action, so what it hides or makes
// insensitive is already in force when the script presses something.
int on_open(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* d = static_cast<Data*>(data);
    d->log.push_back("open");
    if (d->hide_reverse) mtChangeItemVisibility(dialog, REVERSE, false);
    if (d->reverse_insensitive) mtChangeItemSensitivity(dialog, REVERSE, false);
    // Makes Reverse the action of Enter. Enter therefore ends in on_reverse with 17, and when
    // Reverse is insensitive the refusal names it by position, "@5".
    MT_set_default_action(dialog, REVERSE, 1);
    return 0;
}
// The integer is the dialog's result: -2 after OK, -3 after Cancel, -4 after Back, 17 from
// on_reverse, or the position of a button without a callback, such as 6 for Done.
int on_close(DLG_cb_data_s*, void* data, QJUI_value_cb_s* v) {
    static_cast<Data*>(data)->log.push_back("close " + std::to_string(v->integer));
    return 0;
}

// Builds the small dialog that most of the tests run. The items keep pointers into data, so the
// two members belong together and must both live until the dialog has returned.
class DialogTest : public HostTest {
protected:
    MT_item_s items[N_ITEMS];
    Data data;

    // Besides the call the test framework makes, tests call this again between cases to get new
    // items and an empty log. Anything a case changes in items or data must come after that call.
    void SetUp() override {
        HostTest::SetUp();
        // Assigning over the member resets the values but keeps its address, which is what the
        // items and the callbacks' data pointers refer to.
        data = Data{};
        // The arguments come in runs, one for each item: the kind, the item's address, then what
        // that kind needs, with a 0 after the last run. The casts on the size and the null
        // pointers give those arguments the exact types the list is to carry.
        mtVaAddItems(MT_INTEGER_ITEM, &items[COUNT], &data.count, "Count",
                     MT_REAL_ITEM, &items[DISTANCE], &data.distance, "Distance",
                     MT_TEXT_ITEM, &items[NAME], data.name, int(sizeof data.name), "Name",
                     MT_TOGGLE_ITEM, &items[KEEP], &data.keep, "Keep",
                     MT_OPTION_MENU_ITEM, &items[METHOD], &data.method, "Method", 2, methods,
                     MT_BUTTON_ITEM, &items[REVERSE], "Reverse", static_cast<const char*>(nullptr),
                     MT_BUTTON_ITEM, &items[DONE], "Done", static_cast<const char*>(nullptr),
                     MT_OK_CB_ITEM, &items[OK_CB], on_ok, &data,
                     MT_CANCEL_CB_ITEM, &items[CANCEL_CB], static_cast<MT_callback_t>(nullptr), &data,
                     MT_OPEN_CB_ITEM, &items[OPEN_CB], on_open, &data,
                     MT_CLOSE_CB_ITEM, &items[CLOSE_CB], on_close, &data,
                     MT_APPLY_CB_ITEM, &items[APPLY_CB], on_apply, &data, 0);
        // Code 5 introduces triples of reason, callback and data. The first 0 ends the triples,
        // the second ends this item's attributes, and the third stands where another item's group
        // would begin.
        for (int i : {COUNT, DISTANCE, NAME})
            mtVaAddExtendedAttributes(-2, 1, &items[i], 5, MT_REASON_ACTIVATE, on_value, &data, 0, 0, 0);
        // Three groups in one call: after the two zeros that close an item's attributes, the next
        // "1, item" starts another group. Toggles and option menus report a changed value, while
        // the push button reports activation.
        mtVaAddExtendedAttributes(-2, 1, &items[KEEP], 5, MT_REASON_VALUE_CHANGED, on_value, &data, 0, 0,
                                  1, &items[METHOD], 5, MT_REASON_VALUE_CHANGED, on_value, &data, 0, 0,
                                  1, &items[REVERSE], 5, MT_REASON_ACTIVATE, on_reverse, &data, 0, 0, 0);
    }

    // Returns the dialog's result: a response constant, a code given to mtEndEventLoop, or the
    // position of the button that ended it.
    int run() { return mtDialogExtended("Cue", "Small", N_ITEMS, items, nullptr); }
};

// Each case gives a script, the answers for on_ok, the expected result and the complete expected
// log. A case without Cancel or OK must end through a button or Enter, or the script would run out
// while the dialog waits.
TEST_F(DialogTest, ScriptedCasesThroughEveryReasonAndResult) {
    struct Case {
        const char* name;
        std::function<void(hx::ScriptedUser&)> script;
        std::deque<int> ok_answers;
        int result;
        std::vector<std::string> log;
    } cases[] = {
        {"OK callback answering 1 closes with OK", [](auto& u) { u.press("OK"); }, {1}, MT_OK_RESPONSE,
         {"open", "ok 1", "close -2"}},
        {"OK callback answering 0 keeps the dialog open", [](auto& u) { u.press("OK").press("OK"); }, {0, 1},
         MT_OK_RESPONSE, {"open", "ok 0", "ok 1", "close -2"}},
        {"typed integer calls the reason-13 callback once", [](auto& u) { u.set("Count", "12").press("OK"); }, {},
         MT_OK_RESPONSE, {"open", "value 0 reason 13", "ok 1", "close -2"}},
        {"typed real by position", [](auto& u) { u.set(DISTANCE, "2.25").press("OK"); }, {}, MT_OK_RESPONSE,
         {"open", "value 1 reason 13", "ok 1", "close -2"}},
        {"toggle pressed calls reason 1", [](auto& u) { u.press("Keep").press("OK"); }, {}, MT_OK_RESPONSE,
         {"open", "value 3 reason 1", "ok 1", "close -2"}},
        {"option chosen by label calls reason 1", [](auto& u) { u.choose("Method", {"Exact"}).press("Cancel"); }, {},
         MT_CANCEL_RESPONSE, {"open", "value 4 reason 1", "close -3"}},
        {"Cancel without callback", [](auto& u) { u.press("Cancel"); }, {}, MT_CANCEL_RESPONSE, {"open", "close -3"}},
        {"Back", [](auto& u) { u.press("Back"); }, {}, MT_BACK_RESPONSE, {"open", "close -4"}},
        {"Apply keeps the dialog open", [](auto& u) { u.press("Apply").press("Cancel"); }, {}, MT_CANCEL_RESPONSE,
         {"open", "apply", "close -3"}},
        {"a callback ends the loop with its code", [](auto& u) { u.press("Reverse"); }, {}, 17,
         {"open", "reverse", "close 17"}},
        {"a push button without callback ends with its position", [](auto& u) { u.press("Done"); }, {}, DONE,
         {"open", "close 6"}},
        {"Enter runs the default action the open callback set", [](auto& u) { u.enter(); }, {}, 17,
         {"open", "reverse", "close 17"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // fresh items and data for each case
        // Set after SetUp, which replaces data and would otherwise drop the answers.
        data.ok_answers = c.ok_answers;
        // The script only queues its actions here; they are taken one after another once run() has
        // the dialog waiting.
        c.script(hx::user());
        EXPECT_EQ(run(), c.result);
        EXPECT_EQ(data.log, c.log);
        // Nothing may be left over: a dialog that closed on the first of two OK presses would
        // leave one action queued and carry it into the next case.
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

TEST_F(DialogTest, TypedAndChosenValuesReachTheBoundVariables) {
    // One action for each bound kind. The texts are converted to the variable's type, the press
    // turns Keep from 0 to 1, and "Exact" is stored as its position, 1.
    hx::user().set("Count", "12").set("Distance", "-0.5").set("Name", "xyz").press("Keep").choose("Method", {"Exact"});
    hx::user().press("OK");
    ASSERT_EQ(run(), MT_OK_RESPONSE);
    EXPECT_EQ(data.count, 12);
    EXPECT_EQ(data.distance, -0.5);
    EXPECT_STREQ(data.name, "xyz");
    EXPECT_EQ(data.keep, 1);
    EXPECT_EQ(data.method, 1);
    // The journal records the opening under the dialog's title and the closing under the title and
    // the result, here -2 for OK.
    EXPECT_TRUE(journal().contains_fields("dialog.open", {"Small"}));
    EXPECT_TRUE(journal().contains_fields("dialog.close", {"Small", "-2"}));
}

// The scripts also receive Data so that they can set the flags on_open reads. Each case expects
// the same message in three steps: the action is refused, the exception leaves run(), and the
// scripted user still holds the text for take_failure.
TEST_F(DialogTest, ActionsTheDialogCannotTakeAreScriptErrorsNamingTheItem) {
    struct Case {
        const char* name;
        std::function<void(Data&, hx::ScriptedUser&)> script;
        const char* message;
    } cases[] = {
        {"press on an insensitive item", [](Data& d, auto& u) { d.reverse_insensitive = true; u.press("Reverse"); },
         "item \"Reverse\" is insensitive"},
        {"press on a hidden item", [](Data& d, auto& u) { d.hide_reverse = true; u.press("Reverse"); },
         "item \"Reverse\" is hidden"},
        {"Enter on an insensitive default", [](Data& d, auto& u) { d.reverse_insensitive = true; u.enter(); },
         "item @5 is insensitive"},
        {"unknown item", [](Data&, auto& u) { u.press("Frobnicate"); }, "no item \"Frobnicate\""},
        {"position past the end", [](Data&, auto& u) { u.set(40, "1"); }, "no item @40"},
        {"not an integer", [](Data&, auto& u) { u.set("Count", "1x"); }, "not an integer for item \"Count\""},
        {"text longer than the field", [](Data&, auto& u) { u.set("Name", "12345678"); }, "longer than item \"Name\""},
        {"unknown choice", [](Data&, auto& u) { u.choose("Method", {"Slow"}); }, "has no entry \"Slow\""},
        {"label cannot be pressed", [](Data&, auto& u) { u.press("Count"); }, "item \"Count\" cannot be pressed"},
        {"message answer at an item dialog", [](Data&, auto& u) { u.answer(1); }, "waiting for an item action"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Comes after SetUp, since the script may set flags in data that SetUp would clear, and
        // before run(), since on_open reads them.
        c.script(data, hx::user());
        try {
            run();
            // ADD_FAILURE records the failure and lets the loop go on to the remaining cases,
            // where FAIL would return from the test.
            ADD_FAILURE() << "the action was taken";
        } catch (const hx::ScriptRefused& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.message));
        }
        EXPECT_THAT(hx::user().take_failure(), HasSubstr(c.message));
        // The exception passes through the running dialog, which must still be taken off the open
        // ones and journalled with "error" in place of a result.
        EXPECT_EQ(hx::dialog::open_count(), 0u);
        EXPECT_TRUE(journal().contains_fields("dialog.close", {"Small", "error"}));
    }
}

TEST_F(DialogTest, EmptyScriptFailsNamingTheDialogInsteadOfWaiting) {
    // A single action and nothing that closes the dialog: after Count is set the dialog waits for
    // a second action that was never queued.
    hx::user().set("Count", "3");
    try {
        run();
        FAIL() << "the dialog did not wait";
    } catch (const hx::ScriptExhausted& e) {
        EXPECT_THAT(e.what(), HasSubstr("dialog \"Small\" waits for an item action"));
    }
    // The typed number reached the variable when the action was taken, without waiting for OK.
    EXPECT_EQ(data.count, 3);
    hx::user().take_failure();
}

TEST_F(DialogTest, InsensitiveOkIsRefusedAndItsStateIsVisible) {
    hx::user()
        .inspect([] {
            // Inspect runs between actions while the dialog is waiting, so it sees the state just
            // before OK is pressed.
            EXPECT_TRUE(hx::dialog::current().ok_sensitive);
            EXPECT_EQ(hx::dialog::current().item("Name").value, "abc");
        })
        .press("OK");
    data.ok_answers = {1};
    ASSERT_EQ(run(), MT_OK_RESPONSE);

    // Rebuilds the items before the open callback is replaced, so the second dialog differs from
    // the first in that entry alone.
    SetUp();
    // Takes the place of on_open, so no "open" line is logged and no default action is set in this
    // run. Button 0 is OK, as the refusal message below shows.
    items[OPEN_CB].callback = [](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
        return mtChangeNavButtonSensitivity(dialog, 0, false);
    };
    hx::user().press("OK");
    EXPECT_THROW(run(), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("OK is insensitive"));
    // The dialog is gone by now, so its final state is read from the record of the last one closed
    // instead of current().
    EXPECT_FALSE(hx::dialog::last_closed().ok_sensitive);
}

// A callback changes a bound variable: the dialog shows it only after MT_update_dialog_data.
TEST_F(DialogTest, BoundVariablesAreShownAfterUpdate) {
    // Callbacks are plain function pointers and cannot capture, so the flag travels to the lambda
    // in the same record as the bound count.
    struct Record {
        int count = 0;
        bool update = false;
    };
    for (bool update : {false, true}) {
        SCOPED_TRACE(update);
        Record r{0, update};
        MT_item_s list[2];
        mtVaAddItems(MT_INTEGER_ITEM, &list[0], &r.count, "Count", MT_BUTTON_ITEM, &list[1], "Double",
                     static_cast<const char*>(nullptr), 0);
        mtVaAddExtendedAttributes(-2, 1, &list[1], 5, MT_REASON_ACTIVATE,
                                  static_cast<MT_callback_t>([](DLG_cb_data_s* dialog, void* p, QJUI_value_cb_s*) {
                                      auto* rec = static_cast<Record*>(p);
                                      // Typing 4 has already stored 4 in the variable, so doubling
                                      // gives 8. The field goes on showing "4" unless the dialog
                                      // is told to read its variables again.
                                      rec->count *= 2;
                                      if (rec->update) MT_update_dialog_data(dialog);
                                      return 0;
                                  }),
                                  &r, 0, 0, 0);
        hx::user().set("Count", "4").press("Double").inspect([update] {
            EXPECT_EQ(hx::dialog::current().item("Count").value, update ? "8" : "4");
        }).press("Cancel");
        EXPECT_EQ(mtDialog("", "Doubler", 2, list), MT_CANCEL_RESPONSE);
        // Eight in both rounds: Cancel does not restore the old value, and the stale "4" on
        // display is not written back over the variable.
        EXPECT_EQ(r.count, 8);
    }
}

TEST_F(DialogTest, ScaleLimitsAndChangesFromCallbacks) {
    double value = 5;
    MT_scale_options_s limits;
    // The first two numbers are the limits, 0 and 10: 7.5 is accepted below and 11 is refused.
    MT_init_scale_options_extended(&limits, 0, 10, 1, 1, 1, 0, true, true, "0", "10");
    MT_item_s list[1];
    mtVaAddItems(MT_SCALE_ITEM, &list[0], &value, "Level", &limits, 0);
    hx::user()
        .set("Level", "7.5")
        .inspect([] { EXPECT_EQ(hx::dialog::current().item("Level").value, "7.5"); })
        .press("OK");
    EXPECT_EQ(mtDialog("", "Scale", 1, list), MT_OK_RESPONSE);
    EXPECT_EQ(value, 7.5);

    // The same item is used for a second dialog. The variable still holds 7.5 from the first, and
    // the refused 11 must leave it so.
    hx::user().set("Level", "11");
    EXPECT_THROW(mtDialog("", "Scale", 1, list), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("outside the limits of item \"Level\""));
    EXPECT_EQ(value, 7.5);
}

// A spin field shows the limits and the last flag its options were given;
// an item's attachments keep their offsets as built.
TEST_F(DialogTest, SpinFlagsAndAttachmentOffsetsAreKeptAsGiven) {
    int first = 1, second = 2;
    MT_spin_options_s plain, flagged;
    // The two option sets differ in their limits and in the last argument, so a flag taken from
    // the wrong item would show up in the checks on Degree and Window.
    MT_init_spin_options_extended(&plain, 1, 24, 1, 0);
    MT_init_spin_options_extended(&flagged, 0, 99, 1, 1);
    MT_item_s list[2];
    mtVaAddItems(MT_INTEGER_ITEM, &list[0], &first, "Degree", MT_INTEGER_ITEM, &list[1], &second, "Window", 0);
    // The item holds a pointer to the options and not a copy, so they must outlive the call to
    // mtDialog.
    list[0].spin = &plain;
    list[1].spin = &flagged;
    // The three numbers of one attachment go into the row at the current count. The count is
    // raised in the last of the three writes; raising it sooner would spread them over two rows.
    list[1].attachments[list[1].attachment_count][0] = 2;
    list[1].attachments[list[1].attachment_count][1] = 0;
    list[1].attachments[list[1].attachment_count++][2] = 6;
    hx::user()
        .inspect([] {
            const auto dialog = hx::dialog::current();
            EXPECT_EQ(dialog.item("Degree").spin_flag, 0);
            EXPECT_EQ(dialog.item("Window").spin_flag, 1);
            EXPECT_TRUE(dialog.item("Degree").attachments.empty());
            EXPECT_EQ(dialog.item("Window").attachments, (std::vector<std::array<int, 3>>{{2, 0, 6}}));
        })
        .press("OK");
    EXPECT_EQ(mtDialog("", "Spins", 2, list), MT_OK_RESPONSE);
    EXPECT_EQ(flagged.maximum, 99);
}

// Changes from callbacks refuse a closed dialog, a bad item and limits that exclude the value.
TEST_F(DialogTest, ChangesWithBadArgumentsChangeNothing) {
    double value = 5;
    MT_scale_options_s limits;
    MT_init_scale_options_extended(&limits, 0, 10, 1, 1, 1, 0, true, true, nullptr, nullptr);
    MT_item_s list[1];
    mtVaAddItems(MT_SCALE_ITEM, &list[0], &value, "Level", &limits, 0);
    DLG_cb_data_s* seen = nullptr;
    // The scale item is copied from list and still refers to the same value and limits. The second
    // item starts zeroed and has its kind, data and callback filled in by hand.
    MT_item_s with_open[2] = {list[0], {}};
    with_open[1].kind = MT_OPEN_CB_ITEM;
    // Hands the callback the address of the local pointer, through which it passes the dialog back
    // to the test for the check after closing.
    with_open[1].client_data = &seen;
    with_open[1].callback = [](DLG_cb_data_s* dialog, void* p, QJUI_value_cb_s*) {
        *static_cast<DLG_cb_data_s**>(p) = dialog;
        // The arguments after the item are the value and then the two limits. Here 20 lies above
        // the upper limit 10, and in the next call the limits 5 and 2 are the wrong way round;
        // both return 1.
        EXPECT_EQ(mtChangeScaleValueAndLimits(dialog, 0, 20, 0, 10), 1);
        EXPECT_EQ(mtChangeScaleValueAndLimits(dialog, 0, 1, 5, 2), 1);
        // The dialog has two items, so position 7 does not exist.
        EXPECT_EQ(mtChangeItemLabel(dialog, 7, "x"), 1);
        // 15 is beyond the old limit of 10 but is accepted because the new limits, 0 to 20, arrive
        // in the same call. It is also the value the inspection and the bound variable show, so
        // the refused calls left no trace.
        EXPECT_EQ(mtChangeScaleValueAndLimits(dialog, 0, 15, 0, 20), 0);
        return 0;
    };
    hx::user().inspect([] {
        auto v = hx::dialog::current();
        EXPECT_EQ(v.item("Level").value, "15");
    }).press("OK");
    EXPECT_EQ(mtDialog("", "Scale", 2, with_open), MT_OK_RESPONSE);
    EXPECT_EQ(value, 15);
    EXPECT_EQ(mtChangeItemSensitivity(seen, 0, false), 1);  // the dialog has closed
}

TEST_F(DialogTest, HostErrorFromACallbackLeavesTheDialogClosed) {
    // Gives Done a callback, so pressing it no longer ends the dialog with its position. The
    // lambda states its return type because a body that only throws would be deduced as void and
    // could not convert to the callback type.
    mtVaAddExtendedAttributes(-2, 1, &items[DONE], 5, MT_REASON_ACTIVATE,
                              static_cast<MT_callback_t>([](DLG_cb_data_s*, void*, QJUI_value_cb_s*) -> int {
                                  throw Norvik::Error::Exception(640020, "failed");
                              }),
                              nullptr, 0, 0, 0);
    hx::user().press("Done");
    // The exception must come out of run() with its own type and not be turned into a result or a
    // script error.
    EXPECT_THROW(run(), Norvik::Error::Exception);
    EXPECT_EQ(hx::dialog::open_count(), 0u);
    EXPECT_TRUE(journal().contains_fields("dialog.close", {"Small", "error"}));
}

TEST_F(DialogTest, UnknownKindOrAttributeCodeIsAHostError) {
    MT_item_s item;
    EXPECT_THROW(mtVaAddItems(99, &item, 0), Norvik::Error::Exception);
    // The call above threw, so the item is initialized here before the attribute code is tried on
    // it.
    MT_initialize_item(&item);
    EXPECT_THROW(mtVaAddExtendedAttributes(-2, 1, &item, 77, 0, 0), Norvik::Error::Exception);
}

}  // namespace

namespace {

struct ListData {
    int chosen = -1;
    int reasons21 = 0;
    // note_list stores the selected rows here, while requery_after_change stores the rows of its
    // second query.
    std::vector<std::string> queried;
    std::vector<std::string> rows;  // every row the query answered
};

// Fills a list by passing its rows to the loader one at a time, in the order they are to appear.
// The descriptor is handed on unchanged to tell the loader which list it is filling.
int load_fonts(void* descriptor, MT_list_loader_t loader, void*) {
    for (const char* font : {"blockfont", "cadds"}) loader(descriptor, font);
    return 0;
}

// Attached for both the selection and the default action. Each call overwrites queried and rows,
// so after the dialog they hold what the last call saw, while reasons21 adds up over the calls.
int note_list(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* v) {
    auto* d = static_cast<ListData*>(data);
    if (v->reason == MT_REASON_LIST_SELECTION) ++d->reasons21;
    MT_list_query_s query;
    EXPECT_EQ(mtQueryList(dialog, v->item_index, &query), 0);
    d->queried.clear();
    // The selection is a list of positions into entries and not of texts: positions 0 and 2 give
    // "aero" and "cadds".
    for (int i = 0; i < query.selected_count; ++i) d->queried.push_back(query.entries[query.selected[i]]);
    // The rows are copied into strings because the query's own arrays are released a few lines
    // below.
    d->rows.assign(query.entries, query.entries + query.count);
    // The entries have a null pointer after the last row, so they can be walked with or without
    // the count.
    EXPECT_EQ(query.entries[query.count], nullptr);
    mtFreeListQuery(&query);  // the fixture's leak check holds the query to this
    return 0;
}

TEST_F(DialogTest, ListsLoadInsertAndReportTheirSelection) {
    ListData d;
    MT_item_s list[2];
    mtVaAddItems(MT_MULTI_LIST_ITEM, &list[0], &d.chosen, "Fonts", MT_OPEN_CB_ITEM, &list[1],
                 static_cast<MT_callback_t>([](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
                     const char* more[] = {"aero"};
                     // Inserts one row at position 0. The inspection finds it ahead of "blockfont"
                     // and "cadds", so the list's load procedure has already run when the open
                     // callback is called.
                     return mtInsertListItems(dialog, 0, 0, 1, more);
                 }),
                 static_cast<void*>(nullptr), 0);
    ASSERT_EQ(MT_add_list_procs(&list[0], load_fonts, nullptr), 0);
    // Two triples before the closing zeros attach the same callback for two reasons, which lets it
    // count default actions apart from selections.
    mtVaAddExtendedAttributes(-2, 1, &list[0], 5, MT_REASON_VALUE_CHANGED, note_list, &d, MT_REASON_LIST_SELECTION,
                              note_list, &d, 0, 0, 0);
    int chosen_reasons21 = -1;
    // The double click selects "blockfont" and then runs the default action. The later choice
    // replaces that selection, and the count is captured right after it, before OK can have any
    // effect.
    hx::user()
        .inspect([] { EXPECT_THAT(hx::dialog::current().item("Fonts").entries, ElementsAre("aero", "blockfont", "cadds")); })
        .double_click("Fonts", "blockfont")
        .choose("Fonts", {"cadds", "aero"})
        .inspect([&] { chosen_reasons21 = d.reasons21; })
        .press("OK");
    ASSERT_EQ(mtDialog("", "Fonts", 2, list), MT_OK_RESPONSE);
    // Positions are reported in row order, whatever order the script named them in: "cadds" was
    // named first, but "aero" sits at 0.
    EXPECT_EQ(d.chosen, 0);  // the first chosen position
    // Only the double-click's second click is the list's default action.
    EXPECT_EQ(chosen_reasons21, 1);
    EXPECT_EQ(d.reasons21, 1);
    EXPECT_THAT(d.queried, ElementsAre("aero", "cadds"));
    EXPECT_THAT(d.rows, ElementsAre("aero", "blockfont", "cadds"));
    EXPECT_THAT(hx::dialog::last_closed().item("Fonts").selected, ElementsAre(0, 2));
}

// A query keeps the rows it was given while the list changes; the next
// query reads the rows as they are now.
int requery_after_change(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* v) {
    auto* d = static_cast<ListData*>(data);
    MT_list_query_s before, after;
    EXPECT_EQ(mtQueryList(dialog, v->item_index, &before), 0);
    const char* replacement[] = {"helvetica"};
    // The list is emptied and refilled while the first query is still held, so a query that merely
    // pointed at the live rows would now read the wrong ones.
    mtDeleteAllListItems(dialog, v->item_index);
    mtInsertListItems(dialog, v->item_index, 0, 1, replacement);
    EXPECT_EQ(mtQueryList(dialog, v->item_index, &after), 0);
    // The old rows are read after the change on purpose; reading them earlier would prove nothing
    // about the query keeping them.
    d->rows.assign(before.entries, before.entries + before.count);
    d->queried.assign(after.entries, after.entries + after.count);
    // Each query holds rows of its own and has to be freed separately.
    mtFreeListQuery(&before);
    mtFreeListQuery(&after);
    return 0;
}

TEST_F(DialogTest, QueryKeepsItsRowsWhileTheListChanges) {
    ListData d;
    MT_item_s list[1];
    mtVaAddItems(MT_MULTI_LIST_ITEM, &list[0], &d.chosen, "Fonts", 0);
    ASSERT_EQ(MT_add_list_procs(&list[0], load_fonts, nullptr), 0);
    mtVaAddExtendedAttributes(-2, 1, &list[0], 5, MT_REASON_VALUE_CHANGED, requery_after_change, &d, 0, 0, 0);
    hx::user().choose("Fonts", {"cadds"}).press("OK");
    ASSERT_EQ(mtDialog("", "Fonts", 1, list), MT_OK_RESPONSE);
    EXPECT_THAT(d.rows, ElementsAre("blockfont", "cadds"));
    EXPECT_THAT(d.queried, ElementsAre("helvetica"));
}

// Sensitivity asked again through MT_control_menu; values read and written from callbacks.
TEST_F(DialogTest, CallbacksAskSensitivityAndItemValues) {
    struct Rec {
        int count = 2;
        double length = 0;
    } r;
    MT_item_s list[3];
    mtVaAddItems(MT_INTEGER_ITEM, &list[0], &r.count, "Count", MT_REAL_ITEM, &list[1], &r.length, "Length",
                 MT_SENSITIVITY_CB_ITEM, &list[2],
                 static_cast<MT_callback_t>([](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* v) {
                     // Called once for each item whose sensitivity is asked, with its position.
                     // Items other than Length are answered with 1, so they stay sensitive.
                     if (v->item_index != 1) return 1;
                     QJUI_value_cb_s count{};
                     // Reads the count from the dialog by position, so the callback needs no data
                     // pointer. At opening the count is 2 and Length is insensitive; after 4 is
                     // typed it exceeds 3 and Length becomes sensitive.
                     mtAskItemValue(dialog, 0, &count);
                     return count.integer > 3 ? 1 : 0;  // Length only for more than three
                 }),
                 static_cast<void*>(nullptr), 0);
    mtVaAddExtendedAttributes(-2, 1, &list[0], 5, MT_REASON_ACTIVATE,
                              static_cast<MT_callback_t>([](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* v) {
                                  QJUI_value_cb_s length{};
                                  // The integer passed to the callback is the number just typed,
                                  // so 4 gives a length of 2, shown as "2".
                                  length.real = v->integer * 0.5;
                                  // Length is still insensitive at this point: insensitivity keeps
                                  // the user out but does not stop a callback from setting the
                                  // value.
                                  mtSetItemValue(dialog, 1, &length);
                                  // Has the sensitivity entry asked again. Without it Length would
                                  // keep the answer given when the dialog opened.
                                  return MT_control_menu(dialog);
                              }),
                              nullptr, 0, 0, 0);
    hx::user()
        .inspect([] { EXPECT_FALSE(hx::dialog::current().item("Length").sensitive); })
        .set("Count", "4")
        .inspect([] {
            EXPECT_TRUE(hx::dialog::current().item("Length").sensitive);
            EXPECT_EQ(hx::dialog::current().item("Length").value, "2");
        })
        .press("OK");
    ASSERT_EQ(mtDialog("", "Sens", 3, list), MT_OK_RESPONSE);
    EXPECT_EQ(r.length, 2.0);
}

// A callback gives one entry of a choice another picture and sets the
// sensitivity of the Apply menu's entries; the dialog shows both, and a
// picture for an entry the choice lacks is refused.
TEST_F(DialogTest, CallbacksChangeEntryPicturesAndApplyMenuEntries) {
    int count = 1, method = 0;
    // Hides the array of the same name at the top of the file. Its two entries are what make
    // position 1 valid and position 2 refused in the callback.
    static const char* const methods[] = {"Face", "Body"};
    MT_item_s list[2];
    mtVaAddItems(MT_INTEGER_ITEM, &list[0], &count, "Count", MT_OPTION_MENU_ITEM, &list[1], &method, "Type", 2, methods,
                 0);
    mtVaAddExtendedAttributes(-2, 1, &list[0], 5, MT_REASON_ACTIVATE,
                              static_cast<MT_callback_t>([](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
                                  EXPECT_EQ(MT_change_pixmap_within_item(dialog, 1, 1, "body.bmp"), 0);
                                  EXPECT_EQ(MT_change_pixmap_within_item(dialog, 1, 2, "none.bmp"), 1);
                                  const logical sensitive[] = {1, 0};
                                  EXPECT_EQ(UI_APPLY_set_sens_entries(dialog, 2, sensitive), 0);
                                  int entries = 0;
                                  // The call allocates the array and leaves it to the caller, who
                                  // releases it with SM_free.
                                  logical* asked = nullptr;
                                  EXPECT_EQ(UI_APPLY_ask_sens_entries(dialog, &entries, &asked), 0);
                                  EXPECT_EQ(entries, 2);
                                  // The second entry is read only if there are two, so a wrong
                                  // count fails the check above without reading past the array.
                                  if (entries == 2) { EXPECT_FALSE(asked[1]); }
                                  SM_free(asked);
                                  return 0;
                              }),
                              nullptr, 0, 0, 0);
    hx::user()
        .set("Count", "2")
        .inspect([] {
            const auto view = hx::dialog::current();
            // An entry that was given no picture reads as an empty string.
            EXPECT_THAT(view.item("Type").entry_pixmaps, ElementsAre("", "body.bmp"));
            EXPECT_THAT(view.apply_entries_sensitive, ElementsAre(true, false));
        })
        .press("OK");
    ASSERT_EQ(mtDialog("", "Pictures", 2, list), MT_OK_RESPONSE);
}

}  // namespace

namespace {

// The menubar's Undo while a dialog waits: the newest mark is taken back and
// deleted, and the dialog's notification items hear event 24 / 2060 / 0.
class DialogUndoButtonTest : public HostTest {};

TEST_F(DialogUndoButtonTest, UndoTakesTheNewestMarkBackAndNotifiesTheDialog) {
    struct Heard {
        // The fields start at -1, a value the expected event does not carry, so an untouched
        // record shows that the callback was not called.
        int event = -1, code = -1;
        double value = -1;
    };
    const std::vector<std::string> cases = {"unlocked", "locked", "no mark"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c);
        SetUp();
        Heard heard;
        // In the first two cases two marks stand when Undo is pressed. In the last one the first
        // mark is deleted again, so there is nothing to undo.
        const int first = UNDO_QJ_set_mark(UNDO_QJ_invisible, "First");
        if (c != "no mark") UNDO_QJ_set_mark(UNDO_QJ_invisible, "Second");
        if (c == "no mark") UNDO_QJ_delete_to_mark(first, nullptr);
        if (c == "locked") lock_undo_button();
        MT_item_s items[2];
        mtVaAddItems(MT_BUTTON_ITEM, &items[0], "Done", static_cast<const char*>(nullptr), MT_ROLE32_CB_ITEM,
                     &items[1],
                     static_cast<MT_callback_t>([](DLG_cb_data_s*, void* data, QJUI_value_cb_s* v) {
                         auto& h = *static_cast<Heard*>(data);
                         // Each event overwrites the one before, so the record ends with the last
                         // one heard, the 2060 that follows the undo.
                         h.event = v->reason, h.code = v->integer, h.value = v->real;
                         return 1;
                     }),
                     static_cast<void*>(&heard), 0);
        hx::user().undo().press("Done");
        if (c == "unlocked") {
            // The result is 0 because Done is the item at position 0 and has no callback.
            EXPECT_EQ(mtDialog("", "Undo", 2, items), 0);
            EXPECT_EQ(heard.event, 24);
            EXPECT_EQ(heard.code, 2060);
            EXPECT_EQ(heard.value, 0);
            const auto marks = hx::undo::marks();
            // "Second" was taken back and deleted with the undo, and "First" is left standing.
            ASSERT_EQ(marks.size(), 1u);
            EXPECT_EQ(marks[0].name, "First");
        } else {
            EXPECT_THROW(mtDialog("", "Undo", 2, items), hx::ScriptRefused);
            EXPECT_THAT(hx::user().take_failure(), HasSubstr(c == "locked" ? "locked" : "nothing to undo"));
            EXPECT_EQ(heard.event, -1);
        }
        // In the refused cases the press of Done is still queued, and it would be the first action
        // of the next case.
        hx::user().clear();
        // The lock and the marks outlast the dialog. Left in place they would refuse the next undo
        // or upset the count of marks.
        if (c == "locked") unlock_undo_button();
        for (const auto& m : hx::undo::marks()) UNDO_QJ_delete_mark(m.id, nullptr);
    }
}

}  // namespace

namespace {

// The host's Undo command reaches the dialog twice: the command notification
// (2059) before the host undoes, the undo event (2060) after. A dialog that
// locks the button while it hears of the command takes the step back itself,
// and the host's undo stays out.
class DialogUndoCommandTest : public HostTest {};

TEST_F(DialogUndoCommandTest, TheDialogHearsOfTheUndoCommandBeforeTheHostUndoes) {
    struct Heard {
        bool lock_on_command = false;
        std::vector<std::string> codes;  // code and the marks live when it came
    };
    for (bool lock_on_command : {false, true}) {
        SCOPED_TRACE(lock_on_command ? "the dialog takes the step back" : "the host undoes");
        SetUp();
        // The flag reaches the callback in the same record that collects the codes.
        Heard heard{lock_on_command, {}};
        UNDO_QJ_set_mark(UNDO_QJ_invisible, "First");
        UNDO_QJ_set_mark(UNDO_QJ_invisible, "Second");
        MT_item_s items[2];
        mtVaAddItems(MT_BUTTON_ITEM, &items[0], "Done", static_cast<const char*>(nullptr), MT_ROLE32_CB_ITEM,
                     &items[1],
                     static_cast<MT_callback_t>([](DLG_cb_data_s*, void* data, QJUI_value_cb_s* v) {
                         auto& h = *static_cast<Heard*>(data);
                         // Noting the number of marks with each code shows on which side of the
                         // undo the event came: two marks at 2059, one at 2060.
                         h.codes.push_back(std::to_string(v->integer) + " with " +
                                           std::to_string(hx::undo::marks().size()) + " marks");
                         // Locking during the notification makes the host skip its undo quietly,
                         // and the dialog goes on to Done. A button locked before the command is
                         // refused as a script error instead, as the test above shows.
                         if (h.lock_on_command && v->integer == hx::dialog::kCommandNotification) lock_undo_button();
                         return 1;
                     }),
                     static_cast<void*>(&heard), 0);
        hx::user().undo().press("Done");
        EXPECT_EQ(mtDialog("", "Undo", 2, items), 0);
        if (lock_on_command) {
            EXPECT_THAT(heard.codes, ElementsAre("2059 with 2 marks"));
            // This callback locks the button but takes no mark back itself, so both marks remain
            // and no 2060 follows.
            EXPECT_EQ(hx::undo::marks().size(), 2u);
            // The callback's lock is still in force after the dialog and has to be released before
            // another test presses Undo.
            unlock_undo_button();
        } else {
            EXPECT_THAT(heard.codes, ElementsAre("2059 with 2 marks", "2060 with 1 marks"));
        }
        for (const auto& m : hx::undo::marks()) UNDO_QJ_delete_mark(m.id, nullptr);
    }
}

}  // namespace
