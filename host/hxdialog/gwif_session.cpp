// Session keywords of the graphics-window field boxes:
//   type-field FIELD ITEM "TEXT"   the user types TEXT into item ITEM of box FIELD
//   press-field FIELD ITEM         the user presses item ITEM (a toggle or push button)
// Both are taken by the waiting item dialog, like the user's other actions.
// The expectation `expect field FIELD ITEM "TEXT"` reads what an item shows.
#include <memory>

#include "hxdialog/gwif.h"
#include "standin/session.h"

namespace hx::session {
namespace {

void queue_field(const Line& line, bool press) {
    auto a = std::make_unique<FieldAction>();
    a->field_id = static_cast<int>(line.integer(0));
    a->item = static_cast<int>(line.integer(1));
    a->press = press;
    if (!press) a->text = line.arg(2);
    a->origin = line.where();
    user().push(std::move(a));
}

void check_numbers(const Line& line) {
    line.integer(0);
    if (line.integer(1) < 0) throw SessionError("an item of a field box counts from 0");
}

const KeywordRegistrar type_field_kw{{
    "type-field", "type-field FIELD ITEM \"TEXT\"", 3, 3,
    [](Replay&, const Line& line) { queue_field(line, false); },
    check_numbers,
}};

const KeywordRegistrar press_field_kw{{
    "press-field", "press-field FIELD ITEM", 2, 2,
    [](Replay&, const Line& line) { queue_field(line, true); },
    check_numbers,
}};

// `expect field FIELD ITEM "TEXT"`: the item of the live box shows TEXT now
// (a toggle 0 or 1), shown or hidden.
const ExpectationRegistrar field_kind{{
    "field", "field FIELD ITEM \"TEXT\"", 3, 3,
    [](Replay&, const Line& line) -> std::string {
        const auto box = hx::gwif::find(static_cast<int>(line.integer(0)));
        if (!box) return "no field box " + line.arg(0);
        const auto item = static_cast<std::size_t>(line.integer(1));
        if (item >= box->items.size()) return "the box has " + std::to_string(box->items.size()) + " items";
        const std::string& shown = box->items[item].value;
        return shown == line.arg(2) ? "" : "the item shows \"" + shown + "\"";
    },
    {"gwif.typed", "gwif.pressed"},
    check_numbers,
}};

}  // namespace
}  // namespace hx::session
