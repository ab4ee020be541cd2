// Whether a selection record holds an object, as the stand-in's prompts ask
// it for every pick: the record counts what it holds, so that the answer
// costs the same however many objects it holds.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"

namespace hx::selection {
bool holds(const QJUI_selection_s* selection, tag_t object);
}  // namespace hx::selection
