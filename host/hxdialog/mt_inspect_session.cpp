// Session expectation on what an item dialog showed: `expect dialog-item
// "TITLE" ITEM value|sensitive|visible "STATE"` holds when the item (its
// label, or @N for its position) of the open dialog TITLE, or else of the
// dialog TITLE as it was when it closed last, showed STATE as it was then (its value as
// the toolkit shows it, or "true"/"false"). With `rows "ROW"...` it holds
// when a list shows exactly these rows in this order (none: an empty list).
#include <cstdlib>
#include <string>
#include <vector>

#include "hxdialog/mt_inspect.h"
#include "standin/session.h"

namespace {

using hx::session::ExpectationRegistrar;
using hx::session::Line;
using hx::session::Replay;
using hx::session::SessionError;

// The dialog TITLE as the user sees it now, or as it was when it closed.
bool find_dialog(const std::string& title, hx::dialog::DialogView& view) {
    if (hx::dialog::open_count() > 0) {
        view = hx::dialog::current();
        if (view.title == title) return true;
    }
    view = hx::dialog::last_closed(title);
    return view.title == title;
}

const hx::dialog::ItemView& item_of(const hx::dialog::DialogView& view, const std::string& item) {
    if (item.size() > 1 && item[0] == '@') return view.at(std::atoi(item.c_str() + 1));
    return view.item(item);
}

// The rows as one text for a report: each quoted, or "none".
std::string rows_text(const std::vector<std::string>& rows) {
    if (rows.empty()) return "none";
    std::string text;
    for (const std::string& row : rows) text += (text.empty() ? "\"" : " \"") + row + "\"";
    return text;
}

const ExpectationRegistrar dialog_item_kind{{
    "dialog-item", "dialog-item \"TITLE\" ITEM value|sensitive|visible \"STATE\" | rows [\"ROW\"...]", 3, 1003,
    [](Replay&, const Line& line) -> std::string {
        hx::dialog::DialogView view;
        if (!find_dialog(line.arg(0), view)) return "no dialog \"" + line.arg(0) + "\" is open or has closed";
        const hx::dialog::ItemView* item = nullptr;
        try {
            item = &item_of(view, line.arg(1));
        } catch (const std::out_of_range& e) {
            return e.what();
        }
        const std::string& what = line.arg(2);
        if (what == "rows") {
            const std::vector<std::string> wanted(line.words.begin() + 4, line.words.end());
            return item->entries == wanted ? "" : "rows are " + rows_text(item->entries);
        }
        const std::string shown = what == "value" ? item->value
                                  : what == "sensitive" ? (item->sensitive ? "true" : "false")
                                                        : (item->visible ? "true" : "false");
        return shown == line.arg(3) ? "" : what + " is \"" + shown + "\"";
    },
    {"dialog.open", "dialog.close"},
    [](const Line& line) {
        const std::string& what = line.arg(2);
        if (what == "rows") return;
        if (what != "value" && what != "sensitive" && what != "visible")
            throw SessionError("dialog-item states a value, sensitive, visible or rows, not \"" + what + "\"");
        if (line.arg_count() != 4) throw SessionError("dialog-item " + what + " takes one state, \"STATE\"");
    },
}};

}  // namespace
