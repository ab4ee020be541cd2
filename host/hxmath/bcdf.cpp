// Curve-fit data records: making, changing and asking them. The fit itself
// (hxeval/bcev.h) reads the record; here it is only data.
#include "hxmath/bcdf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hxcore/sm.h"
#include "hxmath/bspline_basis.h"
#include "hxmath/curve_fit.h"
#include "standin/host_call.h"

using namespace hx::geom;

namespace {

// The memory is uninitialised and may be null; callers check it and give it back with SM_free.
template <typename T>
T* host_array(int count) {
    return static_cast<T*>(SM_alloc(sizeof(T) * static_cast<std::size_t>(count)));
}

// Copies raw bytes, so T must be trivially copyable. Null means that memory ran out.
template <typename T>
T* host_copy(const T* source, int count) {
    T* copy = host_array<T>(count);
    if (copy != nullptr) std::memcpy(copy, source, sizeof(T) * static_cast<std::size_t>(count));
    return copy;
}

// The index of the tangent or curvature given at point `index` (matched by
// parameter), or -1.
int entry_at(const BCDF_s* data, const PNTLST_s* values, const PNTLST_s* params, int index) {
    if (data == nullptr || values == nullptr || params == nullptr || data->params == nullptr) return -1;
    if (index < 0 || index >= data->n_points) return -1;
    // The two lists are set separately by callers and may differ in length, so just the part they
    // share is searched.
    const int count = std::min(values->n_points, params->n_points);
    // With point parameters 0, 5, 7 and tangents given at 0 and 7, point 2 finds entry 1 and point
    // 1 finds none. The result indexes the tangent list, not the points. The first match wins, and
    // the tolerance is absolute.
    for (int i = 0; i < count; ++i)
        if (std::fabs(params->values[i] - data->params[index]) <= 1e-12) return i;
    return -1;
}

}  // namespace

// A count of 0 is valid and gives a list whose values pointer stays null from SM_calloc. If the
// copy fails, the list itself is released before null is returned.
PNTLST_s* PNTLST_create_from_list_of_pts(int n_points, int dimension, const double* values) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_points, dimension, values);
    if (call.programmed()) return call.result<PNTLST_s*>();
    if (n_points < 0 || dimension < 1 || (n_points > 0 && values == nullptr)) return nullptr;
    auto* list = static_cast<PNTLST_s*>(SM_calloc(1, sizeof(PNTLST_s)));
    if (list == nullptr) return nullptr;
    list->n_points = n_points;
    list->dimension = dimension;
    if (n_points > 0) {
        list->values = host_copy(values, n_points * dimension);
        if (list->values == nullptr) {
            SM_free(list);
            return nullptr;
        }
    }
    return list;
}

void PNTLST_free(PNTLST_s* list) {
    if (list == nullptr) return;
    // The values go first, because the list holds the pointer to them.
    SM_free(list->values);
    SM_free(list);
}

BCDF_s* BCDF_create_df_from_pts(double* points, int n_points, int dimension, int adopt) {
    hx::HostCall call(HX_CALL_SITE(__func__), points, n_points, dimension, adopt);
    if (call.programmed()) return call.result<BCDF_s*>();
    if (points == nullptr || n_points < 1 || dimension != 3) return nullptr;
    // Runs before any allocation, so a NaN or infinite coordinate is refused with nothing to
    // release and the caller's array untouched.
    for (int i = 0; i < n_points * dimension; ++i)
        if (!std::isfinite(points[i])) return nullptr;
    // Zeroed memory is what makes the new record a plain interpolation: no constraint types,
    // tangents, curvatures or knots, and null pointers that the release on failure can walk over.
    auto* data = static_cast<BCDF_s*>(SM_calloc(1, sizeof(BCDF_s)));
    if (data == nullptr) return nullptr;
    data->n_points = n_points;
    data->dimension = dimension;
    // Four points or more give order 4, two points give order 2 and a single point gives order 1.
    data->order = std::min(4, n_points);
    data->algorithm_version = 1;
    data->params = host_array<double>(n_points);
    // An adopted array must come from the host allocator, because BCDF_free_structure later
    // releases it with SM_free.
    data->points = adopt ? points : host_copy(points, n_points * dimension);
    if (data->params == nullptr || data->points == nullptr) {
        if (adopt) data->points = nullptr;  // a failed call leaves the array the caller's
        BCDF_free_structure(data);
        return nullptr;
    }
    // Coincident points leave equal parameters; the fit refuses those later.
    chord_parameters(n_points, dimension, data->points, 1.0, false, data->params);
    return data;
}

