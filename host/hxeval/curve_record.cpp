// Curve records and B-curves: order-2 B-curves through a record's points,
// records sampled from B-curves, and curve entities made from them.
#include "hxeval/curve_record.h"

#include "hxeval/evcrv.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/curve_fit.h"
#include "hxpartdoc/part.h"
#include "hxmodelgeom/qf_curve_entity.h"
#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Sampling density for curves above order 2: six poles give 24 steps and so 25 points.
constexpr int kSamplesPerPole = 4;

// Addresses of records handed out by QF_CURVE_create_from_bcurve and not yet claimed through
// `take`. An entry does not own its record, and QF_CURVE_free does not remove it, so an address
// here may already be released.
std::set<const void*>& made_records() {
    static std::set<const void*> made;
    return made;
}

const hx::StateRegistrar reset_records{"curve records", [] { made_records().clear(); }};

// The record's points as a B-curve run in the given sense.
BCURVE_DATA* bcurve_of_record(const QF_CURVE_struct_s* curve, int sense) {
    if (curve == nullptr || curve->n_points < 2 || curve->points == nullptr || (sense != 1 && sense != -1))
        return nullptr;
    const int n = curve->n_points;
    std::vector<double> poles;
    for (int k = 0; k < n; ++k) {
        // Sense -1 reads the points from the back, so three points come in the order 2, 1, 0. Each
        // becomes a pole of weight 1, and at order 2 the curve runs straight from one pole to the
        // next.
        const double* p = curve->points[sense == 1 ? k : n - 1 - k];
        poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    }
    BCURVE_DATA* b = nullptr;
    return BCURVE_create(n, 2, nullptr, poles.data(), false, &b) == 0 ? b : nullptr;
}

// Gives x, y, z triples in one flat list, empty when the curve is null, fails its check or cannot
// be evaluated somewhere; a partly sampled curve is not returned.
std::vector<double> points_along(const BCURVE_DATA* curve) {
    std::vector<double> points;
    if (curve == nullptr || BCURVE_check(curve) != 0) return points;
    const auto take = [&points](const double* p) { points.insert(points.end(), {p[0], p[1], p[2]}); };
    // An order-2 curve is already a polyline with its poles as corners, so they are taken exactly
    // and not sampled. Poles are homogeneous: (2,4,6,2) stands for the point (1,2,3).
    if (curve->order == 2) {
        for (int k = 0; k < curve->n_poles; ++k) {
            const double* h = curve->poles + 4 * k;
            const double p[3] = {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
            take(p);
        }
        return points;
    }
    double t0 = 0, t1 = 1;
    hx::geom::curve_range(curve, &t0, &t1);
    const int steps = kSamplesPerPole * curve->n_poles;
    // The bound is inclusive so that both ends of the range are sampled.
    for (int k = 0; k <= steps; ++k) {
        double out[9] = {};
        if (hx::geom::eval_curve(curve, t0 + (t1 - t0) * k / steps, 0, out) != 0) return {};
        take(out);
    }
    return points;
}

QF_CURVE_struct_s* record_of(const BCURVE_DATA* curve) {
    const std::vector<double> points = points_along(curve);
    // Six doubles are two points, the fewest QF_CURVE_create takes; this also catches the empty
    // list of a failed sampling.
    if (points.size() < 6) return nullptr;
    // The flat list is viewed as rows of three. It dies with this function, which works because
    // QF_CURVE_create copies the points.
    return QF_CURVE_create(static_cast<int>(points.size() / 3), reinterpret_cast<const double(*)[3]>(points.data()));
}

// Runs a service on a record made here and frees the record, also when the
// service raises (a fault injected into it).
template <typename Service>
int with_record(QF_CURVE_struct_s* record, Service service) {
    int status = 0;
    try {
        status = service();
    } catch (...) {
        QF_CURVE_free(record);
        throw;
    }
    QF_CURVE_free(record);
    return status;
}

}  // namespace

BCURVE_DATA* em0960(const QF_CURVE_struct_s* curve, int sense) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, sense);
    if (call.programmed()) return nullptr;
    return bcurve_of_record(curve, sense);
}

QF_CURVE_struct_s* QF_CURVE_create_from_bcurve(const BCURVE_DATA* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve);
    if (call.programmed()) return nullptr;
    QF_CURVE_struct_s* record = record_of(curve);
    // Only records given to the caller are entered. Those that k0990c and j0990c build are freed
    // before they return, so they never need claiming.
    if (record != nullptr) made_records().insert(record);
    return record;
}

int k0990c(const BCURVE_DATA* curve, tag_t* entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, entity);
    // Cleared ahead of every exit, the programmed one included, so a failing call does not leave
    // an old tag behind.
    if (entity != nullptr) *entity = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (entity == nullptr) return CURVE_RECORD_ERR_BAD_CURVE;
    QF_CURVE_struct_s* record = record_of(curve);
    if (record == nullptr) return CURVE_RECORD_ERR_BAD_CURVE;
    const int status = with_record(record, [&] { return QF_CURVE_create_entity(record, entity); });
    return status;
}

