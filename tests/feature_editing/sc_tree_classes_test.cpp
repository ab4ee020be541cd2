// Smart-collector tree: rows for named records only, the parent opened the
// first time it gets children, every event handed to the record's function
// with the root's user data, the root's removal taking the application and
// the macro handler with it, and no record read after its row went.
#include "feature_editing/sc_tree_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/easytl.h"
#include "hxdialog/tl.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

// Builds the tree from plain records, plays user actions on its rows and compares what the
// records' callbacks report. Creating the application makes the root's row and node; collectors
// are added through the root's node, and references through their collector's node. The callbacks
// write to one list shared by the whole test program, which is why the fixture empties it before
// each test. The later tests look at lifetime: what goes with the root's row, and what a node may
// still reach after its record is freed.
std::vector<std::string>& heard() {
    static std::vector<std::string> events;
    return events;
}
// The tests store the address of a string as user data. The word "none" in a report would reveal
// that it got lost on the way to the callback.
std::string user_of(void* user) { return user != nullptr ? *static_cast<std::string*>(user) : "none"; }

void root_selected(bool on, SC_TREE_root_data_s*, void* user) { heard().push_back("root select " + std::to_string(on) + " " + user_of(user)); }
void collector_selected(bool on, SC_TREE_collector_data_s* c, void* user) {
    heard().push_back(std::string(c->name) + " select " + std::to_string(on) + " " + user_of(user));
}
void collector_ticked(bool on, SC_TREE_collector_data_s* c, void* user) {
    heard().push_back(std::string(c->name) + " check " + std::to_string(on) + " " + user_of(user));
}
void collector_command(int command, SC_TREE_collector_data_s* c, void* user) {
    heard().push_back(std::string(c->name) + " command " + std::to_string(command) + " " + user_of(user));
}
void ref_selected(bool on, SC_TREE_ref_data_s* r, void* user) {
    heard().push_back(std::string(r->name) + " select " + std::to_string(on) + " " + user_of(user));
}
// No count is returned, so the second, zeroed entry marks the end of the menu. The memory comes
// from SM_alloc, as the tree code expects of host data, and not from new.
TL_menu_entry_s* collector_menu(SC_TREE_collector_data_s*, void*) {
    auto* menu = static_cast<TL_menu_entry_s*>(SM_alloc(2 * sizeof(TL_menu_entry_s)));
    std::memset(menu, 0, 2 * sizeof(TL_menu_entry_s));
    menu[0].command_id = 41;
    menu[0].label = "Reverse";
    menu[0].style = 5;
    return menu;
}

// Owns one root, two collectors and one reference as members, linked upwards through their parent
// pointers. Nothing is in the tree at first; a test adds the records it needs.
class ScTreeTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        heard().clear();
        tree = hx::tl::create_tree();
        root.tree = tree;
    }
    void TearDown() override {
        // Some tests destroy the tree themselves and then set the pointer to null, which keeps it
        // from being destroyed twice.
        if (tree != nullptr) hx::tl::destroy_tree(tree);
        HostTest::TearDown();
    }
    // Queues the action as a user step, takes it straight back out and performs it, so its effects
    // are there when the call returns.
    void act(hx::TreeAction::Kind kind, const std::string& row, const std::string& command = {}) {
        hx::act_on_row(kind, row, command);
        auto action = hx::user().next("tree");
        hx::tree::perform(static_cast<const hx::TreeAction&>(*action));
    }
    // Counts requests to expand this item, whether or not the row really opened; the rows
    // themselves tell the latter.
    std::size_t expansions_of(TL_item_t item) {
        std::size_t n = 0;
        for (const auto& call : journal().named("Norvik::TL_tree_list::Expand"))
            n += call.fields.at(0) == std::to_string(item) && call.fields.at(1) == std::to_string(TVE_EXPAND);
        return n;
    }
    std::vector<std::string> row_texts() {
        std::vector<std::string> texts;
        for (const auto& row : hx::tl::rows(tree)) texts.push_back(row.text);
        return texts;
    }

    std::string user = "dialog";
    Norvik::TL_tree_list* tree = nullptr;
    SC_TREE_root_data_s root{&user, "Collectors", root_selected, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, 0, 0, nullptr};
    // Has no name, which is what keeps it from getting a row.
    SC_TREE_collector_data_s unnamed{nullptr, 1, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, &root};
    SC_TREE_collector_data_s edges{"Edges", 2, collector_selected, collector_command, collector_menu,
                                   collector_ticked, 0, nullptr, 0, nullptr, &root};
    SC_TREE_ref_data_s seed{"Seed edge", 3, ref_selected, nullptr, nullptr, 0, nullptr, &edges};
};

