// General B-curves: a spline defined by a list of positions, each a point
// object with the direction, magnitude, curvature and curvature-derivative
// objects constrained there, through the points or by them as poles, open
// or closed. The host keeps the data with the curve (undoably) and hands a
// copy back. The stand-in shapes the curve from the points alone: through
// them by interpolation (closed: back to the first point; a point at the
// place of the one before it adds no place to pass through, so the data
// may hold coincident defining points as the host's curves can), or with them as
// the poles of a clamped curve (on the data's knots when it gives as many
// as poles plus order); the constraint objects are kept, not used. At a
// position of an automatic type (101 to 103) the host infers the
// constraint objects from the object under the point: the stand-in takes
// what a test programmed for that point (hx::bcurve_general::infer).
#pragma once

#include <vector>

#include "hxcore/types.h"

// Data the host cannot make a curve of raises the smart-object error
// SO_ERR_BAD_INPUT (hxgeom/smart_object.h).

// How a position's continuity is given: by the objects in its arrays, or
// inferred from the object under its point (G1, G2 or G3).
enum BCURVE_GENERAL_ctype_e : int {
    BCURVE_GENERAL_CTYPE_NONE = 0,
    BCURVE_GENERAL_CTYPE_G0 = 1,
    BCURVE_GENERAL_CTYPE_G1 = 2,
    BCURVE_GENERAL_CTYPE_G2 = 3,
    BCURVE_GENERAL_CTYPE_G3 = 4,
    BCURVE_GENERAL_CTYPE_AUTO_G1 = 101,
    BCURVE_GENERAL_CTYPE_AUTO_G2 = 102,
    BCURVE_GENERAL_CTYPE_AUTO_G3 = 103,
};

// The direction of an inferred G1: sectional (1) or any other (0).
enum BCURVE_GENERAL_g1_dir_type_e : int { BCURVE_GENERAL_G1_DIR_OTHER = 0, BCURVE_GENERAL_G1_DIR_SECTIONAL = 1 };

// Knot options of a curve through points: 2 matches the knots to the points.
inline constexpr int BCURVE_GENERAL_KNOTS_DEFAULT = 0;
inline constexpr int BCURVE_GENERAL_KNOTS_SKETCH = 1;
inline constexpr int BCURVE_GENERAL_KNOTS_MATCHED = 2;

// The data of a general B-curve, in the host's field order. Every array is a
// block of the host allocator; BCURVE_free_general frees them all.
struct BCURVE_GENERAL_data_s {
    int method;       // 0 through points, 1 by poles
    int knot_option;  // BCURVE_GENERAL_KNOTS_*
    int degree;
    int periodic;
    int n_knots;
    double* knots;
    double* parameters;  // null: the host computes them; n (+ 1 when periodic) values
    int* constraint_types;  // BCURVE_GENERAL_ctype_e, one per position
    int n_points;
    tag_t* points;
    tag_t* g1_directions;
    tag_t* g1_magnitudes;
    tag_t* g2_curvatures;
    tag_t* g3_derivatives;
    int first_symmetric;
    int last_symmetric;
    int* g1_direction_types;  // BCURVE_GENERAL_g1_dir_type_e, one per position
};

// Empties the record: no arrays, through points, degree 3, open, knot option 0.
void BCURVE_init_general(BCURVE_GENERAL_data_s* data);
// A new curve of the work part from the data; raises SO_ERR_BAD_INPUT
// for data it cannot use (fewer than two points, a point that is no point, a
// degree outside 1..24, poles not more than the degree, a closed curve of
// fewer than three positions, a null array, points through which all lie
// at one place).
tag_t BCURVE_create_general(int update_option, const BCURVE_GENERAL_data_s* data);
// The curve takes the data and its new shape (undoable); raises as creating does,
// or for a curve that is no general B-curve.
void BCURVE_edit_general(tag_t curve, const BCURVE_GENERAL_data_s* data);
// A copy of the curve's data into *data (arrays of the host allocator).
// 0, or RM_ERR_NO_ENTITY for a curve that is no general B-curve.
int BCURVE_ask_general(tag_t curve, BCURVE_GENERAL_data_s* data);
// Frees every array of the record and empties it.
void BCURVE_free_general(BCURVE_GENERAL_data_s* data);
// The constraint type of a position with these objects (NULL_TAG: none):
// G3, G2, G1 (a direction or a magnitude) or G0 by the highest one present;
// NONE without a point.
int BCURVE_get_constraint_type(tag_t point, tag_t direction, tag_t magnitude, tag_t curvature, tag_t derivative);
// The curve no longer references the constraint objects of positions
// first..last: their direction, magnitude, curvature and derivative entries
// become NULL_TAG (undoable). 0, or RM_ERR_NO_ENTITY / a bad range.
int BCURVE_remove_constraint(tag_t curve, int first, int last);

// What the curve's first and last positions constrain beyond their point:
// 0 nothing, 1 the tangent (G1), 2 the curvature (G2 or G3), automatic types
// included. 0, or RM_ERR_NO_ENTITY for a curve that is no general B-curve
// (both 0 then).
int BCURVE_get_constraint_type_at_ends(tag_t curve, int* start, int* end);
// How the curve is defined: 0 through its points, 1 by its poles. 0, or
// RM_ERR_NO_ENTITY for a curve that is no general B-curve (*method -1).
int BCURVE_get_spline_method(tag_t curve, int* method);
// Turns a curve through points into a curve by poles of the same shape: new
// point objects of the curve's part at its poles, its knots, no constraints
// (undoable; `update_option` as for creating). A curve by poles stays as it
// is. 0, or RM_ERR_NO_ENTITY for a curve that is no general B-curve, or
// SO_ERR_BAD_INPUT for a curve without a B-curve shape (nothing changed).
int BCURVE_change_to_by_pole_spline(tag_t curve, int update_option);

namespace hx::bcurve_general {
// What the host infers at a position of an automatic type whose point is
// `point`: its G1 direction (types 101 to 103), G2 curvature (102, 103) and
// G3 derivative (103) objects, and the direction's type. Taken by every
// later create and edit; a position without a programmed inference keeps
// the objects the caller gave. Cleared at every reset.
struct Inferred {
    tag_t direction = NULL_TAG;
    tag_t curvature = NULL_TAG;
    tag_t derivative = NULL_TAG;
    int direction_type = BCURVE_GENERAL_G1_DIR_OTHER;
};
void infer(tag_t point, Inferred inferred);
// The defining points (or poles) of a general B-curve in order, without a
// host call; none for a curve that is no general B-curve.
std::vector<tag_t> points_of(tag_t curve);
// BCURVE_create_general without a host call (the host's own making of a
// curve): the new curve, raising as the call does.
tag_t create(const BCURVE_GENERAL_data_s* data);
}  // namespace hx::bcurve_general
