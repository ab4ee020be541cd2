// Angles of the visual editor's pictures, shared with the dialogs that draw
// pictures of their own.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// The angle in radians of the direction from (x1, y1) to (x2, y2), in
// (-pi, pi].
BREVEL_API double UI_VISED_ask_line_angle(double x1, double y1, double x2, double y2);
}

namespace brevel::vised {
// The angles an arc of a picture is drawn with, from its centre and its
// start and end vectors: both in [0, 2 pi) first (the host's angles may run
// from -pi, and an arc from -pi/2 to 0 would otherwise sweep 450 degrees),
// then the end past the start by at most a turn, a full turn when the two
// vectors point the same way or the end lies at 0.
void arc_angles(double cx, double cy, double start_dx, double start_dy, double end_dx, double end_dy, double* start,
                double* end);
}  // namespace brevel::vised
