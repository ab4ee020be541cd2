// Session keyword of the linked exterior's searches:
//   visible-faces f1 f2     the exterior-face searches find faces f1 and f2
//   visible-faces           they find none
// The faces are names `face` lines bound.
#include <vector>

#include "hxmodel/linked_exterior.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar visible_faces_kw{{
    "visible-faces", "visible-faces [FACE...]", 0, 1000,
    [](Replay& replay, const Line& line) {
        std::vector<tag_t> faces;
        for (std::size_t i = 0; i < line.arg_count(); ++i) faces.push_back(tag_word(replay, line.arg(i)));
        hx::linked_exterior::set_visible_faces(faces);
    },
}};

}  // namespace
}  // namespace hx::session
