// Selection items with filter procedures and pick callbacks, selection
// lists, steps items, and the balance of selection scopes and help contexts.
#include <gmock/gmock.h>

#include <algorithm>

#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_step_selection.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/sel.h"
#include "hxuihelp/help.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A command that collects even-numbered objects; OK is sensitive only while
// something is selected.
struct Collector {
    // Its address is what SEL_set_defaults and the selection item receive, so the filter, the pick
    // callback, the dialog and the later queries all work on this one object.
    QJUI_selection_s selection;
    // One entry per pick callback, in call order: "+42" for a select, "-42" for a deselect.
    std::vector<std::string> picks;
};

// Nonzero accepts the object and 0 refuses it: 42 % 2 is 0, giving 1, while 41 % 2 is 1, giving 0.
int even_only(tag_t object, QJUI_selection_s*, void*) { return object % 2 == 0; }
int note_pick(QJUI_selection_s* selection, tag_t object, logical selected, void* data) {
    (void)selection;
    // The cast holds only because SetUp registers this callback with the address of a Collector as
    // its data.
    static_cast<Collector*>(data)->picks.push_back((selected ? "+" : "-") + std::to_string(object));
    return 0;
}
// Serves both as the open callback and as the selection-changed callback, so OK gets its state
// before the first pick as well as after each change. It reads the held objects afresh instead of
// counting picks.
int ok_follows_selection(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* c = static_cast<Collector*>(data);
    return mtChangeNavButtonSensitivity(dialog, 0, !hx::selection::held(&c->selection).empty());
}

class SelectionTest : public HostTest {
protected:
    Collector c;
    MT_item_s items[2];

    void SetUp() override {
        HostTest::SetUp();
        SEL_set_defaults(&c.selection, 32, 0, even_only, note_pick, &c);
        // The open callback is what makes OK insensitive at the start, when no selection change
        // has happened yet. The closing 0 ends the argument list.
        mtVaAddItems(MT_SELECTION_ITEM, &items[0], &c.selection, "Bodies", MT_OPEN_CB_ITEM, &items[1],
                     ok_follows_selection, &c, 0);
        mtVaAddExtendedAttributes(-2, 1, &items[0], 5, MT_REASON_SELECTION_CHANGED, ok_follows_selection, &c, 0, 0, 0);
    }
};

TEST_F(SelectionTest, OkIsInsensitiveWhileNothingIsSelected) {
    // These calls only queue the script; its actions and the inspect lambdas run inside mtDialog
    // below, in this order.
    hx::user()
        .inspect([] { EXPECT_FALSE(hx::dialog::current().ok_sensitive); })
        .select({41})  // refused by the filter procedure
        .inspect([] { EXPECT_FALSE(hx::dialog::current().ok_sensitive); })
        .select({42, 44})
        .inspect([] {
            EXPECT_TRUE(hx::dialog::current().ok_sensitive);
            EXPECT_THAT(hx::dialog::current().item("Bodies").objects, ElementsAre(42, 44));
        })
        .deselect({42})
        .press("OK");
    ASSERT_EQ(mtDialog("", "Collect", 2, items), MT_OK_RESPONSE);
    // 41 leaves no entry because the filter refuses it before the pick callback is reached; the
    // deselect of 42 is reported like a pick, with a minus.
    EXPECT_THAT(c.picks, ElementsAre("+42", "+44", "-42"));
    EXPECT_TRUE(journal().contains_fields("select.refused", {"41"}));

    SEL_list_p list = SEL_ask_list(&c.selection);
    ASSERT_NE(list, nullptr);
    // The walk starts at 0 and keeps its position here between calls; NULL_TAG marks the end of
    // the list.
    int cursor = 0;
    std::vector<tag_t> walked;
    for (tag_t t; (t = SEL_find_next_in_list(list, &cursor)) != NULL_TAG;) walked.push_back(t);
    EXPECT_THAT(walked, ElementsAre(44));
    EXPECT_EQ(SEL_find_in_list(list, 44), 0);
    EXPECT_EQ(SEL_remove_object_from_list(list, 44), 0);
    // The first call took 44 out, so the same removal now finds nothing and answers 1.
    EXPECT_EQ(SEL_remove_object_from_list(list, 44), 1);
    SEL_free_list(list);  // the fixture's leak check holds the list to this
}

