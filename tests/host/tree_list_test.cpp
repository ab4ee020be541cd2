// Tree lists: the control keeps what its rows show, refuses rows it cannot
// place, and hands the user's clicks to the row's node (a control) or to
// the client's callbacks (an easy application), each with the row's key.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/easytl.h"
#include "hxdialog/qjtl.h"
#include "hxdialog/tl.h"
#include "support/host_fixture.h"

namespace tltest {

// Stays 0 until register_node_class passes its address to the registrant. node() creates rows from
// it, so registration has to come first.
Norvik::OM::ClassId RecordingNodeClassId = 0;

// The list is a function-local static because the nodes have no pointer to the test that made
// them. It outlives each test, so SetUp clears it.
std::vector<std::string>& heard() {
    static std::vector<std::string> events;
    return events;
}

// A row that writes down every event it hears, with its key, and offers a
// context menu of two commands from the host allocator.
class RecordingNode : public Norvik::QJTL_node {
public:
    // The factory the registrant receives. It constructs in memory supplied by the caller and
    // answers null for null memory. As the constructor is private, code outside the class makes
    // nodes through this function.
    static Norvik::OM::Object* Create(void* memory, int a, void* p) { return memory ? new (memory) RecordingNode(a, p) : nullptr; }

    void OnRemoveFromTree(Norvik::TL_tree_list*, TL_item_t) override { note("removed"); }
    // One callback serves both directions. When the selection moves from one row to another, the
    // old row notes "deselected" before the new one notes "selected".
    void OnSelected(Norvik::TL_tree_list*, TL_cell_s*, logical selected) override { note(selected ? "selected" : "deselected"); }
    void OnDefaultAction(Norvik::TL_tree_list*, TL_item_t) override { note("double-click"); }
    void OnStateChange(Norvik::TL_tree_list*, TL_item_t, int state) override { note("state " + std::to_string(state)); }
    // The block comes from SM_alloc and is handed to the caller, who gives it back through
    // FreeMenu. Change the two together: the allocation and the release must use the same
    // allocator.
    TL_menu_entry_s* GetContextMenu(Norvik::TL_tree_list*, TL_item_t) override {
        auto* menu = static_cast<TL_menu_entry_s*>(SM_alloc(3 * sizeof(TL_menu_entry_s)));
        // Three entries are allocated for two commands. Clearing the block first leaves the third
        // one all zero, which ends the menu, since no count goes along with the pointer.
        std::memset(menu, 0, 3 * sizeof(TL_menu_entry_s));
        // The first field is the number OnMenuCommand later receives: choosing "Remove" is noted
        // as "command 42".
        menu[0] = {41, "Rename", 0, 0, 0, 0, 5, 0};
        menu[1] = {42, "Remove", 0, 0, 0, 0, 5, 0};
        TL_menu_load(menu, nullptr);
        return menu;
    }
    void OnMenuCommand(Norvik::TL_tree_list*, TL_item_t, int command) override { note("command " + std::to_string(command)); }
    void FreeMenu(TL_menu_entry_s* menu) override { SM_free(menu); }

private:
    RecordingNode(int a, void* p) : QJTL_node(a, p) {}
    // The key goes in front of the event, so a node with tag 57 writes "#57 selected".
    // TreeListTest::key builds the same "#57" prefix for the expected lists; the two formats must
    // stay alike.
    void note(const std::string& what) { heard().push_back("#" + std::to_string(askTag()) + " " + what); }
};

// Gives the registrant the instance size as a plain function pointer. The argument is ignored, as
// the size is fixed by the type.
template <typename T>
std::uint64_t size_of(void*) { return sizeof(T); }

// SetUp calls this before every test, while the class is to be registered once per process. The
// static flag turns the later calls into no-ops.
void register_node_class() {
    static bool done = false;
    if (done) return;
    done = true;
    static const char* const schema_names[] = {"TLTEST", "tltest::TLTEST"};
    const char* const aliases[] = {"RecordingNode"};
    // The registrant is made with new and stays for the rest of the process, since later tests go
    // on creating nodes of this class. The 1 before aliases and the 2 before schema_names are the
    // lengths of those arrays and must follow them.
    new Norvik::OM::ClassRegistrant("tltest::RecordingNode", 1, aliases, &RecordingNodeClassId, 0x80000001, 0x1000, 0,
                                    nullptr, "Norvik::QJTL_node", "tltest::TLTEST", 2, schema_names, 0,
                                    &RecordingNode::Create, &size_of<RecordingNode>, nullptr, nullptr);
}

}  // namespace tltest