// The root is asked to expand at its creation, when it has no children, and again at the first
// added collector. That makes two requests, and the second collector must not add a third.
TEST_F(ScTreeTest, OnlyNamedRecordsGetRowsAndTheParentOpensOnce) {
    Norvik::SC_TREE_appFactory::Create(&root);
    ASSERT_NE(root.root_node, nullptr);
    EXPECT_EQ(row_texts(), std::vector<std::string>{"Collectors"});
    EXPECT_EQ(expansions_of(root.root_item), 1u) << "on insertion: a row without children stays closed";

    root.root_node->AddCollectorNode(tree, root.root_item, &unnamed);
    EXPECT_EQ(row_texts(), std::vector<std::string>{"Collectors"});
    // A record that gets no row gets no node either, so its node pointer has to be tested before
    // use.
    EXPECT_EQ(unnamed.node, nullptr);
    EXPECT_EQ(expansions_of(root.root_item), 2u);
    EXPECT_TRUE(hx::tl::rows(tree).at(0).expanded);

    // The test keeps the number of collectors in the record itself, and sets it before the next
    // one is added.
    root.collector_count = 1;
    root.root_node->AddCollectorNode(tree, root.root_item, &edges);
    EXPECT_EQ(expansions_of(root.root_item), 2u) << "a second collector does not open the root again";
    edges.node->AddRefNode(tree, edges.item, &seed);
    EXPECT_EQ(row_texts(), (std::vector<std::string>{"Collectors", "Edges", "Seed edge"}));
    EXPECT_EQ(hx::tl::rows(tree).at(2).parent, edges.item);
}

// The user data is stored in the root alone. An event on the reference finds it by going up
// through the collector to the root.
TEST_F(ScTreeTest, EventsReachTheRecordsWithTheRootsUserData) {
    Norvik::SC_TREE_appFactory::Create(&root);
    root.collector_count = 1;
    root.root_node->AddCollectorNode(tree, root.root_item, &edges);
    edges.ref_count = 1;
    edges.node->AddRefNode(tree, edges.item, &seed);
    using Kind = hx::TreeAction::Kind;
    act(Kind::select, "Edges");
    act(Kind::check, "Edges");
    act(Kind::uncheck, "Edges");
    act(Kind::menu, "Edges", "Reverse");
    act(Kind::select, "Seed edge");
    act(Kind::select, "Collectors");
    // Selecting another row first reports the old one as deselected, so each change of selection
    // gives two entries. The menu entry is chosen by its label and arrives as command 41.
    EXPECT_EQ(heard(), (std::vector<std::string>{"Edges select 1 dialog", "Edges check 1 dialog",
                                                 "Edges check 0 dialog", "Edges command 41 dialog",
                                                 "Edges select 0 dialog", "Seed edge select 1 dialog",
                                                 "Seed edge select 0 dialog", "root select 1 dialog"}));
    ASSERT_FALSE(hx::tl::loaded_menu().empty());
    EXPECT_STREQ(hx::tl::loaded_menu()[0].label, "Reverse");
}

TEST_F(ScTreeTest, ARowWithoutCallbacksIgnoresEverything) {
    // Cleared before the application is created, so that the root's row is as silent as the
    // collector's.
    root.select = nullptr;
    Norvik::SC_TREE_appFactory::Create(&root);
    SC_TREE_collector_data_s quiet{"Quiet", 4, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, &root};
    root.root_node->AddCollectorNode(tree, root.root_item, &quiet);
    using Kind = hx::TreeAction::Kind;
    act(Kind::select, "Quiet");
    act(Kind::check, "Quiet");
    act(Kind::double_click, "Quiet");
    act(Kind::select, "Collectors");
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(quiet.node->GetContextMenu(tree, quiet.item), nullptr);
    EXPECT_FALSE(hx::tl::rows(tree).at(1).expanded) << "a double click on a row without children does nothing";
}

