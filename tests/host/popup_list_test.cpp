// Popup lists of handle menus: a command builds a list for the object under
// the cursor, with checkable and plain entries, separators and a cascade;
// the scripted user chooses an entry by its path; the host calls the
// entry's callback and frees the list when the menu closes.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::HasSubstr;

struct Chosen {
    int id;
    tag_t handle;
    void* data;
};

struct Command {
    QJUI_selection_s selection{};
    std::vector<Chosen> chosen;
    std::vector<int> choice_ids;  // entries without callback, through the context's choice callback
    tag_t event_object = NULL_TAG;
    bool offer_menu = true;
    int linear_data = 0, reset_data = 0;
};

Command* current = nullptr;

// An entry's callback: counts in the word it was given and notes the call.
void record_choice(int id, tag_t handle, void* data) {
    if (data != nullptr) ++*static_cast<int*>(data);
    current->chosen.push_back({id, handle, data});
}

DYN_POP_item_s item(int kind, int id, const char* label, int value, DYN_POP_item_cb_t callback, void* data) {
    DYN_POP_item_s it;
    DYN_POP_init_item(&it);
    it.kind = kind, it.id = id, it.label = label, it.value = value, it.presentation = 2;
    it.callback = callback, it.client_data = data;
    return it;
}

// "Single Wall" (checked), a separator, the cascade "Transitions" holding
// "Constant" (unavailable), "Linear" and "Blend" (checked), then "Reset"
// (an action without its own callback), and "Disabled" (unavailable).
void build_menu(QJUI_selection_s*, GIT_popup_event_s* event, void* client, DYN_POP_manager_list_s** list) {
    auto* c = static_cast<Command*>(client);
    c->event_object = event->object;
    if (!c->offer_menu) return;
    DYN_POP_init_list(list);
    const DYN_POP_item_s top[] = {
        item(DYN_POP_CHOICE_ITEM, 1, "Single Wall", DYN_POP_STATE_CHECKED, record_choice, &c->reset_data),
        item(DYN_POP_SEPARATOR_ITEM, 0, nullptr, DYN_POP_STATE_UNCHECKED, nullptr, nullptr),
        item(DYN_POP_CASCADE_ITEM, 2, "Transitions", DYN_POP_STATE_UNCHECKED, nullptr, nullptr),
        item(DYN_POP_ACTION_ITEM, 3, "Reset", DYN_POP_STATE_UNCHECKED, nullptr, nullptr),
    };
    for (const auto& it : top) DYN_POP_add_item(*list, &it, -1);
    const DYN_POP_item_s nested[] = {
        item(DYN_POP_CHOICE_ITEM, 20, "Linear", DYN_POP_STATE_UNCHECKED, record_choice, &c->linear_data),
        item(DYN_POP_CHOICE_ITEM, 21, "Blend", DYN_POP_STATE_CHECKED, record_choice, &c->linear_data),
    };
    for (const auto& it : nested) DYN_POP_add_cascade_subitem(*list, 2, &it, -1);
    // Inserted before "Linear": positions count among the cascade's own entries.
    const DYN_POP_item_s constant = item(DYN_POP_CHOICE_ITEM, 19, "Constant",
                                         DYN_POP_STATE_UNCHECKED + DYN_POP_STATE_UNAVAILABLE, record_choice, nullptr);
    DYN_POP_add_cascade_subitem(*list, 2, &constant, 0);
    const DYN_POP_item_s disabled = item(DYN_POP_ACTION_ITEM, 4, "Disabled", DYN_POP_STATE_UNAVAILABLE, nullptr, nullptr);
    DYN_POP_add_item(*list, &disabled, -1);
}

int choice_cb(QJUI_selection_s*, tag_t, int id, void* client) {
    static_cast<Command*>(client)->choice_ids.push_back(id);
    return 0;
}

int open_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* c = static_cast<Command*>(client);
    GIT_init_context(&c->selection, c);
    GIT_register_popup_callback(&c->selection, build_menu, choice_cb, c);
    return 1;
}

int run(Command& c) {
    current = &c;
    MT_item_s items[1];
    MT_initialize_item(&items[0]);
    mtVaAddItems(MT_OPEN_CB_ITEM, &items[0], open_cb, static_cast<void*>(&c), 0);
    hx::user().press("OK");
    return mtDialog("Choose from the handle's menu", "Handle Menu", 1, items);
}

class PopupListTest : public HostTest {};

