// Session lines for trimmed faces: a rectangular hole cut into a face.
//
//   face-grid sheet 1 1
//   face top sheet 1
//   face-hole top 0.25 0.75 0.4 0.6
#include <string>

#include "hxentity/face_trim.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar face_hole_kw{{
    "face-hole", "face-hole FACE U0 U1 V0 V1", 5, 5,
    [](Replay& replay, const Line& line) {
        const auto face = static_cast<tag_t>(replay.lookup(line.arg(0), "tag"));
        if (!hx::trim::add_hole(face, line.real(1), line.real(2), line.real(3), line.real(4)))
            throw SessionError("\"" + line.arg(0) +
                               "\" takes no such hole: a face, and U0 < U1, V0 < V1 strictly inside (0, 1) "
                               "without touching another hole");
    },
}};

}  // namespace
}  // namespace hx::session
