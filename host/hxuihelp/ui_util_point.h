// The point-on-curve dialog: the user moves a point along a curve or edge
// by typing its curve parameter.
#pragma once

#include "hxcore/types.h"

inline constexpr int UI_UTIL_POINT_TEXT_SIZE = 40;

// Shows the point of `curve` at *parameter (its own curve parameter) and lets
// the user type another. Answers the dialog's response: -2 OK, with the new
// parameter in *parameter and its text in `text` (40 bytes), -3 Cancel, 1
// Back; anything but OK leaves *parameter as it was. `from_start` says from
// which end the point is measured (the host's display only).
int UI_UTIL_modify_point_dialog(tag_t curve, double* parameter, char* text, logical from_start);
