// Four Point Surface: a flat-sided bilinear B-surface sheet from four corner
// points the user places in the graphics window. A rubber band follows the
// pointer while the corners are placed; coincident and collinear corners
// are refused with a prompt naming the corner to place again; three
// on-screen buttons (Delete Last Point, Apply, Cancel) sit beside the
// cursor; every Apply makes one body feature, undoable as "4 Point Surface".
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"

struct BSURF_DATA;
struct DLG_cb_data_s;

// The command's record, on the entry point's stack.
struct SURF4P_UI_data_t {
    int mark;            // undo mark of the current Apply (0 none)
    int state;           // -2 while the command runs; -3 once it ends
    int started;         // 1 once the first corner has been placed
    int last;            // index of the last corner placed (with started)
    double corners[4][3];
    bool preview_made;   // always false in this build
    tag_t feature;       // the body feature of the last creation
    BSURF_DATA* surface; // built from the corners, null none
    QJUI_selection_s selection;
    DLG_cb_data_s* dialog;
    DLG_cb_data_s* buttons;  // the on-screen button panel, null none
    const char* corner_prompts[4];
    const char* needed_prompts[4];
    int rubber_label;    // temporary-display label of the rubber band, 0 none
    int draw_colour;
    int rubber_colour;
    int final_colour;
    int closing;         // the dialog loop closes the command
};

// The menu entry.
extern "C" BREVEL_API void SURF4P_UI_create_dialog();

// The steps of the command, for its tests and benchmarks: the record's
// start values, a corner placed, the pointer moved to a point, Delete Last
// Point, Apply and the end of the command.
void SURF4P_UI_init_data(SURF4P_UI_data_t* data);
void SURF4P_UI_place_corner(SURF4P_UI_data_t* data, const double point[3]);
void SURF4P_UI_move_to(SURF4P_UI_data_t* data, const double point[3]);
void SURF4P_UI_delete_last_point(SURF4P_UI_data_t* data);
void SURF4P_UI_apply(SURF4P_UI_data_t* data);
void SURF4P_UI_end_command(SURF4P_UI_data_t* data);
// Corners placed now (0 to 4).
int SURF4P_UI_corner_count(const SURF4P_UI_data_t* data);
// Whether A, B, C lie on a line within the tolerance (a tolerance below
// 1e-15 is the system length tolerance).
bool SURF4P_UI_collinear(const double a[3], const double b[3], const double c[3], double tolerance);
// The sheet's surface from four corners: order 2 both ways, pole rows
// (P0, P1) and (P3, P2), knots (0, 0, 1, 1); null when any three are
// collinear or no memory. Freed with ev4350.
BSURF_DATA* SURF4P_UI_make_surface(const double corners[4][3]);