void BCDF_free_structure(BCDF_s* data) {
    // Released before the call can fail: a failing release leaves no block behind.
    if (data != nullptr) {
        // The blocks and lists are released before the record, which holds the pointers to them.
        // An adopted point array goes here too, so the caller must not free it again.
        SM_free(data->points);
        SM_free(data->params);
        SM_free(data->constraint_types);
        PNTLST_free(data->slopes);
        PNTLST_free(data->slope_params);
        SM_free(data->slope_types);
        PNTLST_free(data->curvatures);
        PNTLST_free(data->curvature_params);
        SM_free(data->curvature_types);
        SM_free(data->knots);
        SM_free(data);
    }
    hx::HostCall call(HX_CALL_SITE(__func__), data);
}

int BCDF_change_order(BCDF_s* data, int order) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, order);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // The lower limit is 2, although a record made from one point starts with order 1. The order
    // is not compared with the point count here.
    if (order < 2 || order > kMaxOrder) return GEOM_ERR_BAD_ORDER;
    data->order = order;
    return GEOM_OK;
}

int BCDF_change_tolerance(BCDF_s* data, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, tolerance);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // The finite test is needed beside the sign test: NaN < 0.0 is false, so NaN would otherwise
    // be stored.
    if (!std::isfinite(tolerance) || tolerance < 0.0) return GEOM_ERR_BAD_PARAMETER;
    data->ls_tolerance = tolerance;
    // A positive segment count takes precedence over the tolerance, so it is zeroed to let the new
    // tolerance decide. Of the two setters, the one called last therefore wins.
    data->ls_segments = 0;
    return GEOM_OK;
}

int BCDF_change_number_of_segments(BCDF_s* data, int segments) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, segments);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    if (segments < 0) return GEOM_ERR_BAD_PARAMETER;
    // The tolerance is kept, so setting 0 segments later brings it back into use.
    data->ls_segments = segments;
    return GEOM_OK;
}

int BCDF_set_ls_uniform_segments(BCDF_s* data, logical uniform) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, uniform);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    data->ls_uniform = uniform ? 1 : 0;
    return GEOM_OK;
}

int BCDF_convert_to_least_squares(BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // Sets the flag alone; the segments, tolerance or knots that steer the fit have their own
    // setters.
    data->least_squares = 1;
    return GEOM_OK;
}

// Has no status to return, so a null record is ignored silently, and the version is stored without
// a range check.
void BCDF_set_algorithm_version(BCDF_s* data, int version) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, version);
    if (call.programmed() || data == nullptr) return;
    data->algorithm_version = version;
}

int BCDF_add_constraint_type_array(BCDF_s* data, const int* types) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, types);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || types == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // The caller's array must hold n_points entries, as no length is passed. The copy is made
    // before the old array is released, so running out of memory leaves the old types in place.
    int* copy = host_copy(types, data->n_points);
    if (copy == nullptr) return GEOM_ERR_NO_MEMORY;
    SM_free(data->constraint_types);
    data->constraint_types = copy;
    return GEOM_OK;
}

int BCDF_attach_knot_sequence(BCDF_s* data, int n_knots, const double* knots) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, n_knots, knots);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || knots == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // A sequence has n_knots - order poles and needs at least as many poles as the order. For
    // order 4, 7 knots would give 3 poles and are refused, while 8 give 4 and pass.
    if (n_knots < 2 * data->order) return GEOM_ERR_ORDER_ABOVE_POLES;
    // The knots are checked against the order the record has now, so set the order before
    // attaching them.
    if (int status = check_knots(n_knots - data->order, data->order, knots); status != GEOM_OK) return status;
    // Copied before the old sequence is released, so a failure leaves the old knots and their
    // count as a matching pair.
    double* copy = host_copy(knots, n_knots);
    if (copy == nullptr) return GEOM_ERR_NO_MEMORY;
    SM_free(data->knots);
    data->knots = copy;
    data->n_knots = n_knots;
    return GEOM_OK;
}

int BCDF_detach_knot_sequence(BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    SM_free(data->knots);
    data->knots = nullptr;
    // Pointer and count change together, since a count of 0 is how the record says that no
    // sequence is attached.
    data->n_knots = 0;
    return GEOM_OK;
}

