#include "hxsketch/sketch_wcs.h"

#include "standin/host_call.h"

logical JAX_SESSION_get_is_in_task_environment() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
int SKELETON_GRID_deactivate_all_grids() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
tag_t SKELETON_GRID_ask_grid_current_product_context() { return hx::recorded<tag_t>(HX_CALL_SITE(__func__)); }
int SKELETON_GRID_activate_grid(tag_t grid) { return hx::recorded<int>(HX_CALL_SITE(__func__), grid); }

namespace Norvik::Sketch {
int PushSketchMatrixIntoWCS() { return hx::recorded<int>(HX_CALL_SITE("Sketch::PushSketchMatrixIntoWCS")); }
int PopSketchMatrixOutOfWCS() { return hx::recorded<int>(HX_CALL_SITE("Sketch::PopSketchMatrixOutOfWCS")); }
logical IsSplineEditable(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE("Sketch::IsSplineEditable"), object); }
}  // namespace Norvik::Sketch