namespace {

using tltest::heard;

// Each test gets its own tree. After two_rows, nodes[0] is the node behind "Alpha" and nodes[1]
// the one behind "Beta"; the expected event lists rely on that order.
class TreeListTest : public HostTest {
protected:
    // The host comes up first because registration and tree creation both use it. The event list
    // is cleared here, so a test never sees what an earlier one recorded.
    void SetUp() override {
        HostTest::SetUp();
        tltest::register_node_class();
        heard().clear();
        tree = hx::tl::create_tree();
    }
    // The tree goes before the host fixture is torn down, as that fixture looks for blocks left
    // behind.
    void TearDown() override {
        hx::tl::destroy_tree(tree);
        HostTest::TearDown();
    }

    // Creates a node through the object manager and remembers it in creation order. The node is
    // not in the tree until a test inserts it.
    Norvik::QJTL_node* node() {
        auto* n = static_cast<Norvik::QJTL_node*>(OM_create_object(tltest::RecordingNodeClassId));
        nodes.push_back(n);
        return n;
    }
    // Rows "Alpha" and "Beta" under it.
    void two_rows() {
        // Alpha has to be inserted first, because its item is the parent that Beta is placed
        // under.
        alpha = tree->InsertItem(node(), TVI_ROOT, TVI_LAST);
        beta = tree->InsertItem(node(), alpha, TVI_LAST);
        tree->SetItemText(alpha, 0, "Alpha");
        tree->SetItemText(beta, 0, "Beta");
    }
    std::string key(std::size_t i) const { return "#" + std::to_string(nodes[i]->askTag()); }
    // The tree takes the queued clicks as a waiting dialog would.
    void take_clicks() {
        // peek looks at the next action without taking it. The cast gives null both for an empty
        // queue and for an action of another kind, so the loop ends in either case and leaves a
        // foreign action queued. An action that cannot be performed throws out of the loop.
        while (dynamic_cast<const hx::TreeAction*>(hx::user().peek()) != nullptr) {
            auto action = hx::user().next("tree");
            hx::tree::perform(static_cast<const hx::TreeAction&>(*action));
        }
    }

    Norvik::TL_tree_list* tree = nullptr;
    std::vector<Norvik::QJTL_node*> nodes;
    // 0 is also what InsertItem answers for a refused row, so a nonzero item means the row was
    // placed.
    TL_item_t alpha = 0, beta = 0;
};

TEST_F(TreeListTest, RowsKeepTextIconCheckStateAndTheExpandedOnceBit) {
    two_rows();
    ASSERT_NE(alpha, 0);
    ASSERT_NE(beta, 0);
    EXPECT_EQ(tree->SetItemIcon(beta, "checkgreen"), TL_OK);
    EXPECT_EQ(tree->SetCheckState(beta, TL_CHECK_CHECKED), TL_OK);
    EXPECT_EQ(tree->AskItemState(alpha, TVIS_EXPANDEDONCE), 0u);
    EXPECT_EQ(tree->Expand(alpha, TVE_EXPAND), TL_OK);
    EXPECT_EQ(tree->Expand(alpha, TVE_TOGGLE), TL_OK);  // collapsed again
    // Both bits are asked for and only the second comes back: collapsing clears the expanded bit,
    // while the expanded-once bit stays set.
    EXPECT_EQ(tree->AskItemState(alpha, TVIS_EXPANDED | TVIS_EXPANDEDONCE), TVIS_EXPANDEDONCE);

    // The parent is listed before its child, and Beta is listed although Alpha is collapsed at
    // this point.
    const auto rows = hx::tl::rows(tree);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, "Alpha");
    EXPECT_TRUE(rows[0].has_children);
    EXPECT_EQ(rows[1].text, "Beta");
    EXPECT_EQ(rows[1].parent, alpha);
    EXPECT_EQ(rows[1].icon, "checkgreen");
    EXPECT_EQ(rows[1].check, TL_CHECK_CHECKED);
    // Starting at -1 keeps the comparison below from passing on a variable the call never wrote.
    int state = -1;
    EXPECT_EQ(tree->AskCheckState(beta, &state), TL_OK);
    EXPECT_EQ(state, TL_CHECK_CHECKED);
    EXPECT_EQ(tree->AskChildItem(alpha), beta);
    EXPECT_EQ(tree->AskItemNode(beta), nodes[1]);
}

