// Hiding an entity while a preview stands in for it: gt314 hides, gt315s
// shows it again. Hiding nests per entity; the fixture checks that what a
// command hid is shown again.
#pragma once

#include "hxcore/types.h"

void gt314(tag_t entity);
void gt315s(tag_t entity);

namespace hx::display {
bool is_hidden(tag_t entity);
}  // namespace hx::display
