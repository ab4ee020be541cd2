// Geometry shared by the drag handles: small vector helpers, the host's unit
// length, rounding of dragged values, conversion between work-part and
// displayed-part coordinates, and what a handle part's geometry record
// draws as a display object.
#pragma once

#include "feature_editing/ui_util_delete_om_object.h"

#include <cmath>

#include "hxcore/om_object.h"
#include "hxdisplay/disp_obj.h"
#include "hxmath/geom_vec.h"

namespace brevel::handles {

inline constexpr double kDegToRad = 0.01745329251994328;
inline constexpr double kRadToDeg = 57.29577951308235;
inline constexpr double kTol = 1e-10;

// The host's current length unit U.
double unit_length();

inline void copy3(const double* in, double* out) { for (int i = 0; i < 3; ++i) out[i] = in[i]; }
inline void axpy3(const double* base, double s, const double* dir, double* out) {
    for (int i = 0; i < 3; ++i) out[i] = base[i] + s * dir[i];
}

// Rounds to whole steps, halves away from zero. A value within 1e-9 of a half
// counts as the half: a drag by 44.5 degrees measures 44.4999... and must
// still give 45.
inline double round_half_away(double steps) {
    constexpr double kHalfTolerance = 1e-9;
    return steps > -kTol ? std::trunc(steps + 0.5 + kHalfTolerance) : std::trunc(steps - 0.5 - kHalfTolerance);
}
// Whole degrees, halves away from zero.
inline double round_degrees(double v) { return round_half_away(v); }
// Hundredths, halves away from zero.
inline double round_hundredths(double v) { return round_half_away(v * 100.0) / 100.0; }
// Brings an angle step into [-180, 180].
double wrap_step(double degrees);
// Keeps an accumulated angle within one turn: above 360 modulo 360, below
// -360 modulo -360, and a full turn (within 1e-10) becomes 0.
double wrap_turn(double degrees);

// The host's drag rounding of `value` along the direction from `from` to
// `to`, in `view`.
double drag_round(tag_t view, const double from[3], const double to[3], double value);

// Turns the rows of `csys` about `axis` by `degrees`.
void rotate_csys(double csys[9], const double axis[3], double degrees);
// `v` turned about `axis` by `degrees`.
void rotate_vector(const double v[3], const double axis[3], double degrees, double out[3]);

// Conversions of work-part geometry to the displayed part and back (codes 4, 3).
void to_displayed_point(double p[3]);
void to_displayed_direction(double d[3]);
void to_work_point(double p[3]);
void to_work_direction(double d[3]);

// How a handle part keeps its geometry.
enum class PartShape {
    origin,          // point, then a 3x3 matrix (12 reals)
    point,           // point (3)
    scaled_point,    // base, unit direction, length (7): at base + length x direction
    arrow,           // position, direction (6)
    scaled_arrow,    // base, unit direction, length (7)
    bar,             // start, end (6)
    scaled_bar,      // base, unit direction, length (7)
    arc,             // start, end angle, centre in the frame, radius, frame columns, 0 (16)
};

// Converts a part's work-part data to displayed-part coordinates in place.
void data_to_displayed(PartShape shape, double* data);
// What the host draws for the data.
DISP_OBJ_geometry_s drawn_geometry(PartShape shape, const double* data);
// Reads a part's position (and direction or end) back from what its display
// object draws, in work-part coordinates: 3 reals for points, 6 for arrows
// and bars. Returns the count written (0 for arcs and unknown objects).
int read_back(tag_t object, PartShape shape, double* out);

// Deletes a handle's display objects below `root` (nothing for NULL_TAG) and
// brings the display up to date; every step runs even when one fails, and
// the first error then leaves.
void delete_display_root(tag_t root);

// A handle's destroy chain runs inside the object manager's delete: an error
// leaving it would stop the chain and keep the handle, half destroyed, with
// its fields. So the chain ends every part of the handle and hands a host
// error to keep_destroy_error (inside its catch); UI_UTIL_delete_om_object
// deletes a handle and then reports that error, so the command still hears
// of it, with the handle gone.
using brevel::keep_destroy_error;

// Arc data (16 reals) in the frame with columns p, q, n.
void arc_data(const double centre[3], const double p[3], const double q[3], const double n[3], double radius,
              double start, double end, double out[16]);

}  // namespace brevel::handles

namespace brevel::handles {

// Where a handle's input-field box goes in the work view: `base` moved on
// screen by `reach` along the in-view part of `dir`; the x offset is
// `offsets[1]` when that point lies right of `base`, else `offsets[0]`; the
// y offset `offsets[3]` when above, else `offsets[2]`. A point outside the
// view is replaced by `fallback`, its y offset then -45 (or 30 where it was
// 0). Points are in work-part coordinates; the result is displayed-part.
void place_field_box(const double base[3], const double dir[3], double reach, const double fallback[3],
                     const int offsets[4], double anchor[3], int offset[2]);

}  // namespace brevel::handles
