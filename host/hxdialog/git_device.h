// The cursor of a gesture moved by the command: a drag that must start
// exactly on its handle puts the cursor there before the first position.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"

// Moves the cursor of the gesture being delivered onto a point of `view`
// given in that view's coordinates (as MAP_model_to_view answers them): the
// gesture's screen position and its model point on the view plane follow,
// so that the drag goes on from there. 0, or 1 when no gesture is being
// delivered to the context or the view is unknown (nothing changed).
int GIT_set_device_position(QJUI_selection_s* selection, tag_t view, const double view_point[3]);