// 42 and 200 are both even and so pass even_only; 200 can be dropped only by the item's own
// filter, which accepts tags below 100.
TEST_F(SelectionTest, ReasonObjectFilterOfTheItemIsAskedToo) {
    mtVaAddExtendedAttributes(-2, 1, &items[0], 5, MT_REASON_OBJECT_FILTER,
                              static_cast<MT_callback_t>([](DLG_cb_data_s*, void*, QJUI_value_cb_s* v) {
                                  return v->object < 100 ? 1 : 0;
                              }),
                              nullptr, 0, 0, 0);
    hx::user().select({42, 200}).press("OK");
    ASSERT_EQ(mtDialog("", "Collect", 2, items), MT_OK_RESPONSE);
    EXPECT_THAT(hx::selection::held(&c.selection), ElementsAre(42));
}

// Runs its own one-item dialog instead of the fixture's items. The tag 2 is even, so the refusal
// comes from the missing selection item and not from the filter.
TEST_F(SelectionTest, SelectionInADialogWithoutSelectionItemIsRefused) {
    MT_item_s only[1];
    int n = 0;
    mtVaAddItems(MT_INTEGER_ITEM, &only[0], &n, "N", 0);
    hx::user().select({2});
    EXPECT_THROW(mtDialog("", "Plain", 1, only), hx::ScriptRefused);
    EXPECT_THAT(hx::user().take_failure(), HasSubstr("has no selection item"));
}

// Setting "Steps" to "1" between the two selects makes the second step active, so 10 lands in step
// 0 and 20 in step 1. The close callback reads both arrays back through the dialog.
TEST_F(SelectionTest, StepsCollectPerActiveStep) {
    MT_step_s steps[2] = {{"Faces", "Select faces", "Face", 0, 0, 0, {}}, {"Edges", "Select edges", "Edge", 0, 0, 0, {}}};
    int active = 0;
    MT_item_s list[2];
    mtVaAddItems(MT_STEPS_ITEM, &list[0], "Steps", "x.zbm", steps, 2, static_cast<void*>(nullptr), &active,
                 MT_CLOSE_CB_ITEM, &list[1],
                 static_cast<MT_callback_t>([](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
                     for (int step : {0, 1}) {
                         tag_t* objects = nullptr;
                         int count = 0;
                         EXPECT_EQ(MT_steps_ask_selected_array(dialog, step, &objects, &count), 0);
                         EXPECT_EQ(count, 1);
                         // Guards the index: the expectation above does not stop the callback when
                         // the count is wrong.
                         if (count == 1) {
                             EXPECT_EQ(objects[0], step == 0 ? 10u : 20u);
                         }
                         // Each query hands back an array that the caller must release, once per
                         // step.
                         SM_free(objects);
                     }
                     return 0;
                 }),
                 static_cast<void*>(nullptr), 0);
    hx::user().select({10}).set("Steps", "1").select({20}).press("OK");
    ASSERT_EQ(mtDialog("", "Steps", 2, list), MT_OK_RESPONSE);
    // The dialog writes the step change back through the pointer given to the steps item.
    EXPECT_EQ(active, 1);
}

