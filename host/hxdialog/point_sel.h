// Point selection: the point a pick in a point step stands for, by the
// kind of point the step asks (2 an existing point, 3 the end point of a
// curve nearest the pick, 4 a control point: a point itself, or the curve's
// defining point nearest the pick). A point-selection object keeps the
// last point found.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"

struct POINT_SEL_object_s;

inline constexpr int POINT_SEL_existing_point = 2;
inline constexpr int POINT_SEL_end_point = 3;
inline constexpr int POINT_SEL_control_point = 4;
inline constexpr int POINT_SEL_inferred = 0;     // whatever the pick gives
inline constexpr int POINT_SEL_centre = 6;       // the centre of an arc, ellipse or sphere
inline constexpr int POINT_SEL_quadrant = 7;
inline constexpr int POINT_SEL_all = 10;         // inferred, for a selection of any type
inline constexpr int POINT_SEL_ERR_NO_POINT = 736101;  // the pick gives no point of that kind

// The kind of a pick that POINT_SEL_ask_point_data answers: the object
// itself at the pick point, a control point (an existing point counts as
// one), an end point, a mid point.
inline constexpr int POINT_SEL_object = 0;
inline constexpr int POINT_SEL_cntrl = 2;
inline constexpr int POINT_SEL_point = 3;
inline constexpr int POINT_SEL_mid_point = 4;

// A new point-selection object (POINT_SEL_free_module frees it); null when
// memory runs out.
POINT_SEL_object_s* POINT_SEL_init_module();
void POINT_SEL_free_module(POINT_SEL_object_s* object);
// The point of `point_type` the picked object gives; `dialog` and `mode`
// as the callers pass them. An existing point gives itself for every type
// but the end point (kind POINT_SEL_cntrl); a curve gives its nearest end
// (3, kind POINT_SEL_point) or defining point (4, kind POINT_SEL_cntrl),
// and for the inferred, centre and quadrant types (0, 10, 6, 7) the pick
// point on the object itself (kind POINT_SEL_object). 0 with the point in
// `coordinates` and the object, or POINT_SEL_ERR_NO_POINT. Programmable.
int POINT_SEL_select(DLG_cb_data_s* dialog, const SEL_selected_object_s* selection, int point_type, int mode,
                     double coordinates[3], POINT_SEL_object_s* object);
// Sets the method of the point selection that follows in a dialog: its
// point type, a methods mask and a scope (1 work part, 3 across parts, 4
// the work part's assembly) as the callers pass them; recorded. 0, or 1
// for a null object. The selection then takes points, and for every method
// but the existing point also lines, arcs, conics and splines (added to
// the entity types enabled on it).
int POINT_SEL_set_point_method(int method, int mask, int scope, POINT_SEL_object_s* object, DLG_cb_data_s* dialog,
                               QJUI_selection_s* selection);
// The object's last point and its kind (POINT_SEL_object ... above). 0, or
// POINT_SEL_ERR_NO_POINT before any.
int POINT_SEL_ask_point_data(const POINT_SEL_object_s* object, double point[3], int* kind);
