// What the user gives an item dialog while a section collection started
// inside it waits: the item dialog hands it on.
#pragma once

#include "standin/scripted_user.h"

namespace hx::section_collection {
// A pick without an item, or answer 1 to 3, goes to the collection started
// in the innermost open dialog: picks add or remove its curves, answer 3
// completes it (its completion callback runs) and 1 or 2 leave it. False
// when no collection of that dialog waits or the action is not for it.
bool take(const hx::Action& action);
}  // namespace hx::section_collection
