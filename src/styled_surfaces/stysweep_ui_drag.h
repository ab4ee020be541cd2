// Styled Sweep handle drags: the drag plane of a handle, a dragged handle
// brought to a point (pivot, rotation, scale, slides along a curve and the
// partial-sweep limits), the step rules each drag follows, and a section
// inserted where the user snapped.
#pragma once

#include "styled_surfaces/stysweep_ui.h"

// The drag plane of a handle's part into the current-handle record.
void STYSWEEP_UI__set_drag_plane(STYSWEEP_UI_data_t* session, Norvik::DYNCS* handle, int part);
// The dragged handle goes to `point` (displayed coordinates) in `gesture`.
void STYSWEEP_UI__drag_handle_to(STYSWEEP_UI_data_t* session, const double point[3], int gesture);
void STYSWEEP_UI__insert_section_gesture(STYSWEEP_UI_data_t* session);

// ---- step rules ----------------------------------------------------------------------
// The angle after the sphere moved from `previous` to `next` around the
// pivot P and axis N: the signed turn between their projections added,
// wrapped into -180..180; unchanged when a direction degenerates.
double STYSWEEP_UI__rotated_angle(double angle, const double pivot[3], const double axis[3], const double previous[3],
                                  const double next[3]);
// The scale value after the value handle moved from `previous` to `next`:
// multiplied by the ratio of their distances from P in the plane normal to
// N, kept in 0.1..100.
double STYSWEEP_UI__scaled_value(double value, const double pivot[3], const double axis[3], const double previous[3],
                                 const double next[3]);
// The scale control for a depth handle at signed distance `distance` from the
// chord, against a reference offset of length `reference`: control / reference
// * distance, kept in -100..100; 0 for a reference too short to measure.
double STYSWEEP_UI__depth_control(double control, double reference, double distance);
// Keeps the moved limit (0 U start, 1 U end, 2 V start, 3 V end) 1% of the
// track's range away from its partner.
void STYSWEEP_UI__keep_limits_apart(double limits[4], int moved, double range_start, double range_end);
// The parameter `distance` further along a curve by arc length from t, in the curve's range.
double STYSWEEP_UI__move_along_curve(const QF_CURVE_struct_s* curve, double t, double distance);
