// Fitting splines to curve-fit data, the splines' defining data, and knot
// insertion and reversal of B-curves.
#include "hxeval/bcev.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <exception>
#include <memory>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/pt_file.h"
#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"
#include "hxmath/curve_fit.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

using namespace hx::geom;

namespace {

// The weight is large but finite, so a least-squares fit with fewer poles than points comes very
// near a pass-through point without being forced exactly through it.
constexpr double kPassThroughWeight = 1e6;

// The defining data kept with each spline.
std::map<tag_t, FitDataValue>& defining_data() {
    // A function-local static is built on first use, so code running during static initialisation
    // can reach the store whatever order the source files are initialised in.
    static std::map<tag_t, FitDataValue> store;
    return store;
}
// Clears the map directly, so a reset leaves no entry in the undo log.
const hx::StateRegistrar reset_defining_data{"spline defining data", [] { defining_data().clear(); }};

// Accepts lines, arcs and conics as well as splines, so BC_update_curve and BC_store_df_data work
// on those tags too, although their parameter is called `spline`.
bool is_curve(tag_t tag) {
    const auto* entity = hx::entity::find(tag);
    return entity != nullptr && (entity->type == ENTITY_TYPE_LINE || entity->type == ENTITY_TYPE_SPLINE ||
                                 entity->type == ENTITY_TYPE_ARC || entity->type == ENTITY_TYPE_CONIC);
}

// Replaces the spline's defining data (nothing: drops it), undoably.
void set_defining_data(tag_t spline, const FitDataValue* value) {
    // The old value must be copied before the store is written, because the assignment overwrites
    // it in place. An empty `old` means the spline had no data, and undo then erases the entry
    // instead of restoring one.
    auto& store = defining_data();
    std::shared_ptr<FitDataValue> old;
    if (auto it = store.find(spline); it != store.end()) old = std::make_shared<FitDataValue>(it->second);
    if (value) store[spline] = *value;
    else store.erase(spline);
    // The undo step writes to the store itself and not through set_defining_data, which would log
    // a further change while undoing. It captures the tag and a shared copy, so it does not depend
    // on the caller's data.
    hx::undo::log_change("spline defining data", [spline, old] {
        if (old) defining_data()[spline] = *old;
        else defining_data().erase(spline);
    });
}

// Binds the spline to a copy of `curve`, undoably.
bool set_geometry(tag_t spline, const BCURVE_DATA* curve) {
    // The bound curve is copied before bind_curve replaces it. The shared pointer's deleter hands
    // the copy back to the host allocator once the last copy of the undo step is gone.
    std::shared_ptr<BCURVE_DATA> old;
    if (const BCURVE_DATA* bound = bound_curve(spline))
        old = std::shared_ptr<BCURVE_DATA>(copy_host_owned(bound), [](BCURVE_DATA* c) { free_host_owned(c); });
    // A failed binding returns before anything is logged, so the undo log only holds geometry
    // changes that took place.
    if (!bind_curve(spline, curve)) return false;
    hx::undo::log_change("spline geometry", [spline, old] {
        if (old) bind_curve(spline, old.get());
        else unbind_curve(spline);
    });
    return true;
}

// Parameters must rise strictly: 0, 1, 1 is refused. The negated comparison also refuses NaN,
// which a plain `<=` test would let through.
bool increasing(const BCDF_s* data) {
    for (int i = 1; i < data->n_points; ++i)
        if (!(data->params[i] > data->params[i - 1])) return false;
    return true;
}

}  // namespace

