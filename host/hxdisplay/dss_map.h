// Distances on the screen: model points in the view's coordinates (VDC) and
// vectors of those coordinates in the current device's physical units. The
// stand-in's device measures in inches, one inch per screen unit of the
// work view, so a distance a user sees on the screen reads the same at any
// view scale or zoom.
#pragma once

#include "hxcore/types.h"

// A model point in the view's coordinates. 0 or DSS_VIEW_ERR_NO_VIEW.
int MAP_abs_to_vdc(tag_t view, const double abs[3], double vdc[3]);
// A point of the view's own coordinates (map02) of the view with sequence
// number `vseq` in the coordinates the view is zoomed by (DSS_zoom_view).
// The stand-in's views draw their view coordinates unscaled, so the point
// stays as it is. 0 or DSS_VIEW_ERR_NO_VIEW (an unknown sequence number).
int MAP_view_to_vdc(int vseq, const double view[3], double vdc[3]);
// The inverse: a point of the zoomed coordinates of the view with sequence
// number `vseq` (a device position over it) in the view's own coordinates.
// The stand-in's views are unscaled, so the point stays as it is. 0 or
// DSS_VIEW_ERR_NO_VIEW (an unknown sequence number).
int DSS_MAP_map_vdc_to_view(int vseq, const double vdc[3], double view[3]);
// A vector of view coordinates of the work view (x, y; the depth is
// ignored) in the device's inches. 0, DSS_DVC_ERR_NO_DEVICE or DSS_VIEW_ERR_NO_VIEW.
int DSS_DVC_map_device_vector(int device, const double vdc_vector[3], double device_vector[2]);
