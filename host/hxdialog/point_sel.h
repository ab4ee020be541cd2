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
inline constexpr int POINT_SEL_ERR_NO_POINT = 736101;  // the pick gives no point of that kind

// A new point-selection object (POINT_SEL_free_module frees it); null when
// memory runs out.
POINT_SEL_object_s* POINT_SEL_init_module();
void POINT_SEL_free_module(POINT_SEL_object_s* object);
// The point of `point_type` the picked object gives; `dialog` and `mode`
// as the callers pass them. 0 with the point in `coordinates` and the
// object, or POINT_SEL_ERR_NO_POINT. Programmable.
int POINT_SEL_select(DLG_cb_data_s* dialog, const SEL_selected_object_s* selection, int point_type, int mode,
                     double coordinates[3], POINT_SEL_object_s* object);
// The object's last point and its kind (the point type found). 0, or
// POINT_SEL_ERR_NO_POINT before any.
int POINT_SEL_ask_point_data(const POINT_SEL_object_s* object, double point[3], int* kind);
