// The host's curve fitter and the version of its algorithm. `crvfit` asks
// the caller's sampler for points (and tangents) along a parameter range and
// fits a B-curve to them by least squares on the knots the caller gives;
// the version is asked and set around operations that must fit curves as an
// older release did.
#pragma once

#include <vector>

#include "hxmath/bcurve.h"

int BSRF_crvfit_qur_vers();
void BSRF_crvfit_version(int version);

// Statuses a sampler answers: the samples are written, or the user asked to
// abort; any other value is a failed sample.
inline constexpr int CRVFIT_SAMPLE_DONE = 0;
inline constexpr int CRVFIT_SAMPLE_ABORTED = 3;
// Tangent requests of a sampler call: none, at the first and the last sample
// only, at every sample.
inline constexpr int CRVFIT_TANGENTS_NONE = 0;
inline constexpr int CRVFIT_TANGENTS_ENDS = 1;
inline constexpr int CRVFIT_TANGENTS_ALL = 2;

// A sampler: `n_samples` samples at t0, t0 + h, ..., t1 of `range` (h = 0
// for one sample), 3 doubles each into `points`; with a tangent request, 3
// doubles per sample that gets one into `tangents`, in sample order.
typedef void (*CRVFIT_sampler_t)(void* context, const double range[2], const int* n_samples,
                                 const int* tangent_request, double* points, double* tangents, int* status);

// Statuses of the fitter: a curve within the first tolerance, a curve that
// leaves it, no memory; any other value is a failed fit (no curve).
inline constexpr int CRVFIT_OK = 0;
inline constexpr int CRVFIT_OUTSIDE_TOLERANCE = 1;
inline constexpr int CRVFIT_NO_MEMORY = -1;
inline constexpr int CRVFIT_FAILED = 2;

// Fits a curve to what `sampler` gives over `range`: *limit samples (at
// least two), asked once with the end tangents. The curve's knots are the
// `n_knots` values of `knots` (a clamped knot vector whose end multiplicity
// is the order), laid over the range; no knots give a cubic of one span.
// `tolerances` holds the distance tolerance and a second value; `mode` and
// `work` are the host's, kept as given. *curve (BCURVE_free) when *status
// is 0 or 1. Answers *status.
int crvfit(void* context, CRVFIT_sampler_t sampler, const double range[2], const int* n_knots,
           const double* knots, const double* tolerances, const int* mode, const int* limit, BCURVE_DATA** curve,
           double* work, int* status);

namespace hx {
int crvfit_version_in_force();  // without a journal entry
}

namespace hx::crvfit {
// What the fitter asks its sampler from the next call on, in place of its
// own request (*limit samples, end tangents): a test's fixture.
void set_request(int n_samples, int tangent_request);
// What the sampler answered at the fitter's last call: its status, the
// points and the tangents it wrote (3 doubles each).
struct Samples {
    int status = -1;
    std::vector<double> points;
    std::vector<double> tangents;
};
const Samples& last_samples();
}  // namespace hx::crvfit
