// The tree-list control of the stand-in: rows kept by item handle with their
// children in order, the row state the control shows (text per column, icon,
// selection, check box, expansion and the expanded-once bit), and the
// dispatch of the scripted user's clicks to the row's node.
#include "hxdialog/tl.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <unordered_map>

#include "hxdialog/easytl.h"
#include "hxdialog/qjtl.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// One row of a tree. Parent and children are named by handle and looked up when needed, so a
// removed row leaves no dangling pointer in its neighbours.
struct Item {
    TL_item_t parent = TVI_ROOT;
    std::vector<TL_item_t> children;
    // Borrowed: removing a row tells the node but does not delete it.
    Norvik::QJTL_node* node = nullptr;
    std::map<int, std::string> texts;
    std::string icon;
    bool selected = false;
    bool expanded = false;
    // Set when the row first opens and kept when it closes again.
    bool expanded_once = false;
    bool marked_with_children = false;
    // The node's last answer to ItemHasChildren, taken at insertion and again by Update. It is
    // kept apart from the mark above so that neither overwrites the other.
    bool node_has_children = false;
    int check = TL_CHECK_NONE;
};

// The rows of one control. The map gives access by handle but has no useful order; the order on
// display comes from `top` and each row's `children`. A row has to be entered in both the map and
// its parent's list, and taken out of both.
struct TreeState {
    std::unordered_map<TL_item_t, Item> items;
    std::vector<TL_item_t> top;
    Norvik::QJTL_macro_handler* handler = nullptr;
    Norvik::QJTL_tree_list_application* application = nullptr;
    std::map<int, std::string> columns;
    TL_options_s options{};
    // Number drawn when the control was made, handed out by newest_birth.
    std::uint64_t birth = 0;
};

// The menu a row's GetContextMenu loads while the control asks for it.
struct MenuRequest {
    std::vector<TL_menu_entry_s> entries;
    std::vector<std::string> labels;
    bool loaded = false;
};

struct Module {
    // The controls in this list are owned by it: destroy_tree or a reset deletes them. The last
    // one is the control that the scripted user's clicks go to.
    std::vector<Norvik::TL_tree_list*> live;  // creation order
    std::size_t baseline = 0;
    // Shared by all controls and not set back by a reset, so the handle of a removed row does not
    // turn up again on a new one. It starts at 1 because 0 stands for "no row" in the results.
    TL_item_t next_item = 1;
    // Points at a local of `perform` while a menu is being asked for or loaded, and is null
    // otherwise.
    MenuRequest* asking = nullptr;
    std::vector<TL_menu_entry_s> last_menu;
    // Owns the text that the label pointers in last_menu refer to, entry by entry; the two must be
    // replaced together.
    std::vector<std::string> last_menu_labels;
    bool schema_made = false, initialized = false;
    // Tree identifiers a macro handler recorded.
    std::map<const Norvik::QJTL_macro_handler*, std::map<std::string, Norvik::TL_tree_list*>> mappings;
};

Module& module() {
    static Module m;
    return m;
}

}  // namespace

namespace Norvik {

struct TL_access {
    // The control's state sits in a derived class, out of sight of users of TL_tree_list. The cast
    // in `state` is valid because trees come from `make`; a TL_tree_list built in another way must
    // not be passed to it.
    struct Control : TL_tree_list {
        TreeState state;
    };
    static TreeState& state(TL_tree_list* tree) { return static_cast<Control*>(tree)->state; }
    static TL_tree_list* make() { return new Control; }
};

}  // namespace Norvik

