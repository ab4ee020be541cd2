// Fitting a view to objects: the box of objects as a view fit sees it,
// zooming a view to a rectangle of its coordinates, panning the work view,
// and a view's kept setup that a command returns to (DSS_reset_view keeps
// it, DSS_restore_view goes back to it).
//
// A view shows a window kDssFitWindow view units wide at zoom 1: zooming
// to a rectangle sets the zoom so that its larger side fills that window
// and centres the view on it. The box of an object is the box of its
// points: a point's position, a face's midpoint, a body's face midpoints,
// a curve entity's points; objects without points add nothing.
#pragma once

#include "hxcore/types.h"

// Minimum and maximum of x, then of y, then of z. An empty box holds 1e19
// as each minimum and -1e19 as each maximum.
struct DSS_FIT_Bounds_Box_t {
    double bounds[6];
};

// Width of a view's window at zoom 1, in view units.
inline constexpr double kDssFitWindow = 20.0;

// Error codes: an object that is not a live entity; a view sequence number
// without a kept setup.
inline constexpr int DSS_FIT_ERR_NO_OBJECT = 730301;
inline constexpr int DSS_VIEW_ERR_NOT_KEPT = 730302;

// Grows `box` by the points of a solid entity (type 70: a body, or its face
// or edge by `subtype`), each mapped by `matrix` (4 by 4, row-major, applied
// to (x, y, z, 1)). 0, or DSS_FIT_ERR_NO_OBJECT with the box unchanged.
int DSS_FIT_ask_solid_box(tag_t solid, const double matrix[16], int subtype, DSS_FIT_Bounds_Box_t* box);
// Grows `box` by the points of the object as `view` shows it (an unknown
// view: DSS_VIEW_ERR_NO_VIEW), each mapped by `matrix`. 0, or an error code
// with the box unchanged.
int DSS_FIT_add_obj_to_bounding_box(tag_t view, tag_t object, int type, int subtype, const double matrix[16],
                                    DSS_FIT_Bounds_Box_t* box);
// Zooms the view with sequence number `vseq` to the rectangle between the
// two corners (its coordinates, as MAP_view_to_vdc gives them; z ignored):
// the view is centred on it and its larger side fills the window. 0, or
// DSS_VIEW_ERR_NO_VIEW for an unknown view or a rectangle without extent.
int DSS_zoom_view(int vseq, const double lower_left[3], const double upper_right[3]);
// Centres the work view on a model point. 0, or DSS_VIEW_ERR_NO_VIEW.
int base_Display_PanView(const double center[3]);
// Keeps the current setup of the view with sequence number `vseq` as the
// one DSS_restore_view goes back to (replacing a kept one). 0, or
// DSS_VIEW_ERR_NO_VIEW.
int DSS_reset_view(int vseq);
// Gives the view its kept setup back and forgets it; `update` asks for a
// redraw at once (the stand-in draws nothing). 0, DSS_VIEW_ERR_NO_VIEW, or
// DSS_VIEW_ERR_NOT_KEPT when nothing is kept for the view.
int DSS_restore_view(int vseq, logical update);