// Like the other scalar queries below, answers 0 for a null record instead of an error code, so 0
// alone does not tell a missing record from a zero value.
int BCDF_return_num_of_points(const BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return data ? data->n_points : 0;
}

int BCDF_return_order(const BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return data ? data->order : 0;
}

// Hands out the record's own block: writing through it moves the points but does not recompute the
// parameters, and it must not be freed by the caller. A programmed call answers null, whatever
// result was programmed.
double* BCDF_return_df_point_array(BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return nullptr;
    return data ? data->points : nullptr;
}

double* BCDF_return_param_array(BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return nullptr;
    return data ? data->params : nullptr;
}

// Null when no types were given. The pointer goes stale once BCDF_add_constraint_type_array
// replaces the array.
int* BCDF_return_constraint_type_array(BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return nullptr;
    return data ? data->constraint_types : nullptr;
}

int BCDF_return_ls_num_of_segments(const BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return data ? data->ls_segments : 0;
}

double BCDF_return_ls_tolerance(const BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<double>();
    return data ? data->ls_tolerance : 0.0;
}

logical BCDF_ask_ls_uniform_segments(const BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<logical>();
    return data && data->ls_uniform;
}

int BCDF_is_least_squares(const BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return data && data->least_squares ? 1 : 0;
}

int BCDF_ask_algorithm_version(const BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return data ? data->algorithm_version : 0;
}

int BCDF_ask_max_npoles_for_fit(const BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    return data ? data->n_points : 0;
}

int BCDF_slope_at_point(const BCDF_s* data, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index);
    if (call.programmed()) return call.result<int>();
    // The null test comes first because the arguments already read the record's fields, before
    // entry_at could check it.
    return data && entry_at(data, data->slopes, data->slope_params, index) >= 0 ? 1 : 0;
}

int BCDF_curvature_at_slope(const BCDF_s* data, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index);
    if (call.programmed()) return call.result<int>();
    // A curvature counts only where a tangent is given as well: with tangents at points 0 and 2
    // and curvatures at 1 and 2, the answer is 1 for point 2 alone.
    if (data == nullptr || entry_at(data, data->slopes, data->slope_params, index) < 0) return 0;
    return entry_at(data, data->curvatures, data->curvature_params, index) >= 0 ? 1 : 0;
}

int BCDF_copy_single_3d_point(const BCDF_s* data, int index, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index, point);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || point == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    if (index < 0 || index >= data->n_points) return GEOM_ERR_BAD_INDEX;
    // The stride of 3 relies on BCDF_create_df_from_pts accepting no other dimension.
    std::memcpy(point, data->points + 3 * index, 3 * sizeof(double));
    return GEOM_OK;
}

namespace {
// Shared by the tangent and curvature queries. It turns the point's index into an entry index and
// uses that for both value and type, so point 2 matched to entry 1 reads doubles 3 to 5 and
// types[1].
int copy_entry(const BCDF_s* data, const PNTLST_s* values, const PNTLST_s* params, const int* types, int index,
               double out[3], int* type) {
    if (data == nullptr || out == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    const int i = entry_at(data, values, params, index);
    // An entry found means that values is not null, so its dimension can be read. Another
    // dimension is refused because three doubles are copied out.
    if (i < 0 || values->dimension != 3) return GEOM_ERR_BAD_INDEX;
    std::memcpy(out, values->values + 3 * i, 3 * sizeof(double));
    // The type is optional for the caller, and is 0 when the record has no type array.
    if (type) *type = types ? types[i] : 0;
    return GEOM_OK;
}
}  // namespace

int BCDF_copy_single_3d_slope(const BCDF_s* data, int index, double slope[3], int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index, slope, type);
    if (call.programmed()) return call.result<int>();
    // Needed here as well as in copy_entry, since the call below reads the record's lists to build
    // its arguments.
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    return copy_entry(data, data->slopes, data->slope_params, data->slope_types, index, slope, type);
}

int BCDF_copy_single_3d_crvatr(const BCDF_s* data, int index, double curvature[3], int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index, curvature, type);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    return copy_entry(data, data->curvatures, data->curvature_params, data->curvature_types, index, curvature, type);
}

int BCDF_CALC_parameters(int n, int dimension, const double* points, double exponent, logical normalise,
                         double* params) {
    hx::HostCall call(HX_CALL_SITE(__func__), n, dimension, points, exponent, normalise, params);
    if (call.programmed()) return call.result<int>();
    // Works on the caller's arrays without a record and passes the status of chord_parameters back
    // unchanged.
    return chord_parameters(n, dimension, points, exponent, normalise != 0, params);
}

