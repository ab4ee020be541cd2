/*
 * Passes the count and the point array to the call recorder, with no coordinate arithmetic here.
 */
#include "hxsketch/sketch_draft.h"

#include "standin/host_call.h"

namespace Norvik::Sketch {
int MapPointsDraftToModel(int count, double points[]) { return hx::recorded<int>(HX_CALL_SITE(__func__), count, points); }
}  // namespace Norvik::Sketch