namespace {

using Norvik::TL_access;

TreeState& state_of(Norvik::TL_tree_list* tree) { return TL_access::state(tree); }

// Null for an unknown handle. The pointer survives the insertion of other rows, as an
// unordered_map does not move its elements, but not the removal of this one.
Item* item_of(TreeState& s, TL_item_t item) {
    auto it = s.items.find(item);
    return it == s.items.end() ? nullptr : &it->second;
}

// The root is no entry of the map, so its children are the top list; an unknown parent gives null.
std::vector<TL_item_t>* children_of(TreeState& s, TL_item_t parent) {
    if (parent == TVI_ROOT) return &s.top;
    Item* p = item_of(s, parent);
    return p ? &p->children : nullptr;
}

// The row and the rows below it, deepest first.
void collect_subtree(TreeState& s, TL_item_t item, std::vector<TL_item_t>* out) {
    Item* i = item_of(s, item);
    if (i == nullptr) return;
    // Children are put out before their parent: A with children B and C, where B has a child D,
    // gives D, B, C, A.
    for (TL_item_t child : i->children) collect_subtree(s, child, out);
    out->push_back(item);
}

// Parent before children, which is the order the rows are shown in. `at` throws for a handle that
// is not in the map, so the lists must not name a row that is gone.
void in_tree_order(TreeState& s, const std::vector<TL_item_t>& level, std::vector<TL_item_t>* out) {
    for (TL_item_t item : level) {
        out->push_back(item);
        in_tree_order(s, s.items.at(item).children, out);
    }
}

// Takes the rows out of the tree, then tells their nodes, deepest first. A
// node's error reaches the caller after every node was told; `quiet` (a
// closing dialog, a reset) drops it, as a window that goes cannot report.
void remove_rows(Norvik::TL_tree_list* tree, const std::vector<TL_item_t>& rows, bool quiet) {
    TreeState& s = state_of(tree);
    std::vector<std::pair<TL_item_t, Norvik::QJTL_node*>> told;
    for (TL_item_t item : rows) {
        Item* i = item_of(s, item);
        if (i == nullptr) continue;
        if (auto* siblings = children_of(s, i->parent))
            siblings->erase(std::remove(siblings->begin(), siblings->end(), item), siblings->end());
        // The node is noted down before the row is erased, since the second loop can no longer
        // look it up.
        told.emplace_back(item, i->node);
        s.items.erase(item);
    }
    std::exception_ptr first;
    for (auto& [item, node] : told) {
        try {
            if (node) node->OnRemoveFromTree(tree, item);
        } catch (...) {
            // Only the first error is kept; later ones are dropped so that the remaining nodes
            // still hear of their removal.
            if (!first) first = std::current_exception();
        }
    }
    if (first && !quiet) std::rethrow_exception(first);
}

void ask_has_children(Norvik::TL_tree_list* tree, TL_item_t item, Item& i) {
    i.node_has_children = i.node && i.node->ItemHasChildren(tree, item);
}

// Unlike destroy_tree, a reset deletes the controls without telling the nodes that their rows are
// gone.
const hx::StateRegistrar reset_controls{"tree-list controls", [] {
    Module& m = module();
    // The nodes are the object manager's and go with its reset.
    for (Norvik::TL_tree_list* tree : m.live) delete tree;
    m.live.clear();
    m.mappings.clear();
    m.last_menu.clear();
    m.last_menu_labels.clear();
    m.asking = nullptr;
}};

const hx::BalanceRegistrar control_balance{{
    "tree-list controls",
    [] {
        std::vector<std::string> problems;
        const Module& m = module();
        // Only a surplus counts: a command that closes a control opened earlier is not reported.
        if (m.live.size() > m.baseline)
            problems.push_back(std::to_string(m.live.size()) + " tree-list controls live, " +
                               std::to_string(m.baseline) + " before");
        return problems;
    },
    [] { module().baseline = module().live.size(); },
}};

}  // namespace

int TL_schema_initialize() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    module().schema_made = true;
    return TL_OK;
}

int TL_initialize() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    module().initialized = true;
    return TL_OK;
}

int TL_menu_load(TL_menu_entry_s* menu, TL_menu_entry_s* parent) {
    hx::HostCall call(HX_CALL_SITE(__func__), menu, parent);
    if (call.programmed()) return call.result<int>();
    if (menu == nullptr) return TL_ERR_BAD_ARGUMENT;
    MenuRequest* request = module().asking;
    // A menu can be loaded only while `perform` has a request open; at other times there is no row
    // for it to belong to.
    if (request == nullptr) return TL_ERR_NOT_INITIALIZED;
    // Bounds the reading of an array that lacks its closing entry.
    constexpr int kMostEntries = 256;
    std::vector<TL_menu_entry_s> entries;
    std::vector<std::string> labels;
    for (int i = 0; i < kMostEntries; ++i) {
        const TL_menu_entry_s& e = menu[i];
        const bool empty_label = e.label == nullptr || e.label[0] == '\0';
        // The end is an entry with neither a command id nor a label. An entry that has just one of
        // the two is kept.
        if (e.command_id == 0 && empty_label) break;
        entries.push_back(e);
        // The text is copied because the node may free its menu before the labels are read.
        labels.emplace_back(empty_label ? "" : e.label);
    }
    // A second load within the same request replaces the first rather than adding to it.
    request->entries = std::move(entries);
    request->labels = std::move(labels);
    request->loaded = true;
    return TL_OK;
}