namespace hx::geom {

// Checks the data, chooses a knot vector and solves for the poles on it. The number of poles
// follows from the knots, so the branches below differ only in the knots they pass to `fit`. On
// success the caller owns *curve; on a failure past the null check it is null, and `errors` and
// `interpolated` are left untouched.
int fit_curve(const BCDF_s* data, BCURVE_DATA** curve, double errors[2], bool* interpolated) {
    if (data == nullptr || curve == nullptr || data->points == nullptr || data->params == nullptr)
        return GEOM_ERR_NULL_ARGUMENT;
    *curve = nullptr;
    const int n = data->n_points, order = data->order;
    if (order < 2 || order > kMaxOrder) return GEOM_ERR_BAD_ORDER;
    // A curve needs at least `order` poles and the fit never uses more poles than points, so fewer
    // points than the order cannot work.
    if (n < order) return GEOM_ERR_ORDER_ABOVE_POLES;
    if (data->dimension != 3 || !increasing(data)) return GEOM_ERR_BAD_PARAMETER;
    std::vector<double> weights(static_cast<std::size_t>(n), 1.0);
    if (data->constraint_types)
        for (int i = 0; i < n; ++i)
            if (data->constraint_types[i] == BCDF_POINT_PASS_THROUGH) weights[static_cast<std::size_t>(i)] = kPassThroughWeight;
    FitInput input{n, data->points, data->params, weights.data(), order};
    double max_error = 0.0, avg_error = 0.0;
    // The doubling loop calls this several times. Each try first drops the curve of the one
    // before, so only the newest survives and max_error always belongs to it.
    auto fit = [&](const std::vector<double>& knots) {
        BCURVE_free(*curve);
        *curve = nullptr;
        return least_squares_fit(input, knots, curve, &max_error, &avg_error);
    };
    int status = GEOM_OK;
    if (!data->least_squares) {
        // Interpolation ignores attached knots, segments and tolerance, since this branch is taken
        // before any of them is looked at.
        status = fit(interpolation_knots(n, data->params, order));
    } else if (data->n_knots > 0 && data->knots != nullptr) {
        status = fit(std::vector<double>(data->knots, data->knots + data->n_knots));
    } else if (data->ls_segments > 0) {
        // A clamped spline of s segments has s + order - 1 poles. Order 4 with 8 segments needs 11
        // poles, so 10 points are refused here, while *curve is still null.
        if (data->ls_segments + order - 1 > n) return GEOM_ERR_ORDER_ABOVE_POLES;
        status = fit(segment_knots(n, data->params, order, data->ls_segments, data->ls_uniform != 0));
    } else {
        // A tolerance below BCDF_NO_TOLERANCE, a negative one included, is raised to that value.
        const double tolerance = std::max(data->ls_tolerance, BCDF_NO_TOLERANCE);
        // Doubling ends the loop even if the tolerance is never met, because the poles eventually
        // reach the points. With order 4 and 10 points the tries use 1, 2 and 4 segments (4, 5 and
        // 7 poles); 8 segments would need 11 poles, so the last try interpolates.
        for (int segments = 1;; segments *= 2) {
            if (segments + order - 1 >= n) {
                status = fit(interpolation_knots(n, data->params, order));
                break;
            }
            status = fit(segment_knots(n, data->params, order, segments, data->ls_uniform != 0));
            if (status != GEOM_OK || max_error <= tolerance) break;
        }
    }
    if (status != GEOM_OK) {
        BCURVE_free(*curve);
        *curve = nullptr;
        return status;
    }
    if (errors) {
        errors[0] = max_error;
        errors[1] = avg_error;
    }
    // Judged by the pole count and not by the least-squares flag: a least-squares request that
    // ended with as many poles as points also counts as interpolated.
    if (interpolated) *interpolated = (*curve)->n_poles == n;
    return GEOM_OK;
}

}  // namespace hx::geom

namespace {

// Copies the data with least squares switched off: the interpolation of it.
void* exact_evaluator(const BCDF_s* data) {
    if (data == nullptr) return nullptr;
    // A shallow copy: its points, parameters and other arrays still belong to the caller's data
    // and must not be freed through it. It exists so that the flag can be changed without touching
    // the caller's record.
    BCDF_s exact = *data;
    exact.least_squares = 0;
    BCURVE_DATA* curve = nullptr;
    if (fit_curve(&exact, &curve, nullptr, nullptr) != GEOM_OK) return nullptr;
    void* evaluator = open_evaluator(curve);
    // The curve is freed while the evaluator lives on, so this relies on the evaluator not
    // referring to the block it was opened on.
    BCURVE_free(curve);
    return evaluator;
}

}  // namespace

