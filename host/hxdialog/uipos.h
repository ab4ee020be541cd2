// Cursor positions: conversions between a screen position over a view and
// model space, through the views of the display (hxdisplay/dss_view.h).
#pragma once

#include "hxcore/types.h"

// A cursor position: screen coordinates over a view (NULL_TAG: the work view).
struct UIPOS_position_s {
    double x;
    double y;
    tag_t view;
};

// Error codes: no such view; a plane seen edge-on (the cursor ray misses it).
inline constexpr int UIPOS_ERR_NO_VIEW = 731001;
inline constexpr int UIPOS_ERR_PARALLEL = 731002;

// The view under the cursor. 0 or UIPOS_ERR_NO_VIEW.
int UIPOS_ask_view(const UIPOS_position_s* position, tag_t* view);
// The cursor in `view` as a model point on the plane through the view's
// centre parallel to the screen.
int UIPOS_in_view(const UIPOS_position_s* position, tag_t view, double model[3]);
// The same in the view under the cursor.
int UIPOS_in_current_view(const UIPOS_position_s* position, double model[3]);
// The cursor in view coordinates (x, y and depth 0).
int UIPOS_view_to_vdc(const UIPOS_position_s* position, double view_point[3]);
// Where the cursor's ray (along the view's Z) meets the plane through
// `origin` with normal `normal`.
int UIPOS_project_onto_plane(const UIPOS_position_s* position, const double origin[3], const double normal[3],
                             double model[3]);
// Where the cursor's ray meets the plane through `anchor` spanned by the
// first two rows of `plane`, snapped to the nearest snap point within the
// tolerance (hxdialog/infer_pt.h), which is projected into the plane.
// 0, UIPOS_ERR_NO_VIEW, or UIPOS_ERR_PARALLEL for a plane seen edge-on.
int UIPOS_in_plane_with_snap(const UIPOS_position_s* position, const double anchor[3], const double plane[9],
                             double model[3]);
// The same in the plane of the work coordinate system (its X and Y axes),
// without and with snapping.
int UIPOS_in_wcs_plane(const UIPOS_position_s* position, double model[3]);
int UIPOS_in_wcs_plane_with_snap(const UIPOS_position_s* position, double model[3]);
// Gives a selection's pick position the view it was made in (the view
// under the cursor). 0 or UIPOS_ERR_NO_VIEW.
int UIPOS_set_view_of_sel_point(UIPOS_position_s* position);


// Model point to a cursor position over `view` (the inverse of UIPOS_in_view
// for points on the view plane). 0 or UIPOS_ERR_NO_VIEW.
int UIPOS_from_model(tag_t view, const double model[3], UIPOS_position_s* position);