namespace Norvik {

TL_tree_list::~TL_tree_list() = default;

void TL_tree_list::SetMacroHandler(QJTL_macro_handler* handler) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::SetMacroHandler"), handler);
    state_of(this).handler = handler;
}

QJTL_macro_handler* TL_tree_list::AskMacroHandler() {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::AskMacroHandler"));
    return state_of(this).handler;
}

int TL_tree_list::AddColumn(const char* title, int column, int width, int format) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::AddColumn"), title, column, width, format);
    if (call.programmed()) return call.result<int>();
    if (column < 0 || width < 0) return TL_ERR_BAD_ARGUMENT;
    // Adding a column number again replaces its title. Width and format are not stored; they
    // remain only in the call record.
    state_of(this).columns[column] = title ? title : "";
    return TL_OK;
}

int TL_tree_list::SetOptions(const TL_options_s* options) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::SetOptions"), options);
    if (call.programmed()) return call.result<int>();
    if (options == nullptr) return TL_ERR_BAD_ARGUMENT;
    state_of(this).options = *options;
    return TL_OK;
}

TL_item_t TL_tree_list::InsertItem(QJTL_node* node, TL_item_t parent, TL_item_t after) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::InsertItem"), node, parent, after);
    if (call.programmed()) return call.result<TL_item_t>();
    TreeState& s = state_of(this);
    std::vector<TL_item_t>* siblings = children_of(s, parent);
    // A result of 0 means no row was made and no node was told; the same holds for the two checks
    // that follow.
    if (node == nullptr || siblings == nullptr) return 0;
    for (const auto& [id, i] : s.items)
        if (i.node == node) return 0;  // one row per node: its tag is the row's key
    auto position = siblings->end();
    if (after == TVI_FIRST) {
        position = siblings->begin();
    } else if (after != TVI_LAST) {
        // The row to insert after must be a child of the same parent. Among children 5 and 7,
        // inserting 9 after 5 gives 5, 9, 7.
        auto sibling = std::find(siblings->begin(), siblings->end(), after);
        if (sibling == siblings->end()) return 0;
        position = std::next(sibling);
    }
    const TL_item_t item = module().next_item++;
    Item row;
    row.parent = parent;
    row.node = node;
    // Adding to the map leaves `siblings` and `position` valid: its elements stay where they are,
    // and the list itself has not changed yet.
    s.items.emplace(item, std::move(row));
    siblings->insert(position, item);
    hx::journal().add_event("tree.insert", std::vector<std::string>{std::to_string(item), std::to_string(node->askTag())});
    // The row is already in the map and in its parent's list, so the node can set texts or add
    // child rows from this call.
    node->OnInsertIntoTree(this, item);
    // Looked up again because the node may have removed its own row in the meantime. The handle is
    // returned even then.
    if (Item* inserted = item_of(s, item)) ask_has_children(this, item, *inserted);
    return item;
}

int TL_tree_list::RemoveItem(TL_item_t item) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::RemoveItem"), item);
    if (call.programmed()) return call.result<int>();
    TreeState& s = state_of(this);
    if (item_of(s, item) == nullptr) return TL_ERR_NO_ITEM;
    // The handles are gathered before anything is removed, as removal edits the child lists this
    // walk reads. If a node throws, the error leaves this method with the rows already gone.
    std::vector<TL_item_t> rows;
    collect_subtree(s, item, &rows);
    remove_rows(this, rows, false);
    return TL_OK;
}

int TL_tree_list::SetItemText(TL_item_t item, int column, const char* text) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::SetItemText"), item, column, text);
    if (call.programmed()) return call.result<int>();
    Item* i = item_of(state_of(this), item);
    if (i == nullptr) return TL_ERR_NO_ITEM;
    if (column < 0) return TL_ERR_BAD_ARGUMENT;
    // A null text is stored as an empty one, and so overwrites what the column showed.
    i->texts[column] = text ? text : "";
    return TL_OK;
}

