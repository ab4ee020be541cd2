// Whether what an extraction makes keeps the work part's creation colour and
// layer or takes those of the object it comes from (EXTRACT_set_color_and_layer).
#pragma once

#include "hxcore/types.h"

// `keep_color` and `keep_layer` true (the host's setting until changed):
// the made object keeps its own; false: EXTRACT_set_color_and_layer gives
// it the source object's. Lasts until the host is reset.
void EXTRACT_inherit_color_and_layer(logical keep_color, logical keep_layer);

namespace hx::extract {
// The setting now: whether colour and layer are kept.
bool keeps_color();
bool keeps_layer();
}  // namespace hx::extract
