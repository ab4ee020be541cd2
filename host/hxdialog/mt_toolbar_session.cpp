// Session keyword of the toolbar combos: the user chooses an entry.
//   combo ID "VALUE"     VALUE is an entry's text or "@N"
#include <stdexcept>

#include "hxdialog/mt_toolbar.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar combo_kw{{
    "combo", "combo ID \"VALUE\"", 2, 2,
    [](Replay&, const Line& line) {
        try {
            hx::toolbar::choose(line.arg(0), line.arg(1));
        } catch (const std::invalid_argument& e) {
            throw SessionError(e.what());
        }
    },
}};

}  // namespace
}  // namespace hx::session
