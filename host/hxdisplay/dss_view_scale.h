// The scale of the views of a display: model units to screen units. Tests
// set it (hx::display::set_view_scale); 1.0 after a reset.
#pragma once

// The view scale of the display with that sequence number (any display of
// the stand-in has the one scale).
double DSS_get_view_scale(int display);
// The sequence number of the current display (the stand-in has one: 1).
int base_Display_GetSeqNum();

namespace hx::display {
void set_view_scale(double scale);
}  // namespace hx::display
