// Session expectation on what an item dialog showed: `expect dialog-item
// "TITLE" ITEM value|sensitive|visible "STATE" [waiting]` holds when the item
// (its label, or @N for its position) of the open dialog TITLE, or else of
// the dialog TITLE as it was when it closed last, showed STATE as it was then
// (its value as the toolkit shows it, or "true"/"false"). ITEM `OK`, `Apply`,
// `Back` or `Cancel` names a navigation button: whether it is sensitive, and
// whether it is shown (Apply only in a dialog with an Apply entry). With
// `rows "ROW"...` it holds when a list shows exactly these rows in this order
// (none: an empty list); with `objects OBJECT...` when a selection item, or
// the active step of a steps item, holds exactly these objects in the order
// it shows them (none: it holds none).
//
// With `waiting` the expectation takes its place among the queued user
// actions and reads the dialog that waits for the next of them: the open
// dialog TITLE while the user is still working in it.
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

bool lists(const Line& line) { return line.arg(2) == "rows" || line.arg(2) == "objects"; }
bool waiting(const Line& line) { return !lists(line) && line.arg_count() == 5; }

// The dialog TITLE as the user sees it now, or as it was when it closed; with
// `waiting`, only the open dialog that waits.
bool find_dialog(const std::string& title, bool open_only, hx::dialog::DialogView& view) {
    if (hx::dialog::open_count() > 0) {
        view = hx::dialog::current();
        if (view.title == title) return true;
    }
    if (open_only) return false;
    view = hx::dialog::last_closed(title);
    return view.title == title;
}

bool is_navigation(const std::string& item) {
    return item == "OK" || item == "Apply" || item == "Back" || item == "Cancel";
}

// A navigation button: sensitive, or shown.
std::string navigation_state(const hx::dialog::DialogView& view, const std::string& button, const std::string& what) {
    if (what == "visible") return button != "Apply" || view.has_apply ? "true" : "false";
    const bool on = button == "OK"      ? view.ok_sensitive
                    : button == "Apply" ? view.has_apply && view.apply_sensitive
                    : button == "Back"  ? view.back_sensitive
                                        : view.cancel_sensitive;
    return on ? "true" : "false";
}

const hx::dialog::ItemView& item_of(const hx::dialog::DialogView& view, const std::string& item) {
    if (item.size() > 1 && item[0] == '@') return view.at(std::atoi(item.c_str() + 1));
    return view.item(item);
}

std::string item_state(const hx::dialog::DialogView& view, const std::string& label, const std::string& what) {
    const hx::dialog::ItemView& item = item_of(view, label);  // std::out_of_range naming it
    if (what == "value") return item.value;
    return (what == "sensitive" ? item.sensitive : item.visible) ? "true" : "false";
}

// The rows as one text for a report: each quoted, or "none".
std::string rows_text(const std::vector<std::string>& rows) {
    if (rows.empty()) return "none";
    std::string text;
    for (const std::string& row : rows) text += (text.empty() ? "\"" : " \"") + row + "\"";
    return text;
}

std::string objects_text(const std::vector<tag_t>& objects) {
    if (objects.empty()) return "none";
    std::string text;
    for (tag_t t : objects) text += (text.empty() ? "" : " ") + std::to_string(t);
    return text;
}

const ExpectationRegistrar dialog_item_kind{{
    "dialog-item",
    "dialog-item \"TITLE\" ITEM|OK|Apply|Back|Cancel value|sensitive|visible \"STATE\" [waiting] | ITEM rows [\"ROW\"...] | "
    "ITEM objects [OBJECT...]",
    3,
    1003,
    [](Replay& replay, const Line& line) -> std::string {
        hx::dialog::DialogView view;
        if (!find_dialog(line.arg(0), waiting(line), view)) {
            if (waiting(line))
                return hx::dialog::open_count() > 0 ? "the dialog waiting is \"" + view.title + "\""
                                                    : "no dialog is open";
            return "no dialog \"" + line.arg(0) + "\" is open or has closed";
        }
        const std::string& what = line.arg(2);
        if (what == "rows") {
            try {
                const std::vector<std::string>& rows = item_of(view, line.arg(1)).entries;
                const std::vector<std::string> wanted(line.words.begin() + 4, line.words.end());
                return rows == wanted ? "" : "rows are " + rows_text(rows);
            } catch (const std::out_of_range& e) {
                return e.what();
            }
        }
        if (what == "objects") {
            std::vector<tag_t> wanted;
            for (std::size_t i = 3; i < line.arg_count(); ++i)
                wanted.push_back(static_cast<tag_t>(hx::session::tag_word(replay, line.arg(i))));
            try {
                const std::vector<tag_t>& objects = item_of(view, line.arg(1)).objects;
                return objects == wanted ? "" : "objects are " + objects_text(objects);
            } catch (const std::out_of_range& e) {
                return e.what();
            }
        }
        std::string shown;
        try {
            shown = is_navigation(line.arg(1)) ? navigation_state(view, line.arg(1), what)
                                               : item_state(view, line.arg(1), what);
        } catch (const std::out_of_range& e) {
            return e.what();
        }
        return shown == line.arg(3) ? "" : what + " is \"" + shown + "\"";
    },
    {"dialog.open", "dialog.close"},
    [](const Line& line) {
        const std::string& what = line.arg(2);
        if (lists(line)) {
            if (is_navigation(line.arg(1))) throw SessionError("the " + line.arg(1) + " button has no " + what);
            return;
        }
        if (what != "value" && what != "sensitive" && what != "visible")
            throw SessionError("dialog-item states a value, sensitive, visible, rows or objects, not \"" + what + "\"");
        if (line.arg_count() < 4 || line.arg_count() > 5)
            throw SessionError("dialog-item " + what + " takes one state, \"STATE\", and at most \"waiting\"");
        if (is_navigation(line.arg(1)) && what == "value")
            throw SessionError("the " + line.arg(1) + " button has no value: state sensitive or visible");
        if (waiting(line) && line.arg(4) != "waiting")
            throw SessionError("expected \"waiting\" after the state, got \"" + line.arg(4) + "\"");
    },
    true,  // `waiting`: read the open dialog when it waits for the next action
    5,     // ... given after a value, sensitivity or visibility and its state
}};

}  // namespace