// An edit starts with the feature's face preloaded into its step: the
// added objects come after those the step holds, once each.
TEST_F(SelectionTest, ObjectsAddedToAStepFollowItsSelection) {
    MT_step_s steps[1] = {{"Faces", "Select faces", "Face", 0, 0, 0, {}}};
    int active = 0;
    // Static because the close callback is converted to a plain function pointer, so its lambda
    // cannot capture a local.
    static std::vector<tag_t> held;
    // A static keeps its contents if the test is repeated in the same process.
    held.clear();
    MT_item_s list[2];
    mtVaAddItems(MT_STEPS_ITEM, &list[0], "Steps", "x.zbm", steps, 1, static_cast<void*>(nullptr), &active,
                 MT_CLOSE_CB_ITEM, &list[1],
                 static_cast<MT_callback_t>([](DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
                     // 10 is already held from the pick, so only 11 and 12 are appended, giving
                     // 10, 11, 12.
                     const tag_t added[3] = {11, 10, 12};
                     EXPECT_EQ(MT_steps_add_to_selected(dialog, 0, 3, added), 0);
                     // A null array with a count of 1, and below it step 4 of a one-step list, are
                     // both answered with 1 and leave the selection as it was.
                     EXPECT_EQ(MT_steps_add_to_selected(dialog, 0, 1, nullptr), 1);
                     EXPECT_EQ(MT_steps_add_to_selected(dialog, 4, 3, added), 1);
                     tag_t* objects = nullptr;
                     int count = 0;
                     EXPECT_EQ(MT_steps_ask_selected_array(dialog, 0, &objects, &count), 0);
                     // Copied out before the array is freed, so the test can compare it after the
                     // dialog has closed.
                     held.assign(objects, objects + count);
                     SM_free(objects);
                     return 0;
                 }),
                 static_cast<void*>(nullptr), 0);
    hx::user().select({10}).press("OK");
    ASSERT_EQ(mtDialog("", "Steps", 2, list), MT_OK_RESPONSE);
    EXPECT_THAT(held, ElementsAre(10, 11, 12));
}

using BalanceTest = HostTest;

TEST_F(BalanceTest, UnbalancedHelpContextOrSelectionScopeIsCaught) {
    ASSERT_EQ(hx::check_balance(), std::vector<std::string>{});
    HELP_push_context("DSN_scale_feature");
    EXPECT_THAT(hx::check_balance(), ElementsAre(HasSubstr("help context \"DSN_scale_feature\" still pushed")));
    EXPECT_EQ(HELP_pop_context(), 0);
    EXPECT_EQ(HELP_pop_context(), 1);  // nothing left to pop: refused, not a crash
    EXPECT_EQ(hx::check_balance(), std::vector<std::string>{});

    EXPECT_EQ(SEL_push_default_scope(SEL_scope_across_parts), 0);
    EXPECT_EQ(SEL_ask_default_scope(), SEL_scope_across_parts);
    // One push gives depth 2 because the stack starts with a base entry. That entry cannot be
    // popped, which is why the second pop below answers 1.
    EXPECT_THAT(hx::check_balance(), ElementsAre(HasSubstr("selection scope: default scope stack has depth 2")));
    EXPECT_EQ(SEL_pop_default_scope(), 0);
    EXPECT_EQ(SEL_pop_default_scope(), 1);
    // 7 is refused as a scope and the default stays at the work part, so there is nothing to pop
    // afterwards.
    EXPECT_EQ(SEL_push_default_scope(7), 1);
    EXPECT_EQ(SEL_ask_default_scope(), SEL_scope_work_part);
    EXPECT_EQ(hx::check_balance(), std::vector<std::string>{});
    EXPECT_TRUE(journal().contains_fields("help.pop", {"DSN_scale_feature"}));
}

// The press is queued but no dialog runs to take it, so the balance check names it; clearing the
// script restores the balance.
TEST_F(BalanceTest, UnusedOrFailedScriptIsCaught) {
    hx::user().press("OK");
    EXPECT_THAT(hx::check_balance(), ElementsAre(HasSubstr("action never taken: press \"OK\"")));
    hx::user().clear();
    EXPECT_EQ(hx::check_balance(), std::vector<std::string>{});
}

}  // namespace
