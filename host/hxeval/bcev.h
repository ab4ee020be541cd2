// Splines made from curve-fit data (hxmath/bcdf.h), the defining data the host
// keeps with a spline, and the B-curve edits the spline commands use.
//
// A fit interpolates the points (data not least squares: as many poles as
// points, knots averaged from the parameters) or fits them by least squares
// on fixed knots: an attached knot sequence, else `ls_segments` spans
// (uniform or following the parameters), else the fewest spans, doubled from
// one, that bring every point within `ls_tolerance` (interpolation when the
// poles reach the points). Pass-through points weigh 10^6 times the others.
// The fit's errors are the distances of the points from the curve at their
// parameters: errors[0] the largest, errors[1] the average.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxmath/bcdf.h"
#include "hxmath/bcurve.h"

// The host error a refit raises when the data cannot be fitted.
inline constexpr int BCEV_ERR_FIT_FAILED = 1005326;

// An evaluator (hxeval/evcrv.h; freed with evcrvf) on the interpolation of the
// data; null when it cannot be made.
void* BCEV_create_exact(BCDF_s* data);
// The same from the data of an existing evaluator, which stays the caller's.
void* BCEV_edit_exact(BCDF_s* data, void* old_evaluator, int option);
// An evaluator on the fit of the data (interpolation or least squares, as
// the data says); `errors` and *interpolated filled. Null when it cannot be made.
void* BCEV_create_fitted(BCDF_s* data, int option, double errors[2], logical* interpolated);
// Refits the evaluator's curve in place. 0; a fit the data cannot make raises
// BCEV_ERR_FIT_FAILED with the evaluator unchanged; 1 for an evaluator this
// service did not open.
int BCEV_edit_ev(BCDF_s* data, void* evaluator, int keep_parameters, int option, double errors[2],
                 logical* interpolated);
// Parameters to sample the evaluator's curve at: *n evenly over its range
// (method 1), with every knot inside the range added (method 2), so *n may
// grow. *parameters is a host block the caller frees. 0, or a GEOM_ERR_* code.
int BCEV_sample_parameters(void* evaluator, int method, int* n, double** parameters);

// A spline of the work part whose geometry is the evaluator's curve and whose
// defining data is a copy of `data` (undoable). NULL_TAG when it cannot be made.
tag_t BC_generate_eid(BCDF_s* data, void* evaluator, int option);
// Gives the spline the evaluator's curve and a copy of the data (undoable).
// 0, or a GEOM_ERR_* code for a tag that is no spline or a bad evaluator.
int BC_update_curve(tag_t spline, BCDF_s* data, void* evaluator);
// A copy of the spline's defining data into *data (null when it has none),
// which the caller frees with BCDF_free_structure. 0, or a GEOM_ERR_* code.
int BC_read_df_data(tag_t spline, BCDF_s** data);
int BC_read_df_data_internal(tag_t spline, BCDF_s** data);
// Keeps a copy of the data with the spline, or drops it (undoable).
int BC_store_df_data(tag_t spline, const BCDF_s* data);
int BC_delete_df_data(tag_t spline);
logical BC_ask_spline_has_def_data(tag_t spline);
// Whether the spline's shape no longer follows its defining data (recorded).
logical BC_is_spline_out_of_sync(tag_t spline);

// Inserts the knot t `multiplicity` times into the curve in place (its shape
// stays); no insertion where a knot lies within `tolerance`. 0, or a
// GEOM_ERR_* code with the curve unchanged.
int bc_insert_knot(BCURVE_DATA* curve, double t, int multiplicity, double tolerance);
// Reverses the curve's direction in place. 0, or a GEOM_ERR_* code.
int bc_rev_dir(BCURVE_DATA* curve);
// The number of poles a periodic curve repeats at its wrap: order - 1 for
// unclamped (periodic) knots, 0 for clamped ones.
int em0928(int n_poles, int order, const double* knots);

namespace hx::geom {
// Inserts t `times` times into the curve in place (its shape stays), also
// where a knot lies already: bc_insert_knot without its checks and journal.
// t must lie inside the curve's range. GEOM_OK, or GEOM_ERR_NO_MEMORY with
// the curve unchanged.
int insert_knot(BCURVE_DATA* curve, double t, int times);
// One knot value to insert, and how many times.
struct KnotInsertion {
    double value;
    int times;
};
// insert_knot for each entry in turn, with the same poles to the last bit,
// in one pass over the curve: the values must come in ascending order.
int insert_knots(BCURVE_DATA* curve, const std::vector<KnotInsertion>& ascending);
// The fit of the data, as BCEV_create_fitted makes it (no journal).
int fit_curve(const BCDF_s* data, BCURVE_DATA** curve, double errors[2], bool* interpolated);
// What a host spline command does with a points file: asks for it and reads
// it (bc_get_pts), fits a spline of `order` through the points (least squares
// on `segments` spans when above 0, else interpolation) and makes it. The new
// spline, or NULL_TAG when the user cancelled, the file was refused (the
// user was told) or the points cannot be fitted (*problem says why).
tag_t fit_spline_from_points_file(int order, int segments, std::string* problem);
// The same fit of `n` points (x y z each) given as a host block, which the
// fit takes over (freed on every path).
tag_t fit_spline_through(double* points, int n, int order, int segments, std::string* problem);
// Whether the spline keeps defining data, and the data it keeps (null for
// none), asked without a host call.
bool has_defining_data(tag_t spline);
const FitDataValue* defining_data_of(tag_t spline);
// What the newest fit (BCEV_create_fitted, BCEV_edit_ev) was handed, kept
// before it answers, a programmed answer included: its order, segments,
// tolerance, constraint types, slopes and curvatures. Empty (no points)
// after a reset.
const FitDataValue& last_fit_request();
// Gives the spline the curve's shape through BC_update_curve (undoable). The
// curve is adopted and freed on every path, a host exception included.
// 0; -1 when memory runs out; else the update's code.
int give_curve_shape(tag_t spline, BCURVE_DATA* curve);
}  // namespace hx::geom