int TL_tree_list::SetItemIcon(TL_item_t item, const char* icon) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::SetItemIcon"), item, icon);
    if (call.programmed()) return call.result<int>();
    Item* i = item_of(state_of(this), item);
    if (i == nullptr) return TL_ERR_NO_ITEM;
    i->icon = icon ? icon : "";
    return TL_OK;
}

int TL_tree_list::Expand(TL_item_t item, int code) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::Expand"), item, code);
    if (call.programmed()) return call.result<int>();
    Item* i = item_of(state_of(this), item);
    if (i == nullptr) return TL_ERR_NO_ITEM;
    if (code != TVE_EXPAND && code != TVE_COLLAPSE && code != TVE_TOGGLE) return TL_ERR_BAD_ARGUMENT;
    // A toggle turns the present state round; the other two codes set it outright, so repeating
    // them changes nothing.
    const bool expand = code == TVE_TOGGLE ? !i->expanded : code == TVE_EXPAND;
    // As the window system's tree view: a row without children (none shown,
    // none marked, none its node tells of) does not open.
    if (expand && i->children.empty() && !i->marked_with_children && !i->node_has_children) return TL_OK;
    // The node is not told: OnExpanded is called for the user's clicks in `perform`, not for a
    // change the program makes.
    i->expanded = expand;
    if (i->expanded) i->expanded_once = true;
    return TL_OK;
}

unsigned TL_tree_list::AskItemState(TL_item_t item, unsigned mask) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::AskItemState"), item, mask);
    Item* i = item_of(state_of(this), item);
    if (i == nullptr) return 0;
    // A row opened once and closed again still reports the expanded-once bit, while a mask of
    // TVIS_EXPANDED alone gives 0 for it.
    unsigned bits = (i->selected ? TVIS_SELECTED : 0u) | (i->expanded ? TVIS_EXPANDED : 0u) |
                    (i->expanded_once ? TVIS_EXPANDEDONCE : 0u);
    return bits & mask;
}

int TL_tree_list::SetItemHasChildren(TL_item_t item, logical has_children) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::SetItemHasChildren"), item, has_children);
    if (call.programmed()) return call.result<int>();
    Item* i = item_of(state_of(this), item);
    if (i == nullptr) return TL_ERR_NO_ITEM;
    // Changes the mark only. A row that is already open stays open when the mark is taken away.
    i->marked_with_children = has_children;
    return TL_OK;
}

int TL_tree_list::SetCheckState(TL_item_t item, int state) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::SetCheckState"), item, state);
    if (call.programmed()) return call.result<int>();
    Item* i = item_of(state_of(this), item);
    if (i == nullptr) return TL_ERR_NO_ITEM;
    // The range test relies on the check constants being numbered in order from TL_CHECK_NONE to
    // TL_CHECK_CHECKED.
    if (state < TL_CHECK_NONE || state > TL_CHECK_CHECKED) return TL_ERR_BAD_ARGUMENT;
    i->check = state;
    return TL_OK;
}

int TL_tree_list::AskCheckState(TL_item_t item, int* state) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::AskCheckState"), item, state);
    if (call.programmed()) return call.result<int>();
    Item* i = item_of(state_of(this), item);
    // The result pointer is checked before the row, so that an unknown row can still hand back
    // TL_CHECK_NONE along with its error.
    if (state == nullptr) return TL_ERR_BAD_ARGUMENT;
    *state = TL_CHECK_NONE;
    if (i == nullptr) return TL_ERR_NO_ITEM;
    *state = i->check;
    return TL_OK;
}

int TL_tree_list::SelectItem(TL_item_t item, logical select) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::SelectItem"), item, select);
    if (call.programmed()) return call.result<int>();
    TreeState& s = state_of(this);
    Item* i = item_of(s, item);
    // Checked before the other rows are cleared, so a bad handle leaves the present selection
    // alone. No node hears of a selection made through this call.
    if (i == nullptr) return TL_ERR_NO_ITEM;
    // One row is selected at a time, as in the host's trees.
    if (select)
        for (auto& [id, other] : s.items) other.selected = false;
    i->selected = select;
    return TL_OK;
}

