// Curve-fit data: the points a spline is defined by, their parameters and
// pass-through types, the tangents and curvatures given at some of them, and
// how the spline is made from them (interpolation, or least squares by a
// number of segments, a tolerance or an attached knot sequence). Callers set
// the tangent and curvature lists directly; every block the record holds
// comes from the host allocator and goes with BCDF_free_structure.
#pragma once

#include <vector>

#include "hxcore/types.h"

// A list of n_points values of `dimension` doubles each (a point list, or a
// parameter list with dimension 1).
struct PNTLST_s {
    int n_points;
    int dimension;
    double* values;
};

// A new list holding a copy of the values; null for a bad count or dimension,
// or when memory runs out.
PNTLST_s* PNTLST_create_from_list_of_pts(int n_points, int dimension, const double* values);
void PNTLST_free(PNTLST_s* list);

// Constraint type of a point: the fit passes through it, or is free there.
inline constexpr int BCDF_POINT_FREE = 0;
inline constexpr int BCDF_POINT_PASS_THROUGH = 1;

// Least-squares tolerances below this mean "no tolerance given".
inline constexpr double BCDF_NO_TOLERANCE = 1e-10;

struct BCDF_s {
    int n_points;
    int dimension;           // 3
    int order;               // of the spline made from the data
    int periodic;
    double* points;          // n_points x dimension
    double* params;          // n_points, chord length from 0 when made
    int* constraint_types;   // n_points BCDF_POINT_* or null
    PNTLST_s* slopes;        // tangents given (dimension 3), or null
    PNTLST_s* slope_params;  // the parameter of the point each tangent is at (dimension 1)
    int* slope_types;        // one per tangent
    PNTLST_s* curvatures;    // curvatures given (dimension 3), or null
    PNTLST_s* curvature_params;
    int* curvature_types;
    int least_squares;       // 0 interpolation, 1 least squares
    int ls_segments;         // > 0: fit to this many segments
    double ls_tolerance;     // segments 0: fit within this tolerance
    int ls_uniform;          // segments of equal parameter length
    int n_knots;             // attached knot sequence (0: none)
    double* knots;
    int algorithm_version;
};

// Fit data from n_points points of `dimension` (3) doubles, order 4 or the
// point count when fewer, chord-length parameters. With `adopt` 1 the data
// takes the caller's array (a host block) on success; with 0 it copies it.
// One point is fit data too: the start of a fit that waits for more points
// (a fit of it is refused, as of any data with fewer points than its order).
// Null for no points, another dimension, points that are not finite, or no
// memory (an adopted array stays the caller's then).
BCDF_s* BCDF_create_df_from_pts(double* points, int n_points, int dimension, int adopt);
void BCDF_free_structure(BCDF_s* data);

// Setters: 0, or a GEOM_ERR_* code with the data unchanged.
int BCDF_change_order(BCDF_s* data, int order);
int BCDF_change_tolerance(BCDF_s* data, double tolerance);
int BCDF_change_number_of_segments(BCDF_s* data, int segments);
int BCDF_set_ls_uniform_segments(BCDF_s* data, logical uniform);
int BCDF_convert_to_least_squares(BCDF_s* data);
void BCDF_set_algorithm_version(BCDF_s* data, int version);
// Copies n_points types into the data (replacing any).
int BCDF_add_constraint_type_array(BCDF_s* data, const int* types);
// Copies a knot sequence the next fit uses (least squares on those knots).
int BCDF_attach_knot_sequence(BCDF_s* data, int n_knots, const double* knots);
int BCDF_detach_knot_sequence(BCDF_s* data);

// Queries; the arrays are the data's own (the caller may write the values).
int BCDF_return_num_of_points(const BCDF_s* data);
int BCDF_return_order(const BCDF_s* data);
double* BCDF_return_df_point_array(BCDF_s* data);
double* BCDF_return_param_array(BCDF_s* data);
int* BCDF_return_constraint_type_array(BCDF_s* data);
int BCDF_return_ls_num_of_segments(const BCDF_s* data);
double BCDF_return_ls_tolerance(const BCDF_s* data);
logical BCDF_ask_ls_uniform_segments(const BCDF_s* data);
int BCDF_is_least_squares(const BCDF_s* data);  // 1 or 0
int BCDF_ask_algorithm_version(const BCDF_s* data);
// The most poles a least-squares fit of the data may have (programmable;
// the point count by default).
int BCDF_ask_max_npoles_for_fit(const BCDF_s* data);

// 1 when a tangent is given at the point `index`, else 0; 1 when that
// tangent has a curvature too.
int BCDF_slope_at_point(const BCDF_s* data, int index);
int BCDF_curvature_at_slope(const BCDF_s* data, int index);
// Copies the point, or the tangent or curvature (with its type) given at it:
// 0, or GEOM_ERR_BAD_INDEX when there is none.
int BCDF_copy_single_3d_point(const BCDF_s* data, int index, double point[3]);
int BCDF_copy_single_3d_slope(const BCDF_s* data, int index, double slope[3], int* type);
int BCDF_copy_single_3d_crvatr(const BCDF_s* data, int index, double curvature[3], int* type);

// Parameters of n points (`dimension` doubles each): chord lengths raised to
// `exponent` (1: chord length), divided by the last with `normalise`.
int BCDF_CALC_parameters(int n, int dimension, const double* points, double exponent, logical normalise,
                         double* params);
// The automatic tangent at point `index` from its neighbours.
int BCDF_CALC_auto_slope(const BCDF_s* data, int index, double slope[3]);

namespace hx::geom {
// Fit data as plain values, for the stand-in's stores: kept without host
// blocks, handed out as a new record the caller frees.
struct FitDataValue {
    BCDF_s scalars{};  // every pointer null
    std::vector<double> points, params, knots;
    std::vector<int> constraint_types;
    std::vector<double> slopes, slope_params, curvatures, curvature_params;
    std::vector<int> slope_types, curvature_types;
};
FitDataValue fit_data_value(const BCDF_s* data);
// A new record (host allocator) holding the values; null when memory runs out.
BCDF_s* fit_data_record(const FitDataValue& value);
}  // namespace hx::geom
