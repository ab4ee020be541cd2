/*
 * Answers what a command asks of the sketcher around it. The task, grid and matrix calls go
 * straight to the call recorder, while the spline check falls back on the sketch state when no
 * answer is programmed.
 */
#include "hxsketch/sketch_wcs.h"

#include "hxsketch/sketch_spline.h"
#include "standin/host_call.h"

logical JAX_SESSION_get_is_in_task_environment() { return hx::recorded<logical>(HX_CALL_SITE(__func__)); }
int SKELETON_GRID_deactivate_all_grids() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
tag_t SKELETON_GRID_ask_grid_current_product_context() { return hx::recorded<tag_t>(HX_CALL_SITE(__func__)); }
int SKELETON_GRID_activate_grid(tag_t grid) { return hx::recorded<int>(HX_CALL_SITE(__func__), grid); }

namespace Norvik::Sketch {
int PushSketchMatrixIntoWCS() { return hx::recorded<int>(HX_CALL_SITE("Sketch::PushSketchMatrixIntoWCS")); }
int PopSketchMatrixOutOfWCS() { return hx::recorded<int>(HX_CALL_SITE("Sketch::PopSketchMatrixOutOfWCS")); }
// A spline of an editable sketch that keeps its defining data.
logical IsSplineEditable(tag_t object) {
    hx::HostCall call(HX_CALL_SITE("Sketch::IsSplineEditable"), object);
    if (call.programmed()) return call.result<logical>();
    // Shares its test with bc_is_spline_parameterized, through the helper that makes no second
    // host call.
    return hx::sketch::is_parameterized_spline(object) ? 1 : 0;
}
}  // namespace Norvik::Sketch
