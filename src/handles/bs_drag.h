// B-surface drag loops: modal dialogs in which the designer reshapes a
// B-surface face before anything is committed. The client command loads the
// face, fills the three records below with callbacks that rebuild the live
// surface from a parameter record, and calls a loop; the loop runs the
// dialog, feeds every change to the client, redraws the animated preview
// after each successful rebuild and returns the dialog's response (-4 Back
// and -3 Cancel discard, anything else accepts).
#pragma once

#include <cstddef>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"

struct BS_DRAG_animate_s;

// The face's B-surface definition as loaded before the drag (j4311's layout):
// the loops restore poles from the control-point table entry of
// fcp_ids[0] and copy `loaded`, which they never change.
struct BS_DRAG_definition_s {
    int definition[6];  // poles per row, rows, order u, order v, closed u, closed v
    int further[2];     // patches u, patches v
    int fcp_ids[5];     // [0] the loaded pole rows
    BSURF_DATA* loaded;
};
static_assert(offsetof(BS_DRAG_definition_s, fcp_ids) == 8 * sizeof(int), "the pole rows' id is the ninth word");

// The client's drag record. The loops read and write only the named members;
// the reserved words belong to the client.
struct BS_DRAG_client_s {
    bool start_pending;    // the start callback is due before the next drag update
    bool modified;         // set at entry and after every successful drag update
    int client_int1;       // flow direction of the first wall (loop 2), written by start callbacks
    int client_reserved1[2];
    int client_int2;       // flow direction of the second wall (loop 2)
    int client_reserved2[2];
    tag_t edited;          // the face (loop 8: or sheet body) being reshaped
    int initial_option;    // the first option control's starting value
    int start_state;       // written by the start callbacks, not read by the loops
    int second_option;     // loop 6: the initial extension type
    BS_DRAG_definition_s* definition;
    QJUI_selection_s selection;  // the on-screen drag of the plain loop
    double values[2];      // two client values, restored by every Reset
    double saved_values[2];
};
static_assert(offsetof(BS_DRAG_client_s, client_int1) == 4, "second word");
static_assert(offsetof(BS_DRAG_client_s, client_int2) == 16, "fifth word");
static_assert(offsetof(BS_DRAG_client_s, edited) == 28, "eighth word");
static_assert(offsetof(BS_DRAG_client_s, values) == offsetof(BS_DRAG_client_s, selection) + sizeof(QJUI_selection_s),
              "the client values follow the selection");

// The animated-surface record; the client fills it.
struct BS_DRAG_surface_s {
    SURF* surface;  // evaluator surface of the face; its bsurf is the live surface
    int u_lines;    // preview resolution
    int v_lines;
    int face_colour;
    logical shaded;
    logical analysis;
    int normal_sign;
};

// Called when a drag starts (starting true, values the model point) and when
// an option control changes (starting false, three doubles encoding it).
typedef void (*BS_DRAG_start_cb_t)(BS_DRAG_animate_s* animate, logical starting, double* values);
// Rebuilds the live surface from the parameters; status 0 on success.
typedef void (*BS_DRAG_update_cb_t)(double* parameters, BS_DRAG_client_s* client, BSURF_DATA* live, int* status);

struct BS_DRAG_animate_s {
    BS_DRAG_client_s* client;
    BS_DRAG_surface_s* surface;
    BS_DRAG_start_cb_t start;
    BS_DRAG_update_cb_t update;
};

// The plain loop: a Reset button and an on-screen drag of the surface.
int BS_DRAG_event_loop(BS_DRAG_animate_s* animate, const char* prompt, const char* title);
// Transform: scale, rotate and translate sliders; `size` scales translations.
int BS_DRAG4_event_loop(BS_DRAG_animate_s* animate, double size, int unused);
// Deform: stretch, bend, skew, twist and shift per pivot, from 25 fractions.
int BS_DRAG5_event_loop(BS_DRAG_animate_s* animate, const double* fractions, double* unused, int unused2);

// Section surface ("Shape Control"): wall matches, stiffness, depth and skew
// per region, flow directions; the 6 depth and skew fractions in and out.
int BS_DRAG2_event_loop(BS_DRAG_animate_s* animate, double* depth_skew, int edit_flag);
// Swoop: five controls of stretch, bend, skew, twist and shift and the
// degree; `touched` tells whether the designer used any control.
int BS_DRAG3_event_loop(BS_DRAG_animate_s* animate, const double* fractions, int edit_flag, bool* touched);

// Enlarge: extension percentages of a sheet in four directions (or U and V),
// in and out as percentages scaled by the master slider.
int BS_DRAG6_event_loop(BS_DRAG_animate_s* animate, double* percentages, int edit_flag);
// Crown: X, Y, Z size, shape value and position along U and V, in and out as fractions.
int BS_DRAG7_event_loop(BS_DRAG_animate_s* animate, double* fractions, int edit_flag);

// N-sided crown ("Shape Control"): centre position and tilting, centre flat,
// match continuity and flow direction, on one face or on every face of a
// sheet. values: position X Y Z, tilting X Y Z, centre flat (fractions, in
// and out); options: [0] 0 for the reduced dialog, [1] continuity, [3] flow
// code, [4] carried through (in and out).
int BS_DRAG8_event_loop(BS_DRAG_animate_s* animate, double* values, int* options, int edit_flag);

// Alignment point on a section string ("Percentage Control"): a slider moves
// a point along `curve`, snapping to its C0 breaks; `polylines` holds the
// n_fixed fixed polylines of points_per_fixed points and then the polyline
// whose point `moving_index` follows the curve point. out[0] receives the
// final percentage, out[1] the clamped start, out[2] and out[3] the start.
int BS_DRAG9_event_loop(tag_t curve, int start, double* out, int n_fixed, int points_per_fixed, int moving_index,
                        double** polylines);

// Draws the surface's two parameter directions at (u, v) as temporary arrows
// labelled at their tips.
BREVEL_API void BS_display_direction_general(BSURF_DATA* surface, double u, double v, const char* first_label,
                                             const char* second_label);
void BS_DRAG5_display_direction(BSURF_DATA* surface);
