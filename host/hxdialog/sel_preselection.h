// Preselection: whether objects under the cursor are highlighted before a
// pick (on at start), and the objects a command lights more strongly while
// the cursor is over an object of its own.
#pragma once

#include "hxcore/types.h"

logical SEL_ask_preselection_mode();
// Answers 0.
int SEL_set_preselection_mode(logical on);

#include <vector>

// Lights the live object strongly (the preselection's look) until the
// cursor moves on. 0, or 1 for NULL_TAG or an object that is gone.
int SEL_set_superhilite(tag_t object);

namespace hx::sel {
// The objects lit with SEL_set_superhilite, in order (a set of the stand-in
// that nothing clears but a new session).
const std::vector<tag_t>& superhighlighted();
}  // namespace hx::sel