int BCDF_CALC_auto_slope(const BCDF_s* data, int index, double slope[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, index, slope);
    if (call.programmed()) return call.result<int>();
    // The record is read to build the arguments, so null must be caught first. The index is handed
    // on without a test here.
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    return auto_slope(data->n_points, data->points, data->params, index, slope);
}

namespace hx::geom {

namespace {
std::vector<double> values_of(const PNTLST_s* list) {
    if (list == nullptr || list->values == nullptr) return {};
    // The braces choose the vector's range constructor: 2 entries of dimension 3 copy 6 doubles.
    // The count is widened before multiplying, so the product is not limited to int.
    return {list->values, list->values + static_cast<std::ptrdiff_t>(list->n_points) * list->dimension};
}
// A null array becomes an empty vector, which fill turns back into a null pointer.
template <typename T>
std::vector<T> array_of(const T* array, int count) {
    return array ? std::vector<T>(array, array + count) : std::vector<T>{};
}
// Empty values count as success and leave *out alone, so the caller must have set it to null
// beforehand.
template <typename T>
bool fill(const std::vector<T>& values, T** out) {
    if (values.empty()) return true;
    *out = host_copy(values.data(), static_cast<int>(values.size()));
    return *out != nullptr;
}
// The new list is hung into the record before its values are copied. If that copy fails,
// BCDF_free_structure can still reach the list and release it. Six doubles with dimension 3 give
// n_points 2.
bool fill_list(const std::vector<double>& values, int dimension, PNTLST_s** out) {
    if (values.empty()) return true;
    auto* list = static_cast<PNTLST_s*>(SM_calloc(1, sizeof(PNTLST_s)));
    if (list == nullptr) return false;
    list->n_points = static_cast<int>(values.size()) / dimension;
    list->dimension = dimension;
    *out = list;
    return fill(values, &list->values);
}
}  // namespace

FitDataValue fit_data_value(const BCDF_s* data) {
    FitDataValue v;
    if (data == nullptr) return v;
    // Copies the pointers along with the numbers for now; they are nulled at the end, once the
    // arrays have been copied.
    v.scalars = *data;
    v.points = array_of(data->points, data->n_points * data->dimension);
    v.params = array_of(data->params, data->n_points);
    v.constraint_types = array_of(data->constraint_types, data->n_points);
    v.knots = array_of(data->knots, data->n_knots);
    v.slopes = values_of(data->slopes);
    v.slope_params = values_of(data->slope_params);
    // The types carry no count of their own, so their length comes from the tangent list, and
    // without that list they are dropped.
    v.slope_types = array_of(data->slope_types, data->slopes ? data->slopes->n_points : 0);
    v.curvatures = values_of(data->curvatures);
    v.curvature_params = values_of(data->curvature_params);
    v.curvature_types = array_of(data->curvature_types, data->curvatures ? data->curvatures->n_points : 0);
    // Without this the value would still point into the source record's blocks, and a record made
    // from it could share them and free them twice.
    BCDF_s& s = v.scalars;
    s.points = s.params = s.knots = nullptr;
    s.constraint_types = s.slope_types = s.curvature_types = nullptr;
    s.slopes = s.slope_params = s.curvatures = s.curvature_params = nullptr;
    return v;
}

BCDF_s* fit_data_record(const FitDataValue& v) {
    auto* data = static_cast<BCDF_s*>(SM_calloc(1, sizeof(BCDF_s)));
    if (data == nullptr) return nullptr;
    *data = v.scalars;
    // Stops at the first failure. The fields not reached are still null from the scalars, so
    // BCDF_free_structure releases just what was made. Tangents and curvatures are rebuilt with
    // dimension 3 and their parameters with dimension 1.
    const bool ok = fill(v.points, &data->points) && fill(v.params, &data->params) &&
                    fill(v.constraint_types, &data->constraint_types) && fill(v.knots, &data->knots) &&
                    fill_list(v.slopes, 3, &data->slopes) && fill_list(v.slope_params, 1, &data->slope_params) &&
                    fill(v.slope_types, &data->slope_types) && fill_list(v.curvatures, 3, &data->curvatures) &&
                    fill_list(v.curvature_params, 1, &data->curvature_params) &&
                    fill(v.curvature_types, &data->curvature_types);
    if (!ok) {
        BCDF_free_structure(data);
        return nullptr;
    }
    return data;
}

}  // namespace hx::geom