QJTL_node* TL_tree_list::AskItemNode(TL_item_t item) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::AskItemNode"), item);
    Item* i = item_of(state_of(this), item);
    return i ? i->node : nullptr;
}

TL_item_t TL_tree_list::AskChildItem(TL_item_t item) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::AskChildItem"), item);
    // Passing the root gives the first top-level row; 0 means no children or an unknown row.
    std::vector<TL_item_t>* children = children_of(state_of(this), item);
    return children == nullptr || children->empty() ? 0 : children->front();
}

TL_item_t TL_tree_list::AskNextSiblingItem(TL_item_t item) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::AskNextSiblingItem"), item);
    TreeState& s = state_of(this);
    Item* i = item_of(s, item);
    if (i == nullptr) return 0;
    // A live row's parent is live as well, because rows are removed together with everything below
    // them; the list is therefore there to follow.
    std::vector<TL_item_t>& siblings = *children_of(s, i->parent);
    auto it = std::find(siblings.begin(), siblings.end(), item);
    return it == siblings.end() || std::next(it) == siblings.end() ? 0 : *std::next(it);
}

void TL_tree_list::SetApplication(QJTL_tree_list_application* application) {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::SetApplication"), application);
    state_of(this).application = application;
}

QJTL_tree_list_application* TL_tree_list::AskApplication() {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::AskApplication"));
    return state_of(this).application;
}

void TL_tree_list::Update() {
    hx::HostCall call(HX_CALL_SITE("Norvik::TL_tree_list::Update"));
    TreeState& s = state_of(this);
    std::vector<TL_item_t> order;
    // The order is fixed before any node is asked, since a node may insert or remove rows while it
    // answers. Each handle is then looked up afresh, and rows that went are passed over.
    in_tree_order(s, s.top, &order);
    for (TL_item_t item : order)
        if (Item* i = item_of(s, item)) ask_has_children(this, item, *i);
}

// The node classes' defaults: a row that handles nothing.
logical QJTL_node::ItemHasChildren(TL_tree_list*, TL_item_t) { return false; }
void QJTL_node::OnInsertIntoTree(TL_tree_list*, TL_item_t) {}
void QJTL_node::OnRemoveFromTree(TL_tree_list*, TL_item_t) {}
void QJTL_node::OnSelected(TL_tree_list*, TL_cell_s*, logical) {}
void QJTL_node::OnPreselected(TL_tree_list*, TL_item_t, logical) {}
void QJTL_node::OnDefaultAction(TL_tree_list*, TL_item_t) {}
void QJTL_node::OnStateChange(TL_tree_list*, TL_item_t, int) {}
void QJTL_node::OnExpanded(TL_tree_list*, TL_item_t, logical) {}
// Without a menu the request stays empty, so `perform` finds no entry to match and refuses the
// menu click.
TL_menu_entry_s* QJTL_node::GetContextMenu(TL_tree_list*, TL_item_t) { return nullptr; }
void QJTL_node::OnMenuCommand(TL_tree_list*, TL_item_t, int) {}
void QJTL_node::FreeMenu(TL_menu_entry_s*) {}

int QJTL_macro_handler::RecordNameTreeMapping(const char* identifier, TL_tree_list* tree) {
    hx::HostCall call(HX_CALL_SITE("Norvik::QJTL_macro_handler::RecordNameTreeMapping"), identifier, tree);
    if (call.programmed()) return call.result<int>();
    if (identifier == nullptr || identifier[0] == '\0') return TL_ERR_BAD_ARGUMENT;
    // The lookup creates an empty table for a handler seen for the first time; the last step drops
    // it again if nothing ended up in it. A null tree is the way to take an identifier back.
    auto& mapped = module().mappings[this];
    if (tree == nullptr)
        mapped.erase(identifier);
    else
        mapped[identifier] = tree;
    if (mapped.empty()) module().mappings.erase(this);
    return TL_OK;
}

TL_tree_list* QJTL_macro_handler::AskMappedTree(const char* identifier) const {
    // Uses find rather than indexing, so that asking about an unknown handler or identifier does
    // not create an entry.
    auto it = module().mappings.find(this);
    if (it == module().mappings.end() || identifier == nullptr) return nullptr;
    auto tree = it->second.find(identifier);
    return tree == it->second.end() ? nullptr : tree->second;
}

