// The sketcher's interactive services a curve command drawing in a sketch
// uses: points taken from a drawing sheet into the sketch's view, the
// inference settings that say which constraints the sketcher makes on its
// own, the checks of a profile's reference objects, the origin point of a
// sketch's coordinate system and the spline dimensions kept in line with a
// spline. The stand-in's drawing has no space of its own: a point maps
// through the affine map a test or session sets (identity by default).
#pragma once

#include <array>

#include "hxcore/types.h"

// Indexes of the inference settings (UI_SKETCH_ask_infer_settings): the
// sketch constraint types a command may make when it snaps.
inline constexpr int UI_SKETCH_INFER_COINCIDENT = 9;
inline constexpr int UI_SKETCH_INFER_POINT_ON_CURVE = 10;
inline constexpr int UI_SKETCH_INFER_MIDPOINT = 11;
inline constexpr int UI_SKETCH_INFER_SETTINGS = 16;

// Maps a point of the drawing into the coordinates of the sketch's view;
// `option` 0 for a point of the active sketch. With `keep_depth` false the
// depth is the mapped one all the same (the caller decides). 0, or 1 for a
// null argument.
int UI_SKETCH_map_point_drawing_to_view(int option, const double point[3], double mapped[3], logical keep_depth);
// Fills `settings` (UI_SKETCH_INFER_SETTINGS entries): non-zero where the
// sketcher's inference of that constraint type is on. All on by default.
void UI_SKETCH_ask_infer_settings(int settings[UI_SKETCH_INFER_SETTINGS]);

// Whether the object lies in the work part (a model entity or a smart
// object of it).
logical UI_PROFILE_is_object_in_work_part(tag_t object);
// Whether the object may be referenced by the sketch's constraints: an
// existing object that is not the sketch itself (recorded otherwise).
logical UI_PROFILE_is_object_valid_for_reference(tag_t sketch, tag_t object);
// The sketcher's vertex type of the object at the position (recorded; 0).
int UI_PROFILE_ask_vertex_type(tag_t object, const double position[3]);

// The point at the origin of the sketch's coordinate system, NULL_TAG when
// it has none (a test or session gives it one).
tag_t Sketch_GetParentCSYSPtTag(tag_t sketch);
// Brings the sketch's dimensions of the spline in line with its defining
// points (journaled). 0.
int Sketch_SynchronizeSplineDimensions(tag_t spline);

namespace hx::sketch {
// The drawing-to-view map: mapped = scale * point + offset (session state).
void set_drawing_to_view(double scale, std::array<double, 3> offset);
// Switches the inference of one constraint type on or off (session state).
void set_infer_setting(int type, bool on);
// The origin point of the sketch's coordinate system (session state).
void set_csys_point(tag_t sketch, tag_t point);
}  // namespace hx::sketch