int j0990c(tag_t entity, const BCURVE_DATA* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, curve);
    if (call.programmed()) return call.result<int>();
    // The record is built before the entity is looked at, so a curve that gives no record is
    // reported as such whatever the tag is.
    QF_CURVE_struct_s* record = record_of(curve);
    if (record == nullptr) return CURVE_RECORD_ERR_BAD_CURVE;
    // The record service gets the first try. Only its no-entity answer, for a tag that already has
    // a bound curve, leads to rebinding; any other status goes back unchanged.
    int status = with_record(record, [&] { return QF_CURVE_update_entity(entity, record); });
    // A spline the record service did not make keeps its B-curve as bound.
    if (status == RM_ERR_NO_ENTITY && hx::geom::bound_curve(entity) != nullptr)
        status = hx::geom::bind_curve(entity, curve) ? 0 : CURVE_RECORD_ERR_BAD_CURVE;
    return status;
}

namespace {

constexpr int kMaxRebuildDegree = 24;
constexpr int kRebuildSamplesPerPole = 8;

// The least-squares fit of `order` with `segments` uniform spans to points
// sampled along `curve`; null when it does not keep within `tolerance`.
BCURVE_DATA* fit_within(const BCURVE_DATA* curve, int order, int segments, double tolerance) {
    // The sample count grows with the fit: order 4 with one span has 4 poles and takes 40 samples,
    // with two spans 48.
    const int n = std::max(kRebuildSamplesPerPole * (segments + order), 4 * order);
    double t0 = 0, t1 = 1;
    hx::geom::curve_range(curve, &t0, &t1);
    std::vector<double> points(static_cast<std::size_t>(3 * n)), params(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Fit parameters run from 0 to 1 whatever range the source has: over a source range of 2
        // to 6, parameter 0.25 is evaluated at 3.
        params[static_cast<std::size_t>(i)] = double(i) / (n - 1);
        if (hx::geom::eval_curve(curve, t0 + (t1 - t0) * params[static_cast<std::size_t>(i)], 0, &points[3 * static_cast<std::size_t>(i)]) != 0)
            return nullptr;
    }
    hx::geom::FitInput input;
    input.n_points = n;
    input.points = points.data();
    input.params = params.data();
    input.order = order;
    BCURVE_DATA* fitted = nullptr;
    double max_error = 0, avg_error = 0;
    const std::vector<double> knots = hx::geom::segment_knots(n, params.data(), order, segments, true);
    if (hx::geom::least_squares_fit(input, knots, &fitted, &max_error, &avg_error) != 0 || fitted == nullptr) return nullptr;
    // A fit within tolerance passes to the caller, who must free it; one that misses is freed
    // here, so null leaves nothing to clean up.
    if (max_error <= tolerance) return fitted;
    BCURVE_free(fitted);
    return nullptr;
}

}  // namespace

// Looks for a small number of spans that keeps the fit within tolerance, doubling from one up to
// `max_segments`, and binds the first success to a new spline in the work part. The source curve
// is only read.
int CURVE_rebuild_spline(tag_t curve, int degree, int max_segments, double tolerance, tag_t* rebuilt) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, degree, max_segments, tolerance, rebuilt);
    if (rebuilt != nullptr) *rebuilt = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // Written as a negation so that a NaN tolerance is refused along with zero and negative ones.
    if (rebuilt == nullptr || degree < 1 || degree > kMaxRebuildDegree || max_segments < 1 || !(tolerance > 0))
        return CURVE_RECORD_ERR_BAD_REBUILD;
    const BCURVE_DATA* source = hx::geom::bound_curve(curve);
    if (source == nullptr) return CURVE_RECORD_ERR_BAD_CURVE;
    // With a maximum of 10 the tries are 1, 2, 4, 8 and 10. Clamping makes the last try land
    // exactly on the maximum, which the equality test that ends the loop depends on.
    for (int segments = 1;; segments = std::min(2 * segments, max_segments)) {
        if (BCURVE_DATA* fitted = fit_within(source, degree + 1, segments, tolerance)) {
            // The entity is created only once a fit has succeeded, so a search that finds none
            // adds nothing to the part.
            const tag_t made = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_SPLINE);
            const bool bound = made != NULL_TAG && hx::geom::bind_curve(made, fitted);
            BCURVE_free(fitted);
            if (!bound) return CURVE_RECORD_ERR_BAD_REBUILD;
            *rebuilt = made;
            return 0;
        }
        if (segments == max_segments) return CURVE_RECORD_ERR_BAD_REBUILD;
    }
}

namespace hx::curve_record {
// Claims a record once: the entry is used up even when the answer is false, and a second call for
// the same block fails. The liveness check covers a record freed since it was handed out, whose
// address is still listed.
bool take(const void* block) {
    if (block == nullptr || made_records().erase(block) == 0) return false;
    return hx::is_live_block(block);
}
}  // namespace hx::curve_record