void QJTL_macro_handler::cascade_destroy() {
    // The table is keyed by the handler's address, so it has to go with the handler; a later one
    // at the same address would otherwise inherit its trees.
    module().mappings.erase(this);
    MethodicObject::cascade_destroy();
}

}  // namespace Norvik

namespace hx::tl {

Norvik::TL_tree_list* create_tree() {
    Norvik::TL_tree_list* tree = TL_access::make();
    state_of(tree).birth = hx::tree::next_birth();
    module().live.push_back(tree);
    return tree;
}

void destroy_tree(Norvik::TL_tree_list* tree) {
    auto& live = module().live;
    auto it = std::find(live.begin(), live.end(), tree);
    // A tree that is unknown or already destroyed is ignored; only its address is compared, not
    // what it points to.
    if (it == live.end()) return;
    TreeState& s = state_of(tree);
    std::vector<TL_item_t> rows;
    for (TL_item_t item : std::vector<TL_item_t>(s.top)) collect_subtree(s, item, &rows);
    remove_rows(tree, rows, true);
    // Searched for again because the nodes told above may have opened or closed other controls,
    // which would leave `it` pointing at the wrong place.
    live.erase(std::find(live.begin(), live.end(), tree));
    delete tree;
}

// A snapshot of the rows in tree order, closed branches included. Later changes to the tree do not
// show in it, and a null tree gives no rows.
std::vector<RowView> rows(Norvik::TL_tree_list* tree) {
    std::vector<RowView> out;
    if (tree == nullptr) return out;
    TreeState& s = state_of(tree);
    std::vector<TL_item_t> order;
    in_tree_order(s, s.top, &order);
    for (TL_item_t item : order) {
        const Item& i = s.items.at(item);
        RowView v;
        v.item = item;
        v.parent = i.parent;
        v.key = i.node ? i.node->askTag() : NULL_TAG;
        // Column 0 stands for the row; find is used as a row may have no text there yet.
        auto text = i.texts.find(0);
        v.text = text == i.texts.end() ? "" : text->second;
        v.icon = i.icon;
        v.selected = i.selected;
        v.check = i.check;
        v.expanded = i.expanded;
        v.expanded_once = i.expanded_once;
        // The same three signs that let Expand open a row.
        v.has_children = i.marked_with_children || i.node_has_children || !i.children.empty();
        out.push_back(std::move(v));
    }
    return out;
}

// Closing the newest control makes the one created before it the newest again.
Norvik::TL_tree_list* newest() { return module().live.empty() ? nullptr : module().live.back(); }

std::uint64_t newest_birth() { return module().live.empty() ? 0 : state_of(module().live.back()).birth; }

TL_item_t find_row(Norvik::TL_tree_list* tree, const std::string& row) {
    const std::vector<RowView> all = rows(tree);
    // "@2" means the third row in tree order, counted from 0 and including rows in closed
    // branches. A lone "@" is taken as text, and of several rows with the same text the first is
    // found.
    if (row.size() > 1 && row[0] == '@') {
        const std::size_t at = std::strtoul(row.c_str() + 1, nullptr, 10);
        return at < all.size() ? all[at].item : 0;
    }
    for (const RowView& v : all)
        if (v.text == row) return v.item;
    return 0;
}

// The entries are copies, but their labels still point into the module's strings, so they hold
// only until the next menu request or a reset.
std::vector<TL_menu_entry_s> loaded_menu() { return module().last_menu; }

// A click of the scripted user on a row of the newest control: the control
// changes the row's state first, then tells the row's node, as the window
// system does.
void perform(const TreeAction& action) {
    Norvik::TL_tree_list* tree = newest();
    const TL_item_t item = find_row(tree, action.row);
    // With no control open, find_row gets a null tree and gives 0, so the click is refused before
    // the null pointer is used below.
    if (item == 0) user().refuse(action, "the tree has no row \"" + action.row + "\"");
    TreeState& s = state_of(tree);
    Item& row = s.items.at(item);
    // Kept apart from the row, because the node is still called after steps in which the row
    // itself may be removed.
    Norvik::QJTL_node* node = row.node;
    const tag_t key = node->askTag();
    hx::journal().add_event("tree." + std::string(tree_action_word(action.kind)), std::to_string(key));
    TL_cell_s cell{item, 0};
    switch (action.kind) {
    case TreeAction::Kind::select: {
        // One row is selected at a time: the row selected before hears first.
        std::vector<TL_item_t> before;
        // The handles are collected first, since a node told of its deselection may change the map
        // this loop runs over. For the same reason each one is looked up again before use.
        for (const auto& [id, other] : s.items)
            if (other.selected && id != item) before.push_back(id);
        for (TL_item_t id : before) {
            Item* other = item_of(s, id);
            if (other == nullptr) continue;
            other->selected = false;
            TL_cell_s left{id, 0};
            other->node->OnSelected(tree, &left, false);
        }
        Item* clicked = item_of(s, item);
        if (clicked == nullptr) return;  // a deselected row's node took the row away
        clicked->selected = true;
        return node->OnSelected(tree, &cell, true);
    }
    case TreeAction::Kind::deselect:
        row.selected = false;
        return node->OnSelected(tree, &cell, false);
    case TreeAction::Kind::preselect:
        return node->OnPreselected(tree, item, true);
    case TreeAction::Kind::depreselect:
        return node->OnPreselected(tree, item, false);
    case TreeAction::Kind::check:
        row.check = TL_CHECK_CHECKED;
        return node->OnStateChange(tree, item, TL_CHECK_CHECKED);
    case TreeAction::Kind::uncheck:
        row.check = TL_CHECK_UNCHECKED;
        return node->OnStateChange(tree, item, TL_CHECK_UNCHECKED);
    case TreeAction::Kind::expand:
        // The click works as a toggle: the first opens the row and passes true to the node, the
        // next closes it and passes false.
        row.expanded = !row.expanded;
        if (row.expanded) row.expanded_once = true;
        return node->OnExpanded(tree, item, row.expanded);
    case TreeAction::Kind::double_click:
        return node->OnDefaultAction(tree, item);
    case TreeAction::Kind::menu: {
        MenuRequest request;
        // Lets TL_menu_load, called from inside GetContextMenu, find this request. The pointer
        // must be cleared both on return and on an error, as it refers to a local variable.
        module().asking = &request;
        TL_menu_entry_s* menu = nullptr;
        try {
            menu = node->GetContextMenu(tree, item);
        } catch (...) {
            module().asking = nullptr;
            throw;
        }
        module().asking = nullptr;
        if (!request.loaded && menu != nullptr) {
            // A node that hands its menu back without loading it still shows it.
            MenuRequest* saved = module().asking;
            // TL_menu_load fails without an open request, so this one is opened again for the
            // single call.
            module().asking = &request;
            TL_menu_load(menu, nullptr);
            module().asking = saved;
        }
        module().last_menu = request.entries;
        module().last_menu_labels = request.labels;
        // The copied entries still carry the node's own label pointers, which may die with its
        // menu. They are turned to the module's strings, and only after both vectors have their
        // final contents.
        for (std::size_t i = 0; i < module().last_menu.size(); ++i) module().last_menu[i].label = module().last_menu_labels[i].c_str();
        int command = 0;
        // The user may name an entry by label or by number: with entry 13 labelled "Delete", both
        // "Delete" and "13" give 13. The first match wins. An entry with id 0 cannot be chosen,
        // because 0 means nothing found yet and the search goes on.
        for (std::size_t i = 0; i < request.entries.size() && command == 0; ++i)
            if (request.labels[i] == action.command || std::to_string(request.entries[i].command_id) == action.command)
                command = request.entries[i].command_id;
        // The menu goes back to the node whichever entry the user took.
        struct GiveBack {
            Norvik::QJTL_node* node;
            TL_menu_entry_s* menu;
            // Runs on each way out of this case, so the menu is freed after OnMenuCommand has
            // returned and also when an error is thrown. Errors from FreeMenu stop here, as an
            // exception leaving a destructor would end the program.
            ~GiveBack() {
                try {
                    if (menu) node->FreeMenu(menu);
                } catch (...) {
                }
            }
        } give_back{node, menu};
        if (command == 0) user().refuse(action, "the row's menu has no entry \"" + action.command + "\"");
        hx::journal().add_event("tree.menu-command", std::vector<std::string>{std::to_string(key), std::to_string(command)});
        return node->OnMenuCommand(tree, item, command);
    }
    }
}

}  // namespace hx::tl
