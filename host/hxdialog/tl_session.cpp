// Session lines of tree lists: the user's clicks on rows, a tree of no
// library to click on, and what a session states about the rows.
//
//   row select|deselect|preselect|depreselect|check|uncheck|expand|double-click "ROW"
//   row menu "ROW" "COMMAND"             # the user chooses COMMAND in the row's context menu
//   tree-list open demo "Alpha" "Alpha/Beta" menu "Rename"   # rows (PARENT/TEXT below a row), menu entries
//   tree-list show demo                   # the tree takes the row actions queued before
//   tree-list close demo
//   expect row "Beta" checked|expanded|selected|absent
#include <memory>
#include <string>

#include "hxdialog/easytl.h"
#include "hxdialog/tl.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "standin/session.h"

namespace hx::session {
namespace {

constexpr tag_t kFirstDemoKey = 1001;

void check_row_line(const Line& line) {
    TreeAction::Kind kind;
    if (!tree_action_kind(line.arg(0), &kind))
        throw SessionError("expected select, deselect, preselect, depreselect, check, uncheck, expand, double-click or "
                           "menu, got \"" + line.arg(0) + "\"");
    const std::size_t words = kind == TreeAction::Kind::menu ? 3 : 2;
    if (line.arg_count() != words)
        throw SessionError("\"row " + line.arg(0) + "\" takes " + std::to_string(words - 1) + " word(s)");
}

const KeywordRegistrar row_kw{{
    "row", "row select|deselect|preselect|depreselect|check|uncheck|expand|double-click \"ROW\" | row menu \"ROW\" \"COMMAND\"",
    2, 3,
    [](Replay&, const Line& line) {
        check_row_line(line);
        auto a = std::make_unique<TreeAction>();
        tree_action_kind(line.arg(0), &a->kind);
        a->row = line.arg(1);
        if (a->kind == TreeAction::Kind::menu) a->command = line.arg(2);
        a->origin = line.where();
        user().push(std::move(a));
    },
    check_row_line,
}};

// The demo tree: an easy application on a control of no dialog whose
// client journals every row event it hears.
struct DemoTree {
    Norvik::TL_tree_list* control = nullptr;
    Norvik::EASYTL_app* app = nullptr;
};

void demo_event(Norvik::EASYTL_app*, void*, tag_t key, int event) {
    hx::journal().add_event("tree-list.event", std::vector<std::string>{std::to_string(key), std::to_string(event)});
}

void demo_command(Norvik::EASYTL_app*, void*, tag_t key, int command) {
    hx::journal().add_event("tree-list.command", std::vector<std::string>{std::to_string(key), std::to_string(command)});
}

// Closing gives the application and the control back; a host error of the
// application's Destroy must not keep the control.
void close_demo(DemoTree* tree) {
    std::unique_ptr<DemoTree> owned(tree);
    struct ControlCloser {
        Norvik::TL_tree_list* control;
        ~ControlCloser() { hx::tl::destroy_tree(control); }
    } control_closer{tree->control};
    if (tree->app) tree->app->Destroy();
}

struct DemoCloser {
    void operator()(DemoTree* tree) const {
        try {
            close_demo(tree);
        } catch (...) {
            // Reached on an error path only: the error that got here goes on.
        }
    }
};

void open_demo(Replay& replay, const Line& line) {
    if (replay.has(line.arg(1))) throw SessionError("\"" + line.arg(1) + "\" is already bound");
    std::vector<std::string> rows, menu;
    bool in_menu = false;
    for (std::size_t i = 2; i < line.arg_count(); ++i) {
        if (!in_menu && line.arg(i) == "menu") {
            in_menu = true;
            continue;
        }
        (in_menu ? menu : rows).push_back(line.arg(i));
    }
    // The tree is the line's until it is bound: a host error or a refusal on
    // the way takes it away again.
    std::unique_ptr<DemoTree, DemoCloser> tree(new DemoTree);
    tree->control = hx::tl::create_tree();
    Norvik::EASYTL_description_s description{3, {300, {false, false, true}, nullptr}, demo_event};
    tree->app = Norvik::EASYTL_appFactory::Create(tree->control, line.arg(1).c_str(), nullptr, &description);
    if (tree->app == nullptr) throw SessionError("the host makes no tree application");
    std::vector<std::pair<std::string, tag_t>> keys;
    for (const std::string& row : rows) {
        const std::size_t slash = row.rfind('/');
        const std::string text = slash == std::string::npos ? row : row.substr(slash + 1);
        tag_t parent = NULL_TAG;
        if (slash != std::string::npos)
            for (const auto& [name, key] : keys)
                if (name == row.substr(0, slash)) parent = key;
        const tag_t key = kFirstDemoKey + static_cast<tag_t>(keys.size());
        if (tree->app->AddNode(parent, key, text.c_str(), Norvik::EASYTL_APPEND) != 0)
            throw SessionError("the tree refuses the row \"" + row + "\"");
        keys.emplace_back(text, key);
    }
    std::vector<TL_menu_entry_s> entries;
    for (std::size_t i = 0; i < menu.size(); ++i)
        entries.push_back({static_cast<int>(i) + 1, menu[i].c_str(), 0, 0, 0, 0, 5, 0});
    entries.push_back({0, "", 0, 0, 0, 0, 0, 0});
    if (tree->app->SetContextMenu(entries.data(), demo_command) != 0) throw SessionError("the tree refuses its menu");
    replay.bind(line.arg(1), "tree list", reinterpret_cast<std::uintptr_t>(tree.get()));
    tree.release();
}

void check_tree_list_line(const Line& line) {
    const std::string& action = line.arg(0);
    if (action != "open" && action != "show" && action != "close")
        throw SessionError("expected open, show or close, got \"" + action + "\"");
    if (action != "open" && line.arg_count() != 2) throw SessionError("\"" + action + "\" takes the tree's name only");
}

const KeywordRegistrar tree_list_kw{{
    "tree-list", "tree-list open NAME [\"ROW\"|\"PARENT/ROW\"]... [menu \"LABEL\"...] | tree-list show|close NAME", 2, 128,
    [](Replay& replay, const Line& line) {
        check_tree_list_line(line);
        const std::string& action = line.arg(0);
        if (action == "open") return open_demo(replay, line);
        auto* tree = reinterpret_cast<DemoTree*>(replay.lookup(line.arg(1), "tree list"));
        if (action == "close") {
            replay.unbind(line.arg(1));
            return close_demo(tree);
        }
        // The tree takes the row clicks queued before this line, in order.
        while (dynamic_cast<const TreeAction*>(user().peek()) != nullptr) {
            std::unique_ptr<Action> next = user().next("tree list \"" + line.arg(1) + "\"");
            hx::tree::perform(static_cast<const TreeAction&>(*next));
        }
    },
    check_tree_list_line,
}};

const ReleaseRegistrar release_demo{"tree list", [](std::uintptr_t value) {
    DemoCloser{}(reinterpret_cast<DemoTree*>(value));
}};

// The state of a row of the newest tree, a control's or an easy
// application's, as the user's clicks find it.
struct RowState {
    bool found = false;
    bool selected = false, checked = false, expanded = false;
};

RowState row_state(const std::string& row) {
    if (hx::tl::newest_birth() > hx::tree::newest_app_birth()) {
        Norvik::TL_tree_list* tree = hx::tl::newest();
        const TL_item_t item = hx::tl::find_row(tree, row);
        for (const hx::tl::RowView& v : hx::tl::rows(tree))
            if (item != 0 && v.item == item) return {true, v.selected, v.check == TL_CHECK_CHECKED, v.expanded};
        return {};
    }
    const std::vector<hx::tree::RowView> rows = hx::tree::rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].text == row || row == "@" + std::to_string(i))
            return {true, rows[i].selected, rows[i].check == TL_CHECK_CHECKED, rows[i].expanded};
    return {};
}

void check_expect_row(const Line& line) {
    const std::string& what = line.arg(1);
    if (what != "checked" && what != "expanded" && what != "selected" && what != "absent")
        throw SessionError("expected checked, expanded, selected or absent, got \"" + what + "\"");
}

const ExpectationRegistrar row_kind{{
    "row", "row \"ROW\" checked|expanded|selected|absent", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        const RowState state = row_state(line.arg(0));
        const std::string& what = line.arg(1);
        if (what == "absent") return state.found ? "the row is shown" : "";
        if (!state.found) return "no row \"" + line.arg(0) + "\" is shown";
        const bool holds = what == "checked" ? state.checked : what == "expanded" ? state.expanded : state.selected;
        return holds ? "" : "the row is not " + what;
    },
    {"tree.select", "tree.check", "tree.expand"},
    check_expect_row,
}};

}  // namespace
}  // namespace hx::session
