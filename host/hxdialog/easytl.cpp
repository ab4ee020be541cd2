// The tree-list application of the stand-in: rows kept in tree order with
// their selection order, a balance check that every application a command
// created is gone when it returns, and the scripted user's tree actions.
#include "hxdialog/easytl.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "hxcore/sm.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

struct Row {
    tag_t key = NULL_TAG;
    // Only a key: rows are not nested, and their order comes from the list that holds them.
    tag_t parent = NULL_TAG;
    std::string text;
    std::string icon;
    int check = TL_CHECK_NONE;
    bool expanded = false;
};

// Rows are found by key through an index, as a host tree finds them: a
// lookup, a step to the row before or after and a removal do not walk the tree.
struct AppState {
    // Handed back unchanged to both callbacks and by AskClientData.
    void* client_data = nullptr;
    Norvik::EASYTL_select_cb_t select_cb = nullptr;
    Norvik::EASYTL_menu_cb_t menu_cb = nullptr;
    std::vector<std::pair<int, std::string>> menu;  // command, label
    // Creation stamp, compared in perform with the newest stamp of hx::tl to decide which tree
    // gets an action.
    std::uint64_t birth = 0;
    std::list<Row> rows;  // tree order
    // Stores list iterators, which stay valid while other rows come and go; a vector would not
    // allow this. Each insertion or removal in rows must be matched here.
    std::unordered_map<tag_t, std::list<Row>::iterator> row_index;
    // Holds the same keys as the set below: the vector gives the order, the set a quick membership
    // test. Change both together, as SelectNode and unselect do.
    std::vector<tag_t> selection;  // selection order
    std::unordered_set<tag_t> selected;
    std::vector<std::string> icons;  // registered, in order

    bool is_selected(tag_t key) const { return selected.count(key) != 0; }
};

struct TreeState {
    // The state sits behind a unique_ptr so that its address survives when the vector grows or
    // closes a gap. The last element is the newest application, the one user actions and the row
    // views refer to.
    std::vector<std::pair<Norvik::EASYTL_app*, std::unique_ptr<AppState>>> apps;  // creation order
    // Number of applications alive when the balance was last started; the check compares against
    // it.
    std::size_t baseline = 0;
    std::uint64_t births = 0;  // never reset: a stamp stays unique in the process
    bool schema_made = false;
};

TreeState& tree_state() {
    static TreeState s;
    return s;
}

// The application's address is the key to its state, and the object itself is not read. An address
// not in the list gives null, which most methods turn into an error answer.
AppState* find(const Norvik::EASYTL_app* app) {
    for (auto& [a, s] : tree_state().apps)
        if (a == app) return s.get();
    return nullptr;
}

// Answers rows.end() for an unknown key, so callers compare with that before they dereference.
std::list<Row>::iterator row_of(AppState& s, tag_t key) {
    auto it = s.row_index.find(key);
    return it == s.row_index.end() ? s.rows.end() : it->second;
}

void unselect(AppState& s, tag_t key) {
    // The set decides first: a key that was not selected costs no search, and one that was is sure
    // to be found in the vector, so the erase below gets a valid iterator.
    if (s.selected.erase(key) == 0) return;
    s.selection.erase(std::find(s.selection.begin(), s.selection.end(), key));
}

const hx::StateRegistrar reset_trees{"tree lists", [] {
    // The memory came from a plain ::operator new in Create, so it goes back the same way. The
    // stamp counter and the baseline are left as they are.
    for (auto& [app, s] : tree_state().apps) ::operator delete(app);
    tree_state().apps.clear();
}};

const hx::BalanceRegistrar tree_balance{{
    "tree lists",
    [] {
        std::vector<std::string> problems;
        // Any difference counts, in either direction: one application before and two after is
        // reported, and so is one before and none after.
        if (tree_state().apps.size() != tree_state().baseline)
            problems.push_back(std::to_string(tree_state().apps.size()) + " tree-list applications live, " +
                               std::to_string(tree_state().baseline) + " before");
        return problems;
    },
    [] { tree_state().baseline = tree_state().apps.size(); },
}};

// Changes a row's selection and tells the client, as a click does.
void click(Norvik::EASYTL_app* app, AppState& s, tag_t key, bool select) {
    // A row already in the wanted state stays silent, so the client hears only of real changes.
    if (s.is_selected(key) == select) return;
    // The selection changes before the callback runs, so a client that asks for the selected nodes
    // inside it sees the new state. SelectNode itself tells nobody.
    app->SelectNode(key, select);
    if (s.select_cb) s.select_cb(app, s.client_data, key, select ? Norvik::EASYTL_SELECTED : Norvik::EASYTL_DESELECTED);
}

}  // namespace

