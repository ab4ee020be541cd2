// The tool control bar of a gesture context: while it is on, every motion of
// the cursor over the graphics window goes to the context's motion callback
// (the scripted user's `cursor` action), with the context's current gesture
// reason 12 for the motion's duration.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/git.h"
#include "hxdialog/uipos.h"

// The gesture reason current while a motion callback runs.
inline constexpr int GIT_GESTURE_MOTION = 12;

// Called for each cursor motion with the cursor and the registration's client data; true when handled.
typedef logical (*GIT_TCB_motion_cb_t)(UIPOS_position_s* cursor, void* client_data);

// The context's motion callback (null removes it). 0, or 1 for a selection that is no gesture context.
int GIT_TCB_register_callback(QJUI_selection_s* selection, GIT_TCB_motion_cb_t callback, void* client_data);
// Switches the tool control bar on or off. 0, or 1 for a selection that is no gesture context.
int GIT_TCB_set_state(QJUI_selection_s* selection, logical on);

namespace hx {

// Moves the cursor to a position of the work view without pressing.
struct CursorAction : GestureAction {
    GesturePoint at;
    // `over`: the cursor moves over `object` (with none, whatever display
    // object lies under the position): the newest gesture context's gesture
    // callback sees a cursor motion (gesture 29) with the snap to the object
    // when its snap-candidate callback lets it; not the tool control bar.
    bool over = false;
    tag_t object = NULL_TAG;
    std::string describe() const override;
};
void cursor(GesturePoint at);
void cursor_over(tag_t object, GesturePoint at = {});

}  // namespace hx
