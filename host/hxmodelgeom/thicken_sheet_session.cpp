// Session keyword of the thicken service:
//   thicken-failure 2 face1 face2
// lines up a failure for the next thicken construction or rebuild not yet
// given one: it fails with that code and names those faces as the ones
// that caused it.
#include <vector>

#include "hxmodelgeom/thicken_sheet.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar thicken_failure_kw{{
    "thicken-failure", "thicken-failure CODE [FACE...]", 1, 64,
    [](Replay& replay, const Line& line) {
        const long long code = line.integer(0);
        std::vector<tag_t> faces;
        for (std::size_t i = 1; i < line.arg_count(); ++i) faces.push_back(tag_word(replay, line.arg(i)));
        hx::thicken::fail_next(static_cast<int>(code), std::move(faces));
    },
}};

}  // namespace
}  // namespace hx::session