namespace Norvik {

EASYTL_app* EASYTL_appFactory::Create(void* tree_control, const char* title, void* client_data,
                                      const EASYTL_description_s* description) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_appFactory::Create"), tree_control, title, client_data, description);
    // Without a tree control nothing is registered and no stamp is used up.
    if (tree_control == nullptr) return nullptr;
    auto s = std::make_unique<AppState>();
    s->client_data = client_data;
    // The description is optional; without it, or with a null callback in it, row events are
    // dropped.
    s->select_cb = description ? description->select_cb : nullptr;
    s->birth = hx::tree::next_birth();
    // Raw allocation followed by construction in place, so that Destroy can release the memory
    // with ::operator delete on its own address.
    auto* app = new (::operator new(sizeof(EASYTL_app))) EASYTL_app;
    tree_state().apps.emplace_back(app, std::move(s));
    return app;
}

void EASYTL_app::Destroy() {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::Destroy"));
    auto& apps = tree_state().apps;
    auto it = std::find_if(apps.begin(), apps.end(), [this](auto& p) { return p.first == this; });
    // An application that is not registered is left alone, so its memory is not released from
    // here.
    if (it == apps.end()) return;
    // The entry goes first, taking rows, selection and menu with it; the object's own memory
    // follows, and no member may be touched after that.
    apps.erase(it);
    ::operator delete(this);
}

// Removing an application only gives back what the host handed out.
const hx::GivesBack EASYTL_app_Destroy_gives_back{"Norvik::EASYTL_app::Destroy"};

int EASYTL_app::AddNode(tag_t parent, tag_t key, const char* text, int mode) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::AddNode"), parent, key, text, mode);
    if (call.programmed()) return call.result<int>();
    AppState* s = find(this);
    // A key names one row per application, so adding it twice answers 1 and leaves the first row
    // as it was.
    if (s == nullptr || key == NULL_TAG || row_of(*s, key) != s->rows.end()) return 1;
    // A parent has to be added before its children; NULL_TAG makes a top-level row.
    if (parent != NULL_TAG && row_of(*s, parent) == s->rows.end()) return 1;
    // The row goes to the end of the tree order whatever its parent is, so callers add rows in the
    // order they should appear. The returned iterator goes straight into the index.
    s->row_index[key] = s->rows.insert(s->rows.end(), {key, parent, text ? text : "", ""});
    return 0;
}

int EASYTL_app::RemoveNode(tag_t key) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::RemoveNode"), key);
    if (call.programmed()) return call.result<int>();
    AppState* s = find(this);
    if (s == nullptr) return 1;
    auto it = row_of(*s, key);
    if (it == s->rows.end()) return 1;
    // Only this row is taken out; rows that name it as their parent stay in the list.
    s->rows.erase(it);
    s->row_index.erase(key);
    // Keeps the selection to existing rows, as AskSelectedNodes copies the keys without checking
    // them. The client is not told.
    unselect(*s, key);
    return 0;
}

int EASYTL_app::AskSelectedNodes(int* count, tag_t** keys) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::AskSelectedNodes"), count, keys);
    *count = 0;
    *keys = nullptr;
    AppState* s = find(this);
    if (s == nullptr) return 1;
    // An empty selection is a success with a count of 0 and a null array.
    if (s->selection.empty()) return 0;
    *keys = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * s->selection.size()));
    if (*keys == nullptr) return 1;  // no memory: nothing selected is reported
    // The keys come in the order they were selected, not in tree order. The array is allocated
    // with SM_alloc and passes to the caller.
    std::copy(s->selection.begin(), s->selection.end(), *keys);
    *count = static_cast<int>(s->selection.size());
    return 0;
}

int EASYTL_app::SelectNode(tag_t key, logical select) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::SelectNode"), key, select);
    AppState* s = find(this);
    if (s == nullptr || row_of(*s, key) == s->rows.end()) return 1;
    // The insertion reports whether the key is new, so selecting a row twice neither duplicates it
    // nor moves it: after A, B, A the order is still A, B.
    if (select && s->selected.insert(key).second) s->selection.push_back(key);
    if (!select) unselect(*s, key);
    return 0;
}

logical EASYTL_app::IsNodeSelected(tag_t key) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::IsNodeSelected"), key);
    AppState* s = find(this);
    return s && s->is_selected(key);
}

