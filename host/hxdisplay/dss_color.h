// Colours of the displayed part's palette.
#pragma once

// The displayed part's colour index closest to the host colour `colour`.
// The stand-in's displayed parts carry every host colour: it answers the
// index given unless a test programs another.
int COLOR_ask_closest_color_in_displayed_part(int colour);
