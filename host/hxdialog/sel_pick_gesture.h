// The gesture of a pick made through a selection item: while the record's
// pick callback runs, SEL_ask_gesture answers 1 for an object selected and
// 3 for one released (the item's picks are single picks and deselections).
#pragma once

#include "hxdialog/sel.h"

namespace hx::selection {
// The gesture of the pick the record's callback is told of now; -1 for none.
int pick_gesture(const QJUI_selection_s* selection);

// While alive, the record answers `gesture` as the gesture of the pick its
// dialog is told of: an object a selection-steps item takes is a pick in the
// graphics window through the dialog's selection record (1 selected, 3
// released).
class PickGestureScope {
public:
    PickGestureScope(const QJUI_selection_s* selection, int gesture);
    PickGestureScope(const PickGestureScope&) = delete;
    PickGestureScope& operator=(const PickGestureScope&) = delete;
    ~PickGestureScope();

private:
    const QJUI_selection_s* selection_;
    int gesture_;
};
}  // namespace hx::selection

// A copy of the list (host allocator, SEL_free_list); null for a null or empty list.
SEL_list_p SEL_copy_selection_list(const SEL_list_s* list);
