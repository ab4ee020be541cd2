// The gesture of a pick made through a selection item: while the record's
// pick callback runs, SEL_ask_gesture answers 1 for an object selected and
// 3 for one released (the item's picks are single picks and deselections).
#pragma once

#include "hxdialog/sel.h"

namespace hx::selection {
// The gesture of the pick the record's callback is told of now; -1 for none.
int pick_gesture(const QJUI_selection_s* selection);
}  // namespace hx::selection

// A copy of the list (host allocator, SEL_free_list); null for a null or empty list.
SEL_list_p SEL_copy_selection_list(const SEL_list_s* list);
