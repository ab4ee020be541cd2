// Session keyword of the object-properties dialog:
//   properties profile      the user opens the properties of the object
//                           (a name bound to a tag, a body or a feature)
#include "hxdialog/obj_properties.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar properties_kw{{
    "properties", "properties OBJECT", 1, 1,
    [](Replay& replay, const Line& line) { UI_OBJ_edit_properties(static_cast<tag_t>(tag_word(replay, line.arg(0)))); },
}};

}  // namespace
}  // namespace hx::session