namespace hx::geom {

FitDataValue& fit_request() {
    static FitDataValue request;
    return request;
}
const hx::StateRegistrar reset_fit_request{"fit request", [] { fit_request() = FitDataValue{}; }};

const FitDataValue& last_fit_request() { return fit_request(); }

int give_curve_shape(tag_t spline, BCURVE_DATA* curve) {
    void* evaluator = open_evaluator(curve);
    BCURVE_free(curve);
    if (evaluator == nullptr) return -1;
    int status = 0;
    try {
        // Null data changes the geometry only; defining data the spline already keeps stays as it
        // was.
        status = BC_update_curve(spline, nullptr, evaluator);
    } catch (...) {
        // A host error can leave BC_update_curve as an exception, so the evaluator is released
        // here before the error goes on to the caller.
        evcrvf(evaluator);
        throw;
    }
    evcrvf(evaluator);
    return status;
}

}  // namespace hx::geom

void* BCEV_create_exact(BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    // A programmed call yields a null evaluator, which callers must treat like a failed fit.
    if (call.programmed()) return nullptr;
    return exact_evaluator(data);
}

// The old evaluator and the option are only handed to the HostCall. The result comes from `data`
// alone, exactly as in BCEV_create_exact.
void* BCEV_edit_exact(BCDF_s* data, void* old_evaluator, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, old_evaluator, option);
    if (call.programmed()) return nullptr;
    return exact_evaluator(data);
}

void* BCEV_create_fitted(BCDF_s* data, int option, double errors[2], logical* interpolated) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, option, errors, interpolated);
    fit_request() = fit_data_value(data);
    if (call.programmed()) return nullptr;
    BCURVE_DATA* curve = nullptr;
    // The results are gathered in locals and copied out only once the evaluator exists, so a null
    // answer leaves the caller's `errors` and *interpolated unchanged.
    bool exact = false;
    double e[2] = {0.0, 0.0};
    if (fit_curve(data, &curve, e, &exact) != GEOM_OK) return nullptr;
    void* evaluator = open_evaluator(curve);
    BCURVE_free(curve);
    if (evaluator == nullptr) return nullptr;
    if (errors) errors[0] = e[0], errors[1] = e[1];
    if (interpolated) *interpolated = exact;
    return evaluator;
}

int BCEV_edit_ev(BCDF_s* data, void* evaluator, int keep_parameters, int option, double errors[2],
                 logical* interpolated) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, evaluator, keep_parameters, option, errors, interpolated);
    fit_request() = fit_data_value(data);
    if (call.programmed()) return call.result<int>();
    // The range is not used further; asking for it tests that the evaluator is a known one before
    // any fitting is done.
    double range[2];
    if (!evaluator_range(evaluator, range)) return 1;
    BCURVE_DATA* curve = nullptr;
    bool exact = false;
    double e[2] = {0.0, 0.0};
    // ERROR_raise leaves the function here. The evaluator has not been touched yet, and fit_curve
    // has already freed its curve, so nothing is left behind.
    if (int status = fit_curve(data, &curve, e, &exact); status != GEOM_OK)
        ERROR_raise(__FILE__, __LINE__, BCEV_ERR_FIT_FAILED, "the curve cannot be fitted to its defining data (%d)", status);
    if (!replace_evaluator_curve(evaluator, curve)) return 1;
    if (errors) errors[0] = e[0], errors[1] = e[1];
    if (interpolated) *interpolated = exact;
    return 0;
}