int EASYTL_app::SetNodeIcon(tag_t key, const char* icon) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::SetNodeIcon"), key, icon);
    AppState* s = find(this);
    if (s == nullptr) return 1;
    auto it = row_of(*s, key);
    if (it == s->rows.end()) return 1;
    // A null icon clears the name. The name is not compared with the registered icons.
    it->icon = icon ? icon : "";
    return 0;
}

int EASYTL_app::RegisterIcon(const char* icon) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::RegisterIcon"), icon);
    if (call.programmed()) return call.result<int>();
    AppState* s = find(this);
    if (s == nullptr || icon == nullptr || *icon == '\0') return 1;
    // A name registered before keeps its first place, and the call still succeeds.
    if (std::find(s->icons.begin(), s->icons.end(), icon) == s->icons.end()) s->icons.emplace_back(icon);
    return 0;
}

int EASYTL_app::SetColumnText(tag_t key, int column, const char* text) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::SetColumnText"), key, column, text);
    AppState* s = find(this);
    if (s == nullptr) return 1;
    auto it = row_of(*s, key);
    if (it == s->rows.end()) return 1;
    // Column 1 is the row text that perform searches and rows() shows. Other columns are accepted
    // with 0 but not stored.
    if (column == 1) it->text = text ? text : "";
    return 0;
}

tag_t EASYTL_app::AskPreviousNode(tag_t key) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::AskPreviousNode"), key);
    AppState* s = find(this);
    if (s == nullptr) return NULL_TAG;
    auto it = row_of(*s, key);
    // The step is taken in the flat tree order, so the answer may be a row with another parent.
    // The first row and an unknown key both give NULL_TAG; stepping back from begin() would be
    // invalid.
    return it == s->rows.end() || it == s->rows.begin() ? NULL_TAG : std::prev(it)->key;
}

tag_t EASYTL_app::AskNextNode(tag_t key) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::AskNextNode"), key);
    AppState* s = find(this);
    if (s == nullptr) return NULL_TAG;
    auto it = row_of(*s, key);
    // The end test comes first because std::next may not be applied to end().
    return it == s->rows.end() || std::next(it) == s->rows.end() ? NULL_TAG : std::next(it)->key;
}

int EASYTL_app::SetNodeCheckState(tag_t key, int state) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::SetNodeCheckState"), key, state);
    if (call.programmed()) return call.result<int>();
    AppState* s = find(this);
    // The range test relies on the check states being consecutive from TL_CHECK_NONE to
    // TL_CHECK_CHECKED.
    if (s == nullptr || state < TL_CHECK_NONE || state > TL_CHECK_CHECKED) return 1;
    auto it = row_of(*s, key);
    if (it == s->rows.end()) return 1;
    // Sets the state silently; the client is told only when the user's check or uncheck goes
    // through perform.
    it->check = state;
    return 0;
}

int EASYTL_app::AskNodeCheckState(tag_t key, int* state) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::AskNodeCheckState"), key, state);
    if (call.programmed()) return call.result<int>();
    if (state == nullptr) return 1;
    *state = TL_CHECK_NONE;
    // The state was already set to none, so an unknown application or row leaves a defined value
    // next to the error.
    AppState* s = find(this);
    if (s == nullptr) return 1;
    auto it = row_of(*s, key);
    if (it == s->rows.end()) return 1;
    *state = it->check;
    return 0;
}

int EASYTL_app::ExpandNode(tag_t key, int code) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::ExpandNode"), key, code);
    if (call.programmed()) return call.result<int>();
    AppState* s = find(this);
    if (s == nullptr || (code != TVE_EXPAND && code != TVE_COLLAPSE && code != TVE_TOGGLE)) return 1;
    auto it = row_of(*s, key);
    if (it == s->rows.end()) return 1;
    // Toggle flips the stored flag; otherwise the flag becomes true for expand and false for
    // collapse. No event is sent.
    it->expanded = code == TVE_TOGGLE ? !it->expanded : code == TVE_EXPAND;
    return 0;
}

logical EASYTL_app::IsNodeExpanded(tag_t key) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::IsNodeExpanded"), key);
    AppState* s = find(this);
    if (s == nullptr) return false;
    auto it = row_of(*s, key);
    return it != s->rows.end() && it->expanded;
}