TEST_F(PopupListTest, ListsAsBuiltWithPathsAndStates) {
    Command c;
    hx::popup_entry(77, "Reset");
    ASSERT_EQ(run(c), MT_OK_RESPONSE);
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& e : hx::gesture::last_popup()) shown.emplace_back(e.path, e.state);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"Single Wall", "checked"},
                         {"Transitions", "unchecked"},
                         {"Transitions/Constant", "unavailable"},
                         {"Transitions/Linear", "unchecked"},
                         {"Transitions/Blend", "checked"},
                         {"Reset", "unchecked"},
                         {"Disabled", "unavailable"},
                     }));
    EXPECT_EQ(c.event_object, 77u) << "the popup event starts with the object under the cursor";
}

TEST_F(PopupListTest, ANestedEntryCallsItsCallbackWithItsClientData) {
    Command c;
    hx::popup_entry(77, "Transitions/Linear");
    hx::popup_entry(77, "Reset");  // no callback of its own: the context's choice callback
    ASSERT_EQ(run(c), MT_OK_RESPONSE);
    ASSERT_EQ(c.chosen.size(), 1u);
    EXPECT_EQ(c.chosen[0].id, 20);
    EXPECT_EQ(c.chosen[0].handle, 77u);
    EXPECT_EQ(c.chosen[0].data, &c.linear_data);
    EXPECT_EQ(c.linear_data, 1);
    EXPECT_EQ(c.choice_ids, std::vector<int>{3});
    EXPECT_TRUE(hx::journal().has_subsequence({"popup", "popup"}));
}

// Entries the user cannot choose refuse the script naming the entry; no
// callback runs and the list is still freed (the fixture checks the balance).
TEST_F(PopupListTest, RefusesWhatCannotBeChosen) {
    struct Refusal {
        const char* path;
        bool menu;
        const char* why;
    };
    const Refusal refusals[] = {
        {"Transitions/Constant", true, "popup entry \"Transitions/Constant\" is unavailable"},
        {"Disabled", true, "popup entry \"Disabled\" is unavailable"},
        {"-", true, "a popup separator cannot be chosen"},
        {"Transitions", true, "popup entry \"Transitions\" is a cascade"},
        {"Linear", true, "the popup menu has no entry \"Linear\""},
        {"Transitions/Missing", true, "the popup menu has no entry \"Transitions/Missing\""},
        {"Reset", false, "the handle shows no popup menu"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.path);
        Command c;
        c.offer_menu = r.menu;
        hx::popup_entry(77, r.path);
        EXPECT_THROW(run(c), hx::ScriptRefused);
        EXPECT_THAT(hx::user().take_failure(), HasSubstr(r.why));
        EXPECT_TRUE(c.chosen.empty());
        EXPECT_TRUE(c.choice_ids.empty());
        hx::user().clear();
    }
}

// Building a list: positions beyond the end, sub-entries under an entry that
// is no cascade and entries without label are refused and change nothing.
TEST_F(PopupListTest, BuildingRefusesBadPositionsAndParents) {
    DYN_POP_manager_list_s* list = nullptr;
    ASSERT_EQ(DYN_POP_init_list(&list), 0);
    const DYN_POP_item_s plain = item(DYN_POP_ACTION_ITEM, 1, "Plain", DYN_POP_STATE_UNCHECKED, nullptr, nullptr);
    const DYN_POP_item_s cascade = item(DYN_POP_CASCADE_ITEM, 2, "More", DYN_POP_STATE_UNCHECKED, nullptr, nullptr);
    DYN_POP_item_s unlabelled = plain;
    unlabelled.label = nullptr;
    EXPECT_EQ(DYN_POP_add_cascade_subitem(list, -1, &plain, -1), 1) << "an empty list has no cascade";
    EXPECT_EQ(DYN_POP_add_item(list, &plain, 1), 1) << "position beyond the end";
    EXPECT_EQ(DYN_POP_add_item(list, &unlabelled, -1), 1);
    EXPECT_EQ(DYN_POP_add_item(list, &plain, -1), 0);
    EXPECT_EQ(DYN_POP_add_cascade_subitem(list, 0, &plain, -1), 1) << "\"Plain\" is no cascade";
    EXPECT_EQ(DYN_POP_add_item(list, &cascade, 0), 0);
    EXPECT_EQ(DYN_POP_add_cascade_subitem(list, 0, &plain, -1), 0);
    EXPECT_EQ(DYN_POP_add_cascade_subitem(list, 0, &plain, 5), 1);
    std::vector<std::string> paths;
    for (const auto& e : hx::popup_list::entries(list)) paths.push_back(e.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"More", "More/Plain", "Plain"}));
    hx::popup_list::free_list(list);
}

}  // namespace
