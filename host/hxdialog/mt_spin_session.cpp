// Session line of the spin arrows: `spin ITEM up|down`.
#include <cstdlib>

#include "hxdialog/mt_spin.h"
#include "standin/session.h"

namespace hx {

// Only queues the action; the value changes when the queue reaches it.
void spin(ItemRef item, bool up) {
    auto a = std::make_unique<SpinAction>();
    a->item = std::move(item);
    a->up = up;
    user().push(std::move(a));
}

}  // namespace hx

namespace hx::session {
namespace {

const KeywordRegistrar spin_kw{{
    "spin", "spin ITEM up|down", 2, 2,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<SpinAction>();
        const std::string& word = line.arg(0);
        // "@3" means the item at position 3; a word without the at sign goes to ItemRef unchanged.
        if (!word.empty() && word[0] == '@') {
            char* end = nullptr;
            const long position = std::strtol(word.c_str() + 1, &end, 10);
            // The size test catches a lone "@", where strtol converts nothing yet stops at the
            // terminator; the end test catches "@3x".
            if (word.size() < 2 || *end != '\0' || position < 0) throw SessionError("\"" + word + "\" is not an item position");
            a->item = ItemRef(static_cast<int>(position));
        } else {
            a->item = ItemRef(word);
        }
        // Checked first, so that anything other than "up" below can only be "down".
        if (line.arg(1) != "up" && line.arg(1) != "down") throw SessionError("expected \"up\" or \"down\", got \"" + line.arg(1) + "\"");
        a->up = line.arg(1) == "up";
        a->origin = line.where();
        user().push(std::move(a));
    },
}};

}  // namespace
}  // namespace hx::session