int EASYTL_app::SetContextMenu(const TL_menu_entry_s* menu, EASYTL_menu_cb_t menu_cb) {
    hx::HostCall call(HX_CALL_SITE("Norvik::EASYTL_app::SetContextMenu"), menu, menu_cb);
    if (call.programmed()) return call.result<int>();
    AppState* s = find(this);
    if (s == nullptr) return 1;
    constexpr int kMostEntries = 256;
    std::vector<std::pair<int, std::string>> entries;
    // A null menu skips the loop, so the call then clears the menu. The cap bounds the reading if
    // no end entry turns up within 256 entries.
    for (int i = 0; menu != nullptr && i < kMostEntries; ++i) {
        const bool empty_label = menu[i].label == nullptr || menu[i].label[0] == '\0';
        // Only an entry with both command 0 and no label ends the menu. One with a command but no
        // label is kept with an empty text.
        if (menu[i].command_id == 0 && empty_label) break;
        entries.emplace_back(menu[i].command_id, empty_label ? "" : menu[i].label);
    }
    // The new menu replaces the old one as a whole, with labels copied, so the caller's array is
    // not needed afterwards.
    s->menu = std::move(entries);
    s->menu_cb = menu_cb;
    return 0;
}

void* EASYTL_app::AskClientData() const {
    AppState* s = find(this);
    return s ? s->client_data : nullptr;
}

int EASYTL_init_schema() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    tree_state().schema_made = true;
    return 0;
}

}  // namespace Norvik