// A row the tree cannot place is refused and the tree stays as it was.
TEST_F(TreeListTest, RowsItCannotPlaceAreRefused) {
    two_rows();
    struct Case {
        const char* what;
        Norvik::QJTL_node* node;
        TL_item_t parent, after;
    };
    // This node is created but not inserted, so its key is free. The refusals that use it
    // therefore come from the parent or the sibling and not from the node.
    Norvik::QJTL_node* fresh = node();
    const Case cases[] = {
        {"a node already shown (its key is taken)", nodes[0], TVI_ROOT, TVI_LAST},
        {"a parent not in the tree", fresh, 9999, TVI_LAST},
        {"a sibling not under the parent", fresh, TVI_ROOT, beta},
        {"no node", nullptr, TVI_ROOT, TVI_LAST},
    };
    // The row count is checked after each attempt, so every case starts from the same two rows.
    // Beta fails as a sibling at the root because its parent is Alpha.
    for (const Case& c : cases) {
        EXPECT_EQ(tree->InsertItem(c.node, c.parent, c.after), 0) << c.what;
        EXPECT_EQ(hx::tl::rows(tree).size(), 2u) << c.what;
    }
    // An unknown item and a bad value have separate codes. Item 9999 does not exist, while alpha
    // does, so the 7 and the 5 are what the next two calls refuse.
    EXPECT_EQ(tree->SetItemText(9999, 0, "x"), TL_ERR_NO_ITEM);
    EXPECT_EQ(tree->Expand(alpha, 7), TL_ERR_BAD_ARGUMENT);
    EXPECT_EQ(tree->SetCheckState(alpha, 5), TL_ERR_BAD_ARGUMENT);
}

TEST_F(TreeListTest, RemovingARowTellsItsNodesDeepestFirst) {
    two_rows();
    // Removing Alpha takes Beta with it. Beta's node hears of it first, so a parent's node is told
    // only after its child's.
    EXPECT_EQ(tree->RemoveItem(alpha), TL_OK);
    EXPECT_TRUE(hx::tl::rows(tree).empty());
    EXPECT_EQ(heard(), (std::vector<std::string>{key(1) + " removed", key(0) + " removed"}));
    // The item number is not valid after the removal, and using it again is answered with an
    // error.
    EXPECT_EQ(tree->RemoveItem(alpha), TL_ERR_NO_ITEM);
}

TEST_F(TreeListTest, ClicksReachTheRowsNodeWithItsKey) {
    two_rows();
    // act_on_row only queues a click. No node hears anything until take_clicks runs the five
    // actions in this order.
    hx::act_on_row(hx::TreeAction::Kind::select, "Alpha");
    hx::act_on_row(hx::TreeAction::Kind::check, "Beta");
    hx::act_on_row(hx::TreeAction::Kind::double_click, "Alpha");
    hx::act_on_row(hx::TreeAction::Kind::menu, "Beta", "Remove");
    hx::act_on_row(hx::TreeAction::Kind::select, "Beta");
    take_clicks();
    // The double-click adds no "selected", because the first click had already selected Alpha. The
    // last click moves the selection, so one action gives two events: Alpha deselected, then Beta
    // selected.
    EXPECT_EQ(heard(), (std::vector<std::string>{key(0) + " selected", key(1) + " state 2", key(0) + " double-click",
                                                 key(1) + " command 42", key(0) + " deselected",
                                                 key(1) + " selected"}));
    const auto rows = hx::tl::rows(tree);
    EXPECT_FALSE(rows[0].selected);
    EXPECT_TRUE(rows[1].selected);
    EXPECT_EQ(rows[1].check, TL_CHECK_CHECKED);
    // The menu went back to the row (the fixture finds no block left).
    EXPECT_TRUE(journal().contains("tree.menu-command", std::to_string(nodes[1]->askTag())));
}

TEST_F(TreeListTest, AMenuEntryTheRowDoesNotOfferIsRefusedAndTheMenuGoesBack) {
    two_rows();
    hx::act_on_row(hx::TreeAction::Kind::menu, "Beta", "Paste");
    // The refusal comes out of perform as an exception, after the row has been asked for its menu.
    // That menu must still go back through FreeMenu on this path.
    EXPECT_THROW(take_clicks(), hx::ScriptRefused);
    EXPECT_NE(hx::user().take_failure().find("no entry \"Paste\""), std::string::npos);
    // No command reached the node. GetContextMenu itself writes no event, so asking for the menu
    // leaves the list empty.
    EXPECT_TRUE(heard().empty());
}

TEST_F(TreeListTest, AClickOnARowTheTreeDoesNotShowIsRefused) {
    two_rows();
    hx::act_on_row(hx::TreeAction::Kind::check, "Gamma");
    EXPECT_THROW(take_clicks(), hx::ScriptRefused);
    // Takes the recorded failure away; its text is not compared here.
    hx::user().take_failure();
    EXPECT_TRUE(heard().empty());
}