int BCEV_sample_parameters(void* evaluator, int method, int* n, double** parameters) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, method, n, parameters);
    if (call.programmed()) return call.result<int>();
    if (n == nullptr || parameters == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    *parameters = nullptr;
    double range[2];
    const BCURVE_DATA* curve = evcrv_ask_bcurve(evaluator);
    if (curve == nullptr || !evaluator_range(evaluator, range)) return GEOM_ERR_NULL_ARGUMENT;
    if (*n < 2 || (method != 1 && method != 2)) return GEOM_ERR_BAD_PARAMETER;
    std::vector<double> values;
    // Even steps including both ends: *n = 5 over 0..2 gives 0, 0.5, 1, 1.5, 2. The earlier check
    // for at least two samples keeps the divisor above zero.
    for (int i = 0; i < *n; ++i) values.push_back(range[0] + (range[1] - range[0]) * i / (*n - 1));
    // Rounding could put the last sample slightly off the end of the range, so it is set exactly.
    values.back() = range[1];
    if (method == 2) {
        // The knots inside the range of the whole curve (a trimmed evaluator's
        // range is the unit interval: its knots do not map onto it).
        double r0, r1;
        curve_range(curve, &r0, &r1);
        // An evaluator range of 0..1 on a curve that runs over 0..4 is taken as trimmed and gets
        // no knots. If the curve itself runs over 0..1, the knots are added.
        if (range[0] >= r0 && range[1] <= r1 && !(range[0] == 0.0 && range[1] == 1.0 && (r0 != 0.0 || r1 != 1.0)))
            for (int i = curve->order; i < curve->n_poles; ++i)
                if (curve->knots[i] > range[0] && curve->knots[i] < range[1]) values.push_back(curve->knots[i]);
        std::sort(values.begin(), values.end());
        // Merges a repeated knot into one value, and a knot that falls on an even sample with that
        // sample. The list must be sorted first, since unique compares neighbours only; of two
        // close values the lower one stays.
        values.erase(std::unique(values.begin(), values.end(),
                                 [&](double a, double b) { return b - a <= 1e-12 * (range[1] - range[0]); }),
                     values.end());
    }
    *parameters = copy_doubles(values.data(), static_cast<int>(values.size()));
    // *n is written only after the copy succeeded, so on this failure the caller keeps the count
    // it passed in.
    if (*parameters == nullptr) return GEOM_ERR_NO_MEMORY;
    *n = static_cast<int>(values.size());
    return GEOM_OK;
}

tag_t BC_generate_eid(BCDF_s* data, void* evaluator, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, evaluator, option);
    if (call.programmed()) return call.result<tag_t>();
    const BCURVE_DATA* curve = evcrv_ask_bcurve(evaluator);
    if (curve == nullptr) return NULL_TAG;
    const tag_t part = CONTEXT_ask_work_part();
    if (part == NULL_TAG) return NULL_TAG;
    const tag_t spline = hx::entity::create_curve(part, ENTITY_TYPE_SPLINE);
    if (spline == NULL_TAG) return NULL_TAG;
    if (!set_geometry(spline, curve)) {
        // The entity is made before its geometry can be bound to it, so a failed binding has to
        // remove it again or a spline without a curve would stay in the part.
        hx::entity::delete_entity(spline);
        return NULL_TAG;
    }
    // Without data the spline is still made; it then has geometry but no defining data.
    if (data) {
        const FitDataValue value = fit_data_value(data);
        set_defining_data(spline, &value);
    }
    return spline;
}

