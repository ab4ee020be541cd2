// B-Surface Analysis and Spline Analysis: display options asked in a small
// dialog, any number of objects picked, each numbered on the screen and
// handed to the host's information routine, framed in the listing window.
// The options persist until the host exits.
#pragma once

// Each writes its last response to *response: the options dialog's answer
// + 5 (3 OK, 2 Cancel, 1 Back) or the selection's (1 Back, 3 or 5 OK).
void INFO_bsurf_interactive(int* response);
void INFO_spline_interactive(int* response);

// The persistent options, for the tests to read and seed.
struct INFO_bsurf_options_t {
    int show_patch_boundaries = 1;
    int show_poles = 1;
    int output_listing = 0;
};
struct INFO_spline_options_t {
    int show_knot_points = 1;
    int show_poles = 1;
    int show_defining_points = 0;
    int output_level = 1;  // 0 None, 1 Short, 2 Complete
};
INFO_bsurf_options_t& INFO_bsurf_options();
INFO_spline_options_t& INFO_spline_options();
