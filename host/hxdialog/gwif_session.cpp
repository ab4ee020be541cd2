// Session keywords of the graphics-window field boxes:
//   type-field FIELD ITEM "TEXT"   the user types TEXT into item ITEM of box FIELD
//   press-field FIELD ITEM         the user presses item ITEM (a toggle or push button)
// ITEM is the item's position (from 0) or its name.
// Both are taken by the waiting item dialog, like the user's other actions.
// The expectation `expect field FIELD ITEM "TEXT" [waiting]` reads what an item shows;
// there ITEM is its position or its name.
#include <cctype>
#include <memory>

#include "hxdialog/gwif.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// An item given by its name (a word that begins with a letter or "_"), or
// else by its position.
bool named_item(const Line& line) {
    const std::string& word = line.arg(1);
    return !word.empty() && (std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_');
}

void queue_field(const Line& line, bool press) {
    auto a = std::make_unique<FieldAction>();
    a->field_id = static_cast<int>(line.integer(0));
    if (named_item(line))
        a->item_name = line.arg(1);
    else
        a->item = static_cast<int>(line.integer(1));
    a->press = press;
    if (!press) a->text = line.arg(2);
    a->origin = line.where();
    user().push(std::move(a));
}

// The box's number, and its item's position (from 0) or name.
void check_numbers(const Line& line) {
    line.integer(0);
    if (!named_item(line) && line.integer(1) < 0) throw SessionError("an item of a field box counts from 0");
}

const KeywordRegistrar type_field_kw{{
    "type-field", "type-field FIELD ITEM|NAME \"TEXT\"", 3, 3,
    [](Replay&, const Line& line) { queue_field(line, false); },
    check_numbers,
}};

const KeywordRegistrar press_field_kw{{
    "press-field", "press-field FIELD ITEM|NAME", 2, 2,
    [](Replay&, const Line& line) { queue_field(line, true); },
    check_numbers,
}};

// `expect field FIELD ITEM "TEXT" [waiting]`: the item (its position, or
// its name) of the live box shows TEXT now (a toggle 0 or 1), shown or
// hidden; with `waiting`, when the next UI waits (a box of a dialog's drag).
const ExpectationRegistrar field_kind{{
    "field", "field FIELD ITEM|NAME \"TEXT\" [waiting]", 3, 4,
    [](Replay&, const Line& line) -> std::string {
        const auto box = hx::gwif::find(static_cast<int>(line.integer(0)));
        if (!box) return "no field box " + line.arg(0);
        const hx::dialog::ItemView* item = nullptr;
        if (named_item(line)) {
            for (const auto& candidate : box->items)
                if (candidate.name == line.arg(1)) item = &candidate;
            if (item == nullptr) return "the box has no item named \"" + line.arg(1) + "\"";
        } else {
            const auto position = static_cast<std::size_t>(line.integer(1));
            if (position >= box->items.size()) return "the box has " + std::to_string(box->items.size()) + " items";
            item = &box->items[position];
        }
        return item->value == line.arg(2) ? "" : "the item shows \"" + item->value + "\"";
    },
    {"gwif.typed", "gwif.pressed"},
    [](const Line& line) {
        check_numbers(line);
        if (line.arg_count() == 4 && line.arg(3) != "waiting")
            throw SessionError("expected \"waiting\" after the text, got \"" + line.arg(3) + "\"");
    },
    true,
}};

}  // namespace
}  // namespace hx::session