int BC_update_curve(tag_t spline, BCDF_s* data, void* evaluator) {
    hx::HostCall call(HX_CALL_SITE(__func__), spline, data, evaluator);
    if (call.programmed()) return call.result<int>();
    if (!is_curve(spline)) return GEOM_ERR_BAD_INDEX;
    const BCURVE_DATA* curve = evcrv_ask_bcurve(evaluator);
    // A null evaluator is allowed and means that only the defining data is updated. An evaluator
    // that was given but yields no curve is an error.
    if (curve == nullptr && evaluator != nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // The geometry goes first, so if binding fails the defining data has not been changed either.
    if (curve != nullptr && !set_geometry(spline, curve)) return GEOM_ERR_NO_MEMORY;
    if (data) {
        const FitDataValue value = fit_data_value(data);
        set_defining_data(spline, &value);
    }
    return GEOM_OK;
}

namespace {
int read_defining_data(tag_t spline, BCDF_s** data) {
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    *data = nullptr;
    auto it = defining_data().find(spline);
    // A tag with no entry is not an error: the answer is GEOM_OK with a null record, so callers
    // must test *data as well as the code.
    if (it == defining_data().end()) return GEOM_OK;
    *data = fit_data_record(it->second);
    return *data ? GEOM_OK : GEOM_ERR_NO_MEMORY;
}
}  // namespace

int BC_read_df_data(tag_t spline, BCDF_s** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), spline, data);
    if (call.programmed()) return call.result<int>();
    return read_defining_data(spline, data);
}

// Answers as BC_read_df_data does; only the function name given to the HostCall differs.
int BC_read_df_data_internal(tag_t spline, BCDF_s** data) {
    hx::HostCall call(HX_CALL_SITE(__func__), spline, data);
    if (call.programmed()) return call.result<int>();
    return read_defining_data(spline, data);
}

int BC_store_df_data(tag_t spline, const BCDF_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), spline, data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    if (!is_curve(spline)) return GEOM_ERR_BAD_INDEX;
    const FitDataValue value = fit_data_value(data);
    set_defining_data(spline, &value);
    return GEOM_OK;
}

int BC_delete_df_data(tag_t spline) {
    hx::HostCall call(HX_CALL_SITE(__func__), spline);
    if (call.programmed()) return call.result<int>();
    // The check avoids logging an undo step when there is nothing to drop. Deleting absent data
    // therefore succeeds.
    if (defining_data().count(spline)) set_defining_data(spline, nullptr);
    return GEOM_OK;
}

logical BC_ask_spline_has_def_data(tag_t spline) {
    hx::HostCall call(HX_CALL_SITE(__func__), spline);
    if (call.programmed()) return call.result<logical>();
    return defining_data().count(spline) ? 1 : 0;
}

// The answer comes from hx::recorded; the shape and the defining data are not compared here.
logical BC_is_spline_out_of_sync(tag_t spline) { return hx::recorded<logical>(HX_CALL_SITE(__func__), spline); }

namespace hx::geom {
namespace {

// A curve taking knots in ascending order: its knots and poles as far as
// the insertions have reached, then the old curve's untouched rest. An
// insertion only changes the order - 1 poles before its span, so each one
// costs the order, not the length of the curve.
class Refinement {
public:
    // The old curve is only borrowed. Its arrays must stay alive and unchanged until the refined
    // lists have been read out.
    explicit Refinement(const BCURVE_DATA* old) : old_(old), order_(old->order), n_poles_(old->n_poles) {
        take_knots(order_);  // the start of the range is always at hand
    }

    // One step of Boehm's insertion on the homogeneous poles: pole `span`
    // moves up one, poles span - order + 2 .. span blend with the pole before
    // them, and the knot goes in after `span`.
    void insert(double t) {
        // Example with order 2, knots 0 0 1 1 and t = 0.5: the span is 1, the second pole is
        // copied up to index 2, and pole 1 becomes half of each old pole. The knots become 0 0 0.5
        // 1 1 with three poles.
        const int s = span(t);
        // The blend reads knots up to index span + order - 1 and poles up to index span, so that
        // many must have been taken over from the old curve first.
        take_knots(s + order_);
        take_poles(s + 1);
        // The pole is copied out first because a vector's range insert must not read from the
        // vector it is growing.
        const double moved[4] = {poles_[4 * s], poles_[4 * s + 1], poles_[4 * s + 2], poles_[4 * s + 3]};
        poles_.insert(poles_.begin() + 4 * (s + 1), moved, moved + 4);
        // From the top down, so that the pole before each is still the old one.
        for (int i = s; i >= s - order_ + 2; --i) {
            // For t inside the range, knots_[i] is at most t and knots_[i + order - 1] lies above
            // it, so the divisor is positive and the factor is between 0 and 1.
            const double a = (t - knots_[i]) / (knots_[i + order_ - 1] - knots_[i]);
            for (int m = 0; m < 4; ++m) poles_[4 * i + m] = a * poles_[4 * i + m] + (1 - a) * poles_[4 * (i - 1) + m];
        }
        // The knot goes in only after the blending, whose factors are taken from the knots as they
        // were before this insertion.
        knots_.insert(knots_.begin() + s + 1, t);
        ++n_poles_;
    }

