// The colour palette of the display: index lookups by colour.
#pragma once

// The palette index whose colour is closest to `rgb` (components 0..1) in
// palette `palette`; `mode` 1 measures plain RGB distance. The stand-in's
// palette has eight entries: 1 white, 2 black, 36 green, 186 red, 211 blue,
// 6 yellow, 7 cyan, 5 magenta.
int UICO_ask_closest_color(int palette, const double rgb[3], int mode);
