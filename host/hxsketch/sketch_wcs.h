// What a command running inside the sketcher asks of it: whether the host
// runs in a task environment, moving the sketch's matrix into the work
// coordinate system and back, the skeleton grids, and whether a spline of a
// sketch may be edited. Recorded: each answers what a test programmed, or 0
// (false).
#pragma once

#include "hxcore/types.h"

logical JAX_SESSION_get_is_in_task_environment();
int SKELETON_GRID_deactivate_all_grids();
tag_t SKELETON_GRID_ask_grid_current_product_context();
int SKELETON_GRID_activate_grid(tag_t grid);

namespace Norvik::Sketch {
int PushSketchMatrixIntoWCS();
int PopSketchMatrixOutOfWCS();
logical IsSplineEditable(tag_t object);
}  // namespace Norvik::Sketch