    // Sets aside room for the final size, so the lists do not reallocate during the insertions.
    // Negative counts add nothing, matching insert_knots, whose loop then does not run.
    void reserve(const std::vector<KnotInsertion>& ascending) {
        std::size_t more = 0;
        for (const KnotInsertion& knot : ascending) more += static_cast<std::size_t>(std::max(knot.times, 0));
        knots_.reserve(static_cast<std::size_t>(old_->n_poles + order_) + more);
        poles_.reserve(4 * (static_cast<std::size_t>(old_->n_poles) + more));
    }

    // The whole refined curve.
    int n_poles() const { return n_poles_; }
    const std::vector<double>& knots() {
        take_all();
        return knots_;
    }
    const std::vector<double>& poles() {
        take_all();
        return poles_;
    }

private:
    int taken_knots() const { return static_cast<int>(knots_.size()); }
    // Reads the refined knot vector as a whole without copying the rest of the old one. If 6 old
    // knots were taken and one was inserted, 7 are held and knot(8) is old knot 6 + (8 - 7) = 7.
    double knot(int i) const { return i < taken_knots() ? knots_[i] : old_->knots[next_knot_ + (i - taken_knots())]; }
    // `count` is a length of the refined list, inserted knots included, so only the shortfall
    // comes from the old curve. It must not exceed n_poles_ + order_, or the copy would run past
    // the old knots.
    void take_knots(int count) {
        if (taken_knots() >= count) return;
        const int more = count - taken_knots();
        knots_.insert(knots_.end(), old_->knots + next_knot_, old_->knots + next_knot_ + more);
        next_knot_ += more;
    }
    // Works like take_knots, but in poles of four doubles each, hence the factor 4 on the offsets.
    void take_poles(int count) {
        const int taken = static_cast<int>(poles_.size() / 4);
        if (taken >= count) return;
        const int more = count - taken;
        poles_.insert(poles_.end(), old_->poles + 4 * next_pole_, old_->poles + 4 * (next_pole_ + more));
        next_pole_ += more;
    }
    void take_all() {
        take_knots(n_poles_ + order_);
        take_poles(n_poles_);
    }

    // find_span's answer on the refined curve: at or outside the ends on the
    // whole of it; inside, the knots up to t are enough.
    int span(double t) {
        const int low = order_ - 1, high = n_poles_ - 1;
        // The negated test also sends a NaN to find_span, along with values at or beyond the ends.
        if (!(t > knot(low) && t < knot(n_poles_))) {
            take_all();
            return find_span(n_poles_, order_, knots_.data(), t);
        }
        while (taken_knots() <= n_poles_ && knot(taken_knots()) <= t) take_knots(taken_knots() + 1);
        // The last knot not above t starts the span. With knots 0 0 0 0 1 2 3 3 3 3 and t = 1, the
        // first knot above t is at index 5, so the span is 4.
        const int s = static_cast<int>(std::upper_bound(knots_.begin() + low, knots_.end(), t) - knots_.begin()) - 1;
        return std::clamp(s, low, high);
    }

