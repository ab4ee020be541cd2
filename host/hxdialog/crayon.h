// The region-drawing tool (the crayon): while active it takes the graphics
// window's positions a command hands it and draws a polygon through them,
// seen along the view direction and, when a plane is set, put into that
// plane. The command reads the record's state, direction and points.
#pragma once

#include "hxcore/types.h"

struct QJUI_selection_s;

// States of the crayon record.
inline constexpr int CRAYON_STATE_IDLE = 0;     // nothing drawn, or the region closed
inline constexpr int CRAYON_STATE_STARTED = 1;  // one point drawn
inline constexpr int CRAYON_STATE_DRAWING = 2;  // two points or more, not yet closed

inline constexpr int CRAYON_ERR_NO_DATA = 1390201;          // a null record
inline constexpr int CRAYON_ERR_TOO_FEW_POINTS = 1390202;   // a region needs three points to close
inline constexpr int CRAYON_ERR_NO_MEMORY = 1390203;

struct CRAYON__data_s {
    int state;
    int active;                    // takes gestures
    double direction[3];           // the view's direction towards the viewer when drawing began; (0, 0, 1) at first
    int n_points;
    double** points;               // each a host block of 3 doubles (model units); the record's
    QJUI_selection_s* selection;   // the context the gestures come through
};

// A fresh record for the context: idle, inactive, no points.
void CRAYON_init_data(CRAYON__data_s* crayon, QJUI_selection_s* selection);
// Frees the points; the record becomes idle (its context stays).
void CRAYON_clear_data(CRAYON__data_s* crayon);
int CRAYON__activate_crayon(CRAYON__data_s* crayon);
// Stops taking gestures; the points stay. `erase` erases what the tool
// showed, `stop_drag` ends its cursor dragging (both recorded).
int CRAYON__deactivate_crayon(CRAYON__data_s* crayon, int erase, int stop_drag);
// Starts a new region on the context: the points are cleared, the tool active.
int CRAYON__start_region(CRAYON__data_s* crayon, QJUI_selection_s* selection);
// Closes the polygon being drawn by repeating its first point at the end;
// the record becomes idle with its points. `display` shows the closed
// polygon (recorded). CRAYON_ERR_TOO_FEW_POINTS leaves the record as it was.
int CRAYON__close_region(CRAYON__data_s* crayon, logical display);
// The plane every crayon draws in from now on (`mode` 1, orientation rows X,
// Y, Z with Z the normal, origin); mode 0 draws on the view plane again.
int CRAYON_set_plane(int mode, const double orientation[9], const double origin[3]);
// Hands the context's current gesture to the crayon: a position, a snapped
// position or a drag position adds a point; a double click closes the
// region. 0 taken, 1 not (an inactive tool or another gesture).
int CRAYON_process_gesture(CRAYON__data_s* crayon, QJUI_selection_s* selection);
// The selection set-up of a region-drawing step (recorded).
int CRAYON_config_sel_cb(QJUI_selection_s* selection, void* client_data);
// Shows the record's polygon as a temporary polyline (recorded).
int CRAYON_display_polyline(const CRAYON__data_s* crayon);