// The easy application tells its client of every row event with the key.
class EasyTreeTest : public HostTest {
protected:
    // A static function, since the application takes a plain function pointer. The client pointer
    // is the test itself, passed as "this" to Create. Event 5 on key 12 is stored as "12:5".
    static void on_event(Norvik::EASYTL_app*, void* client, tag_t key, int event) {
        static_cast<EasyTreeTest*>(client)->events.push_back(std::to_string(key) + ":" + std::to_string(event));
    }
    // The word "menu" keeps commands apart from row events: "11:menu 7" is command 7, while "11:7"
    // is the expand event of the same row.
    static void on_command(Norvik::EASYTL_app*, void* client, tag_t key, int command) {
        static_cast<EasyTreeTest*>(client)->events.push_back(std::to_string(key) + ":menu " + std::to_string(command));
    }
    void SetUp() override {
        HostTest::SetUp();
        control = hx::tl::create_tree();
        // on_event is handed over in the description, whereas on_command comes later together with
        // the menu it answers for.
        Norvik::EASYTL_description_s description{3, {83, {false, false, true}, nullptr}, on_event};
        app = Norvik::EASYTL_appFactory::Create(control, "", this, &description);
        // NULL_TAG as parent puts "Faces" at the top. "Face 1" names key 11 as its parent, so 11
        // has to be added first.
        app->AddNode(NULL_TAG, 11, "Faces", Norvik::EASYTL_APPEND);
        app->AddNode(11, 12, "Face 1", Norvik::EASYTL_APPEND);
        // The entry of zeros ends the menu, as no count is passed. 7 is the number on_command
        // receives when "Accept" is chosen.
        const TL_menu_entry_s menu[] = {{7, "Accept", 0, 0, 0, 0, 5, 0}, {0, "", 0, 0, 0, 0, 0, 0}};
        app->SetContextMenu(menu, on_command);
    }
    // The application was created on the control, so it is destroyed while the control still
    // exists.
    void TearDown() override {
        app->Destroy();
        hx::tl::destroy_tree(control);
        HostTest::TearDown();
    }
    Norvik::TL_tree_list* control = nullptr;
    Norvik::EASYTL_app* app = nullptr;
    std::vector<std::string> events;
};

TEST_F(EasyTreeTest, RowEventsReachTheClientWithTheKey) {
    using Kind = hx::TreeAction::Kind;
    // The cases run in order on one tree and build on each other. The first double-click finds
    // "Faces" unselected and gives "11:0" before "11:2"; the second finds it selected and gives
    // "11:2" alone. Reordering the rows changes what is expected.
    const struct {
        Kind kind;
        const char* row;
        std::vector<std::string> heard;
    } cases[] = {
        {Kind::check, "Face 1", {"12:5"}},
        {Kind::uncheck, "Face 1", {"12:6"}},
        {Kind::expand, "Faces", {"11:7"}},
        // The first click of a double-click selects the row.
        {Kind::double_click, "Faces", {"11:0", "11:2"}},
        {Kind::double_click, "Faces", {"11:2"}},
        {Kind::preselect, "Faces", {"11:3"}},
        {Kind::depreselect, "Faces", {"11:4"}},
        {Kind::select, "@1", {"12:0"}},
    };
    // Events are cleared and one action is performed per case, so each event belongs to the click
    // just made. "@1" names a row by its index from 0, which is "Face 1" with key 12.
    for (const auto& c : cases) {
        events.clear();
        hx::act_on_row(c.kind, c.row);
        auto action = hx::user().next("tree");
        hx::tree::perform(static_cast<const hx::TreeAction&>(*action));
        EXPECT_EQ(events, c.heard) << hx::tree_action_word(c.kind);
    }
    // What the whole sequence leaves behind: the check was undone by the uncheck, "Faces" stayed
    // expanded, and the last case moved the selection to "Face 1".
    const auto rows = hx::tree::rows();
    EXPECT_EQ(rows[1].check, TL_CHECK_UNCHECKED);
    EXPECT_TRUE(rows[0].expanded);
    EXPECT_TRUE(rows[1].selected);

    events.clear();
    hx::act_on_row(Kind::menu, "Faces", "Accept");
    auto action = hx::user().next("tree");
    hx::tree::perform(static_cast<const hx::TreeAction&>(*action));
    EXPECT_EQ(events, std::vector<std::string>{"11:menu 7"});
}

TEST_F(EasyTreeTest, ADuplicateKeyOrAnUnknownParentIsRefused) {
    // Key 12 belongs to "Face 1" already. Keys are unique in the whole tree, so another parent
    // does not help. The application answers 1 for each of these refusals.
    EXPECT_EQ(app->AddNode(NULL_TAG, 12, "Again", Norvik::EASYTL_APPEND), 1);
    EXPECT_EQ(app->AddNode(99, 13, "Orphan", Norvik::EASYTL_APPEND), 1);
    EXPECT_EQ(hx::tree::rows().size(), 2u);
    EXPECT_EQ(app->SetNodeCheckState(99, TL_CHECK_CHECKED), 1);
    // 9 is no expand action. The row exists, so the action is what gets refused, and the row stays
    // collapsed.
    EXPECT_EQ(app->ExpandNode(11, 9), 1);
    EXPECT_FALSE(app->IsNodeExpanded(11));
}

}  // namespace