    const BCURVE_DATA* old_;
    const int order_;
    int n_poles_;
    std::vector<double> knots_, poles_;
    // These count knots and poles used up from the old curve. They fall behind the sizes of the
    // refined lists by the number of insertions made.
    int next_knot_ = 0, next_pole_ = 0;
};

}  // namespace

int insert_knots(BCURVE_DATA* curve, const std::vector<KnotInsertion>& ascending) {
    Refinement refined(curve);
    refined.reserve(ascending);
    for (const KnotInsertion& knot : ascending)
        for (int r = 0; r < knot.times; ++r) refined.insert(knot.value);
    const int n_poles = refined.n_poles();
    // Both new blocks are made while the old ones are still in place, because the refinement reads
    // from them and because running out of memory must leave the curve as it was.
    double* new_knots = copy_doubles(refined.knots().data(), static_cast<int>(refined.knots().size()));
    double* new_poles = copy_doubles(refined.poles().data(), static_cast<int>(refined.poles().size()));
    if (new_knots == nullptr || new_poles == nullptr) {
        SM_free(new_knots);
        SM_free(new_poles);
        return GEOM_ERR_NO_MEMORY;
    }
    SM_free(curve->knots);
    SM_free(curve->poles);
    curve->knots = new_knots;
    curve->poles = new_poles;
    curve->n_poles = n_poles;
    // The patch count and the cache follow from the knots and poles, so both must be renewed once
    // the arrays are exchanged.
    curve->n_patches = count_patches(n_poles, curve->order, new_knots);
    BCURVE_reset_cache(curve);
    return GEOM_OK;
}

int insert_knot(BCURVE_DATA* curve, double t, int times) { return insert_knots(curve, {{t, times}}); }
}  // namespace hx::geom

int bc_insert_knot(BCURVE_DATA* curve, double t, int multiplicity, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, t, multiplicity, tolerance);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    if (int status = BCURVE_check(curve); status != GEOM_OK) return status;
    const int k = curve->order;
    double t0, t1;
    curve_range(curve, &t0, &t1);
    // Only knots strictly inside the range are taken. As a knot found at t ends the call below,
    // `multiplicity` is the full count there, and order - 1 is its upper limit.
    if (!std::isfinite(t) || !(t > t0 && t < t1) || multiplicity < 1 || multiplicity > k - 1 || tolerance < 0.0)
        return GEOM_ERR_BAD_PARAMETER;
    const int n_knots = curve->n_poles + k;
    // A knot near t ends the call with success even if it has a lower multiplicity than asked for.
    // With a knot at 0.5, t = 0.505 and tolerance 0.01, nothing is inserted.
    for (int i = 0; i < n_knots; ++i)
        if (std::fabs(curve->knots[i] - t) <= tolerance) return GEOM_OK;  // a knot is there already
    return hx::geom::insert_knot(curve, t, multiplicity);
}

int bc_rev_dir(BCURVE_DATA* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve);
    if (call.programmed()) return call.result<int>();
    if (int status = BCURVE_check(curve); status != GEOM_OK) return status;
    const int n_knots = curve->n_poles + curve->order;
    const double sum = curve->knots[0] + curve->knots[n_knots - 1];
    // The knots are mirrored from a copy, because writing in place would overwrite values that the
    // second half still needs.
    std::vector<double> knots(curve->knots, curve->knots + n_knots);
    // Subtracting from the sum of both ends keeps the range and the ascending order: 0 0 1 3 3
    // becomes 0 0 2 3 3.
    for (int i = 0; i < n_knots; ++i) curve->knots[i] = sum - knots[static_cast<std::size_t>(n_knots - 1 - i)];
    // All four numbers of a pole are swapped together, so each weight stays with its point. An odd
    // middle pole stays where it is.
    for (int i = 0, j = curve->n_poles - 1; i < j; ++i, --j)
        std::swap_ranges(BCURVE_pole(curve, i), BCURVE_pole(curve, i) + 4, BCURVE_pole(curve, j));
    BCURVE_reset_cache(curve);
    return GEOM_OK;
}

// A failure answers 0: no repeated poles, as for clamped knots.
const hx::AnswersOnFailure em0928_on_failure{"em0928", 0};