// Removing the root's row must delete the application, the root's node and, if there is one, the
// macro handler. The tree itself survives and may not keep pointers to any of them.
TEST_F(ScTreeTest, RemovingTheRootTakesTheApplicationAndTheHandler) {
    for (const bool with_handler : {true, false}) {
        SCOPED_TRACE(with_handler);
        if (tree == nullptr) tree = hx::tl::create_tree();
        // A copy per pass, so that pointers written into the record by one pass do not reach the
        // next.
        SC_TREE_root_data_s r = root;
        r.tree = tree;
        r.root_node = nullptr;
        r.macro_handler = with_handler ? Norvik::SC_TREE_macro_handlerFactory::Create() : nullptr;
        Norvik::SC_TREE_app* application = Norvik::SC_TREE_appFactory::Create(&r);
        EXPECT_EQ(tree->AskApplication(), application);
        if (with_handler) { EXPECT_EQ(r.macro_handler->AskMappedTree("SCT"), tree); }
        // Kept aside because the check after the removal needs the old address, whatever the
        // record holds by then.
        Norvik::SC_TREE_root_node* node = r.root_node;
        tree->RemoveItem(r.root_item);
        EXPECT_FALSE(OM_valid_pointer(application));
        EXPECT_FALSE(OM_valid_pointer(node));
        if (with_handler) { EXPECT_FALSE(OM_valid_pointer(r.macro_handler)); }
        EXPECT_EQ(tree->AskApplication(), nullptr);
        EXPECT_EQ(tree->AskMacroHandler(), nullptr);
        hx::tl::destroy_tree(tree);
        // Makes the next pass create a new tree, and tells TearDown after the last pass that
        // nothing is left to destroy.
        tree = nullptr;
    }
}

// The dialog frees its records once its rows are gone; an undo that brings
// the rows' nodes back must not lead them to the freed records.
TEST_F(ScTreeTest, NodesBroughtBackByUndoReadNoFreedRecord) {
    // Allocated separately so that it can really be freed while the node lives on in the undo
    // data. It copies the callbacks of the named collector, so an event that still reached them
    // would be heard.
    auto* collector = static_cast<SC_TREE_collector_data_s*>(SM_alloc(sizeof(SC_TREE_collector_data_s)));
    *collector = edges;
    Norvik::SC_TREE_appFactory::Create(&root);
    root.root_node->AddCollectorNode(tree, root.root_item, collector);
    // Read from the record now, as the record is gone by the time the node is needed.
    Norvik::SC_TREE_collector_node* node = collector->node;
    // Set after the rows were made and before the tree is destroyed, so undoing to it brings the
    // nodes back.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "rows");
    hx::tl::destroy_tree(tree);
    tree = nullptr;
    SM_free(collector);
    UNDO_QJ_undo_to_mark(mark, "rows");
    ASSERT_TRUE(OM_valid_pointer(node));
    EXPECT_EQ(node->AskCollectorData(), nullptr);
    TL_cell_s cell{0, 0};
    // The revived node has neither a tree nor a record, and both events have to pass without a
    // callback.
    node->OnSelected(nullptr, &cell, true);
    node->OnStateChange(nullptr, 0, TL_CHECK_CHECKED);
    EXPECT_TRUE(heard().empty());
    UNDO_QJ_delete_mark(mark, "rows");
    // With the tree gone, nothing else deletes the revived objects. Each is tested first, since
    // deleting one may already have taken another with it.
    for (Norvik::OM::Object* revived : std::vector<Norvik::OM::Object*>{node, root.root_node, root.application})
        if (OM_valid_pointer(revived)) OM_delete_object(revived);
}

// Creating still returns an application when the tree or the whole record is missing. It is
// attached to no tree, so the test has to delete it.
TEST_F(ScTreeTest, NoRecordOrTreeMakesNoRow) {
    SC_TREE_root_data_s no_tree = root;
    no_tree.tree = nullptr;
    Norvik::SC_TREE_app* application = Norvik::SC_TREE_appFactory::Create(&no_tree);
    EXPECT_EQ(no_tree.root_node, nullptr);
    OM_delete_object(application);
    OM_delete_object(Norvik::SC_TREE_appFactory::Create(nullptr));
    EXPECT_TRUE(hx::tl::rows(tree).empty());
}

}  // namespace
