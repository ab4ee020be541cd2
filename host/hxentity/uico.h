// The colour palette of the display: index lookups by colour, and the
// colour dialog in which the user picks colours from the palette.
#pragma once

#include <string>

#include "hxcore/types.h"
#include "standin/scripted_user.h"

// The palette index whose colour is closest to `rgb` (components 0..1) in
// palette `palette`; `mode` 1 measures plain RGB distance. The stand-in's
// palette has eight entries: 1 white, 2 black, 36 green, 186 red, 211 blue,
// 6 yellow, 7 cyan, 5 magenta.
int UICO_ask_closest_color(int palette, const double rgb[3], int mode);

// Told how the colour dialog ended (-2 OK, -3 Cancel) and the colours it
// holds then (palette indices; -3 for one the user left unset).
typedef void (*UICO_color_cb_t)(int response, int count, const int* colors, void* client_data);

// The colour dialog for `count` colours (1 to 16) starting as `initial`
// (palette indices). Answers -2 or -3, after telling `callback` (may be
// null). *colors gets an array of `count` indices from the host allocator:
// the chosen ones on OK, the initial ones on Cancel; *free_colors says
// whether the caller frees it (SM_free). A bad argument raises an internal
// error and changes nothing.
int UICO_create_color_cube_dialog(const char* title, int count, const int* initial, UICO_color_cb_t callback,
                                  void* client_data, int** colors, logical* free_colors);

namespace hx {
// The user picks the palette colour closest to R G B (0..1) in the colour
// dialog that waits and presses OK; `press("Cancel")` cancels it instead.
struct ColourAction : Action {
    double rgb[3] = {0, 0, 0};
    std::string describe() const override;
};
void colour(double r, double g, double b);
}  // namespace hx