int em0928(int n_poles, int order, const double* knots) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_poles, order, knots);
    if (call.programmed()) return call.result<int>();
    if (knots == nullptr || order < 2 || n_poles < order) return 0;
    // Only the first `order` knots are compared, and exactly; the end of the vector is not looked
    // at. For order 4, a start of 0 0 0 0 gives 0 and a start of -3 -2 -1 0 gives 3.
    for (int i = 1; i < order; ++i)
        if (knots[i] != knots[0]) return order - 1;  // unclamped: the wrap repeats order - 1 poles
    return 0;
}

namespace {
// Runs a release when the scope ends: on a normal exit its host error
// propagates; while an error is already leaving, it runs best-effort.
template <typename F>
struct Release {
    F release;
    // The count is taken at construction, so a guard made while some earlier error is already in
    // flight still tells a normal exit from an unwinding of its own scope.
    int leaving = std::uncaught_exceptions();
    // Destructors are noexcept by default; without noexcept(false), a host error thrown by the
    // release would end the program.
    ~Release() noexcept(false) {
        if (std::uncaught_exceptions() == leaving) {
            release();
            return;
        }
        try {
            release();
        } catch (...) {
        }
    }
};
template <typename F>
Release(F) -> Release<F>;
}  // namespace

namespace hx::geom {

tag_t fit_spline_from_points_file(int order, int segments, std::string* problem) {
    int format = 5, option = 0, dimension = 3, n = 0;
    double* points = nullptr;
    const int read = bc_get_pts(BC_PTS_FROM_FILE, 0, &format, &option, &n, &points, &dimension);
    if (read != 0) {
        *problem = read == BC_PTS_CANCELLED ? "the points file was not chosen" : "the points file was refused";
        return NULL_TAG;
    }
    // The points block is handed over here and must not be freed or used afterwards.
    return fit_spline_through(points, n, order, segments, problem);
}

const FitDataValue* defining_data_of(tag_t spline) {
    // The pointer refers to the value inside the map. It survives changes to other splines'
    // entries, but not the dropping of this one or a reset.
    auto it = defining_data().find(spline);
    return it == defining_data().end() ? nullptr : &it->second;
}

bool has_defining_data(tag_t spline) { return defining_data_of(spline) != nullptr; }

tag_t fit_spline_through(double* points, int n, int order, int segments, std::string* problem) {
    // Every block is released on every path, a host exception's included.
    BCDF_s* data = nullptr;
    void* evaluator = nullptr;
    // The guards capture by reference and so act on the values held at scope end. They run in
    // reverse order of declaration: the evaluator is released before the fit data.
    Release release_data{[&] {
        if (data == nullptr) SM_free(points);  // until the fit data holds them
        else BCDF_free_structure(data);
    }};
    Release release_evaluator{[&] { evcrvf(evaluator); }};
    data = BCDF_create_df_from_pts(points, n, 3, 1);
    if (data == nullptr) {
        *problem = "no fit data can be made from the points";
        return NULL_TAG;
    }
    int status = BCDF_change_order(data, order);
    // The data is switched to least squares before the segment count is set; without the switch
    // fit_curve would interpolate and ignore the segments.
    if (status == GEOM_OK && segments > 0) {
        status = BCDF_convert_to_least_squares(data);
        if (status == GEOM_OK) status = BCDF_change_number_of_segments(data, segments);
    }
    if (status != GEOM_OK) {
        *problem = "the fit data refused the order or segments (" + std::to_string(status) + ")";
        return NULL_TAG;
    }
    double errors[2] = {0.0, 0.0};
    logical interpolated = 0;
    evaluator = BCEV_create_fitted(data, 0, errors, &interpolated);
    const tag_t spline = evaluator ? BC_generate_eid(data, evaluator, 1) : NULL_TAG;
    if (spline == NULL_TAG) *problem = "the points cannot be fitted by a curve of order " + std::to_string(order);
    return spline;
}

}  // namespace hx::geom
