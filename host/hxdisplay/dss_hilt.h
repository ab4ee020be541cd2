// Highlight of single objects in the graphics window. The stand-in keeps the
// set of highlighted objects so tests see what the user sees highlighted.
#pragma once

#include <vector>

#include "hxcore/types.h"

// Each returns 0, or 1 for the null tag.
int DSS_HILT_highlight_object(tag_t object);
int DSS_HILT_unhighlight_object(tag_t object);

namespace hx::highlight {
bool is_highlighted(tag_t object);
// The highlighted objects, in the order they were highlighted.
const std::vector<tag_t>& highlighted();
}  // namespace hx::highlight
