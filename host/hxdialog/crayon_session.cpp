// Session keyword of the region-drawing tool:
//   crayon X Y X Y...    the user clicks these screen positions one after
//                        another (each a click in space for the newest
//                        gesture context, which hands it to the crayon)
#include <string>

#include "hxdialog/git.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar crayon_kw{{
    "crayon", "crayon X Y X Y...", 2, 2000,
    [](Replay&, const Line& line) {
        for (std::size_t i = 0; i + 1 < line.arg_count(); i += 2) hx::pick_at({line.real(i), line.real(i + 1)});
    },
    [](const Line& line) {
        if (line.arg_count() % 2 != 0) throw SessionError("crayon takes screen positions as X Y pairs");
        for (std::size_t i = 0; i < line.arg_count(); ++i) line.real(i);
    },
}};

}  // namespace
}  // namespace hx::session
