// The screen the host runs on: its size in a physical unit (millimetres)
// and in pixels. Tests set it (hx::screen::set); it is 1920 by 1080 pixels
// on 508 by 285.75 mm after a reset.
#pragma once

struct WINDOW_SYS_screen_dimensions_s {
    double width;
    double height;
    int pixel_width;
    int pixel_height;
};

// The dimensions of screen `screen` (1 the main one): 0, or 1 for another
// screen or a null record.
int WINDOW_SYS_ask_screen_dimensions(int screen, WINDOW_SYS_screen_dimensions_s* dimensions);

namespace hx::screen {
void set(double width, double height, int pixel_width, int pixel_height);
}  // namespace hx::screen
