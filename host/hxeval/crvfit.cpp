/*
 * Fits a B-curve to points that a caller's sampler writes. The sampler runs once into zeroed
 * scratch blocks and its answer is recorded; only then is it screened and handed to the
 * least-squares fit, which works on knots and parameters from 0 to 1. The caller's own knot values
 * are written over the fitted curve at the end. A version number is kept beside the fitter, but
 * the fit does not read it. Version, forced request and last answer are shared state that holds
 * from call to call until it is set again or the registered resets run.
 */
#include "hxeval/crvfit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hxcore/sm.h"
#include "hxeval/bspline_eval.h"
#include "hxmath/curve_fit.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {
constexpr int current_version = 100;
int version = current_version;
const hx::StateRegistrar reset_version{"curve-fit version", [] { version = current_version; }};

// `forced_tangents` counts only while `forced_samples` is positive. `last` is replaced by each fit
// that reaches its sampler; a call refused earlier leaves the previous record in place.
struct FitterState {
    int forced_samples = 0;  // 0: the fitter's own request
    int forced_tangents = 0;
    hx::crvfit::Samples last;
};
FitterState fitter;
const hx::StateRegistrar reset_fitter{"curve fitter", [] { fitter = FitterState{}; }};

// The fitter's knot vector over the unit range: the caller's, normalised,
// or a cubic of one span. Empty when the caller's cannot be used.
std::vector<double> unit_knots(int n_knots, const double* knots, int* order) {
    if (n_knots <= 0 || knots == nullptr) {
        *order = 4;
        return {0, 0, 0, 0, 1, 1, 1, 1};
    }
    // The order is read from how often the first value repeats: 0,0,0,2,4,4,4 gives order 3, four
    // poles and the unit knots 0,0,0,0.5,1,1,1.
    int multiplicity = 1;
    while (multiplicity < n_knots && knots[multiplicity] == knots[0]) ++multiplicity;
    const double k0 = knots[0], k1 = knots[n_knots - 1];
    // Fewer than twice the multiplicity cannot hold both clamped ends. The negated comparison also
    // refuses a NaN end, and it keeps the division below from having a zero span.
    if (multiplicity < 2 || n_knots < 2 * multiplicity || !(k1 > k0)) return {};
    *order = multiplicity;
    std::vector<double> out(static_cast<std::size_t>(n_knots));
    for (int i = 0; i < n_knots; ++i) {
        if (i > 0 && knots[i] < knots[i - 1]) return {};
        out[static_cast<std::size_t>(i)] = (knots[i] - k0) / (k1 - k0);
    }
    return out;
}

// Scratch memory tied to scope, so each early return of the fitter releases it. Copying is deleted
// because two owners would free the same block.
struct Block {
    double* data = nullptr;
    explicit Block(std::size_t n) : data(static_cast<double*>(SM_alloc(n * sizeof(double)))) {}
    ~Block() { SM_free(data); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
};
}  // namespace

int BSRF_crvfit_qur_vers() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return version;
}

void BSRF_crvfit_version(int v) {
    hx::HostCall call(HX_CALL_SITE(__func__), v);
    if (call.programmed()) return;
    version = v;
}