namespace hx {

namespace {

struct KindWord {
    TreeAction::Kind kind;
    const char* word;
};

// Read in both directions, kind to word and word to kind. A new kind needs a row here, or it
// prints as "?" and cannot be named in text.
constexpr KindWord kind_words[] = {
    {TreeAction::Kind::select, "select"},           {TreeAction::Kind::deselect, "deselect"},
    {TreeAction::Kind::preselect, "preselect"},     {TreeAction::Kind::depreselect, "depreselect"},
    {TreeAction::Kind::check, "check"},             {TreeAction::Kind::uncheck, "uncheck"},
    {TreeAction::Kind::expand, "expand"},           {TreeAction::Kind::double_click, "double-click"},
    {TreeAction::Kind::menu, "menu"},
};

}  // namespace

const char* tree_action_word(TreeAction::Kind kind) {
    for (const KindWord& k : kind_words)
        if (k.kind == kind) return k.word;
    return "?";
}

// When the word is unknown *kind keeps its old value, so callers must look at the result first.
bool tree_action_kind(const std::string& word, TreeAction::Kind* kind) {
    for (const KindWord& k : kind_words)
        if (word == k.word) {
            *kind = k.kind;
            return true;
        }
    return false;
}

std::string TreeAction::describe() const {
    // A menu action on the row Hole with the command Delete reads: row menu "Hole" "Delete". For
    // other kinds the command is left out.
    return std::string("row ") + tree_action_word(kind) + " \"" + row + "\"" +
           (kind == Kind::menu ? " \"" + command + "\"" : "");
}

void act_on_row(TreeAction::Kind kind, std::string row, std::string command) {
    auto a = std::make_unique<TreeAction>();
    a->kind = kind;
    a->row = std::move(row);
    a->command = std::move(command);
    // The action is only handed to the scripted user here; the row name is not looked up before
    // perform.
    user().push(std::move(a));
}

void select_row(std::string row) { act_on_row(TreeAction::Kind::select, std::move(row)); }

void deselect_row(std::string row) { act_on_row(TreeAction::Kind::deselect, std::move(row)); }

namespace tree {

std::vector<RowView> rows() {
    std::vector<RowView> out;
    // Without an application the answer is empty; otherwise the newest one is shown, and older
    // ones that are still alive are ignored.
    if (tree_state().apps.empty()) return out;
    AppState& s = *tree_state().apps.back().second;
    for (const Row& r : s.rows) {
        // The views hold copies, so later changes to the tree do not reach them.
        out.push_back({r.key, r.text, r.icon, s.is_selected(r.key), r.check, r.expanded});
    }
    return out;
}

std::vector<std::string> registered_icons() {
    if (tree_state().apps.empty()) return {};
    return tree_state().apps.back().second->icons;
}

std::size_t live_apps() { return tree_state().apps.size(); }

// Counts up before answering, so the first stamp is 1 and 0 is free to mean that there is no
// application.
std::uint64_t next_birth() { return ++tree_state().births; }

std::uint64_t newest_app_birth() { return tree_state().apps.empty() ? 0 : tree_state().apps.back().second->birth; }

namespace {

// Tells the client of a row event, as a click does.
void tell(Norvik::EASYTL_app* app, AppState& s, tag_t key, int event) {
    if (s.select_cb) s.select_cb(app, s.client_data, key, event);
}

void choose_from_menu(Norvik::EASYTL_app* app, AppState& s, tag_t key, const TreeAction& action) {
    int command = 0;
    // An entry matches by its label or by its number written as text, so both "Delete" and "12"
    // find an entry with id 12 and label Delete. The first match wins.
    for (const auto& [id, label] : s.menu)
        if (label == action.command || std::to_string(id) == action.command) {
            command = id;
            break;
        }
    // 0 stands for no match, so an entry whose id is 0 cannot be chosen. The callback is called
    // further down without another test, which relies on refuse not returning.
    if (command == 0 || s.menu_cb == nullptr) user().refuse(action, "the row's menu has no entry \"" + action.command + "\"");
    hx::journal().add_event("tree.menu-command", std::vector<std::string>{std::to_string(key), std::to_string(command)});
    s.menu_cb(app, s.client_data, key, command);
}

}  // namespace

void perform(const TreeAction& action) {
    // The tree created last gets the action. Both sides answer with a creation stamp, and equal
    // stamps, such as 0 and 0 when neither has a tree, stay on this path and reach the refusal
    // below.
    if (hx::tl::newest_birth() > newest_app_birth()) return hx::tl::perform(action);
    if (tree_state().apps.empty()) user().refuse(action, "no tree list is shown");
    auto& [app, s] = tree_state().apps.back();
    tag_t key = NULL_TAG;
    // "@2" means the third row in tree order, counted from 0. A lone "@" is treated as a row text.
    // What follows the sign must start with a number for std::stoul.
    if (action.row.size() > 1 && action.row[0] == '@') {
        const std::size_t at = std::stoul(action.row.substr(1));
        // An index past the end leaves the key at NULL_TAG and is refused like an unknown name.
        if (at < s->rows.size()) key = std::next(s->rows.begin(), static_cast<std::ptrdiff_t>(at))->key;
    } else {
        // When several rows share a text the first in tree order is taken; the later ones can be
        // reached with "@" and their index.
        for (const Row& r : s->rows)
            if (r.text == action.row) {
                key = r.key;
                break;
            }
    }
    if (key == NULL_TAG) user().refuse(action, "the tree has no row \"" + action.row + "\"");
    // Written before the action is carried out, so the event stands ahead of whatever the client's
    // callback adds to the journal.
    hx::journal().add_event(std::string("tree.") + tree_action_word(action.kind), std::to_string(key));
    // The key was just taken from an existing row, so the lookup cannot answer end().
    Row& row = *row_of(*s, key);
    switch (action.kind) {
    case TreeAction::Kind::select:
    case TreeAction::Kind::deselect:
        return click(app, *s, key, action.kind == TreeAction::Kind::select);
    case TreeAction::Kind::preselect:
        // Preselection is only an event: no row keeps it as a state.
        return tell(app, *s, key, Norvik::EASYTL_PRESELECTED);
    case TreeAction::Kind::depreselect:
        return tell(app, *s, key, Norvik::EASYTL_DEPRESELECTED);
    case TreeAction::Kind::check:
        // The state is stored before the client is told, so AskNodeCheckState inside the callback
        // already answers checked. The event is sent even if the row was checked before.
        row.check = TL_CHECK_CHECKED;
        return tell(app, *s, key, Norvik::EASYTL_CHECKED);
    case TreeAction::Kind::uncheck:
        row.check = TL_CHECK_UNCHECKED;
        return tell(app, *s, key, Norvik::EASYTL_UNCHECKED);
    case TreeAction::Kind::expand:
        // This works as a toggle: on a row that is already open, expand closes it and the client
        // receives EASYTL_COLLAPSED.
        row.expanded = !row.expanded;
        return tell(app, *s, key, row.expanded ? Norvik::EASYTL_EXPANDED : Norvik::EASYTL_COLLAPSED);
    // On an unselected row the client hears two events, selected and then double-clicked. On a
    // selected one click returns at once and only the second is sent.
    case TreeAction::Kind::double_click:
        // The first click selects the row, as a list's double-click does.
        click(app, *s, key, true);
        return tell(app, *s, key, Norvik::EASYTL_DOUBLE_CLICKED);
    case TreeAction::Kind::menu:
        return choose_from_menu(app, *s, key, action);
    }
}

}  // namespace tree
}  // namespace hx
