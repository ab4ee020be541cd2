// Angles of the visual editor's pictures, shared with the dialogs that draw
// pictures of their own.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// The angle in radians of the direction from (x1, y1) to (x2, y2), in
// (-pi, pi].
BREVEL_API double UI_VISED_ask_line_angle(double x1, double y1, double x2, double y2);
}