int crvfit(void* context, CRVFIT_sampler_t sampler, const double range[2], const int* n_knots,
           const double* knots, const double* tolerances, const int* mode, const int* limit, BCURVE_DATA** curve,
           double* work, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), context, range, n_knots, knots, tolerances, mode, limit, curve, work, status);
    if (call.programmed()) return call.result<int>();
    // Without a status pointer only the return value can tell of the failure. After this, *status
    // holds the failure until a later step replaces it, which is why the early exits simply return
    // it.
    if (status == nullptr) return CRVFIT_FAILED;
    *status = CRVFIT_FAILED;
    if (curve == nullptr || sampler == nullptr || range == nullptr || limit == nullptr) return *status;
    *curve = nullptr;
    int order = 0;
    // Unusable knots do not stop the call here: the sampler is still asked and recorded, and the
    // empty vector is refused just before the fit.
    const std::vector<double> knot_vector = unit_knots(n_knots ? *n_knots : 0, knots, &order);
    const int n_samples = fitter.forced_samples > 0 ? fitter.forced_samples : *limit;
    const int n_poles = static_cast<int>(knot_vector.size()) - order;
    if (n_samples < 1) return *status;

    Block points(3 * static_cast<std::size_t>(n_samples));
    // Room for a tangent at every sample, whatever the request turns out to be.
    Block tangents(3 * static_cast<std::size_t>(n_samples));
    Block params(static_cast<std::size_t>(n_samples));
    if (points.data == nullptr || tangents.data == nullptr || params.data == nullptr) {
        *status = CRVFIT_NO_MEMORY;
        return *status;
    }
    int sample_status = CRVFIT_SAMPLE_DONE;
    const int tangent_request = fitter.forced_samples > 0 ? fitter.forced_tangents : CRVFIT_TANGENTS_ENDS;
    // The finiteness check below reads both blocks in full, also where no tangent was asked for,
    // so entries the sampler leaves alone must hold a defined value.
    for (int i = 0; i < 3 * n_samples; ++i) points.data[i] = tangents.data[i] = 0.0;
    sampler(context, range, &n_samples, &tangent_request, points.data, tangents.data, &sample_status);
    const int n_tangents = tangent_request == CRVFIT_TANGENTS_ALL   ? n_samples
                           : tangent_request == CRVFIT_TANGENTS_ENDS ? std::min(n_samples, 2)
                                                                     : 0;
    // Recorded before the answer is judged, so an aborted or failed sampling can be read back too.
    fitter.last.status = sample_status;
    fitter.last.points.assign(points.data, points.data + 3 * n_samples);
    fitter.last.tangents.assign(tangents.data, tangents.data + 3 * n_tangents);
    if (sample_status != CRVFIT_SAMPLE_DONE) return *status;
    for (int i = 0; i < 3 * n_samples; ++i)
        if (!std::isfinite(points.data[i]) || !std::isfinite(tangents.data[i])) return *status;
    // Fewer samples than poles would leave the fit underdetermined, and a single sample would make
    // the parameter step below divide by zero.
    if (knot_vector.empty() || n_samples < 2 || n_samples < n_poles) return *status;

    for (int i = 0; i < n_samples; ++i) params.data[i] = static_cast<double>(i) / (n_samples - 1);
    hx::geom::FitInput input;
    input.n_points = n_samples;
    input.points = points.data;
    input.params = params.data;
    input.order = order;
    double max_error = 0.0, avg_error = 0.0;
    if (hx::geom::least_squares_fit(input, knot_vector, curve, &max_error, &avg_error) != hx::geom::GEOM_OK) {
        *curve = nullptr;
        return *status;
    }
    // The curve runs over the caller's knot values, as given.
    if (n_knots != nullptr && *n_knots > 0)
        for (int i = 0; i < *n_knots; ++i) (*curve)->knots[i] = knots[i];
    // A missing, zero or negative tolerance accepts any fit. With 0.01 and a largest error of 0.02
    // the status is 1, and the curve is still handed over.
    const double tolerance = tolerances != nullptr ? tolerances[0] : 0.0;
    *status = tolerance > 0.0 && max_error > tolerance ? CRVFIT_OUTSIDE_TOLERANCE : CRVFIT_OK;
    return *status;
}

namespace hx {
int crvfit_version_in_force() { return version; }
}  // namespace hx

namespace hx::crvfit {
// A count of zero or less gives the choice back to *limit and the end tangents, whatever
// `tangent_request` says.
void set_request(int n_samples, int tangent_request) {
    fitter.forced_samples = n_samples;
    fitter.forced_tangents = tangent_request;
}
// Refers to the fitter's own record, which the next sampling overwrites; copy it to compare two
// calls.
const Samples& last_samples() { return fitter.last; }
}  // namespace hx::crvfit
