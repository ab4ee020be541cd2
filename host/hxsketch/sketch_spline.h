// What an interactive spline command asks of the sketcher and of the
// spline's defining data when it takes over an existing spline: the alert
// about the constraints and dimensions the spline carries, whether a spline
// of a sketch is parameterized, bringing a spline back in step with its
// defining data, and the work coordinate system outside the sketch task.
// Whether a spline is parameterized is answered from the stand-in's state;
// the others are recorded: each answers what a test programmed, or 0 (false).
#pragma once

#include "hxcore/types.h"

// Whether the sketch spline carries parameterized defining data: a spline
// member of a sketch that keeps defining data (hxeval/bcev.h).
logical bc_is_spline_parameterized(tag_t spline);
// Rebuilds the spline from its defining data. 0, or a GEOM_ERR_* code.
int es0929sync(tag_t spline);

namespace hx::sketch {
// The same answer without a host call.
bool is_parameterized_spline(tag_t spline);
}  // namespace hx::sketch

namespace Norvik::Sketch {
// Tells the user that the constraints and dimensions of the curve will go
// with an edit (a message the user may have switched off).
void ShowAlertForConstraintsAndDimensions(tag_t curve);
// Puts back the work coordinate system the user had before the sketch task.
int RestoreNonSTEWCS();
}  // namespace Norvik::Sketch
