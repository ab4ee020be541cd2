// Curve fitting: chord-length parameters, automatic slopes, knot placement
// and the banded least-squares solve (normal equations, Cholesky on the band
// of width order), linear in the number of points for a fixed order.
#include "hxmath/curve_fit.h"

#include <algorithm>
#include <cmath>

#include "hxmath/bspline_basis.h"

namespace hx::geom {

// Builds the parameters as a running sum, so a failure part way leaves the earlier entries of
// params already written. One-dimensional points 0, 3, 4 with exponent 1 give 0, 3, 4, and 0,
// 0.75, 1 once normalised.
int chord_parameters(int n, int dimension, const double* points, double exponent, bool normalise, double* params) {
    if (n < 1 || dimension < 1 || points == nullptr || params == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    if (!std::isfinite(exponent) || exponent < 0.0) return GEOM_ERR_BAD_PARAMETER;
    params[0] = 0.0;
    for (int i = 1; i < n; ++i) {
        double squared = 0.0;
        for (int k = 0; k < dimension; ++k) {
            const double d = points[i * dimension + k] - points[(i - 1) * dimension + k];
            squared += d * d;
        }
        // One test covers NaN and infinity in either point as well as a square that overflows.
        if (!std::isfinite(squared)) return GEOM_ERR_BAD_PARAMETER;
        // Repeated points add nothing and get equal parameters, except with exponent 0, where
        // pow(0, 0) is 1 and each step counts 1.
        params[i] = params[i - 1] + std::pow(std::sqrt(squared), exponent);
    }
    if (!normalise) return GEOM_OK;
    const double last = params[n - 1];
    // Negated so that NaN fails too. A single point also ends here when normalise is set, since
    // its only parameter is 0.
    if (!(last > 0.0)) return GEOM_ERR_BAD_PARAMETER;
    for (int i = 0; i < n; ++i) params[i] /= last;
    params[n - 1] = 1.0;
    return GEOM_OK;
}

int auto_slope(int n, const double* points, const double* params, int index, double slope[3]) {
    if (points == nullptr || params == nullptr || slope == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    if (n < 2 || index < 0 || index >= n) return GEOM_ERR_BAD_INDEX;
    if (n == 2) {
        const double dt = params[1] - params[0];
        if (!(dt > 0.0)) return GEOM_ERR_BAD_PARAMETER;
        for (int k = 0; k < 3; ++k) slope[k] = (points[3 + k] - points[k]) / dt;
        return GEOM_OK;
    }
    // The parabola through three consecutive points, differentiated at `index`.
    const int first = std::clamp(index - 1, 0, n - 3);
    // The clamp keeps the window of three points inside the array: with n = 5, index 0 starts it
    // at 0, index 2 at 1 and index 4 at 2.
    const double* p = points + 3 * first;
    const double t0 = params[first], t1 = params[first + 1], t2 = params[first + 2], t = params[index];
    const double d01 = t1 - t0, d12 = t2 - t1, d02 = t2 - t0;
    // Both gaps are divisors below. Only the parameters of this window are tested, not the whole
    // array.
    if (!(d01 > 0.0) || !(d12 > 0.0)) return GEOM_ERR_BAD_PARAMETER;
    // Derivatives of the Lagrange basis at t.
    const double l0 = ((t - t1) + (t - t2)) / (d01 * d02);
    // The three weights sum to 0, so equal points give a zero slope. For parameters 0, 1, 2 and t
    // = 1 they are -0.5, 0, 0.5, the central difference.
    const double l1 = -((t - t0) + (t - t2)) / (d01 * d12);
    const double l2 = ((t - t0) + (t - t1)) / (d02 * d12);
    for (int k = 0; k < 3; ++k) slope[k] = l0 * p[k] + l1 * p[3 + k] + l2 * p[6 + k];
    return GEOM_OK;
}

// Nothing is checked here: order must be at least 2, because the averages divide by degree, and
// n_points at least order, or the two clamped ends overlap. Parameters 0, 1, 2, 3, 4 with order 4
// give 0 four times, then (1 + 2 + 3) / 3 = 2, then 4 four times.
std::vector<double> interpolation_knots(int n_points, const double* params, int order) {
    std::vector<double> knots(static_cast<std::size_t>(n_points + order));
    for (int i = 0; i < order; ++i) {
        knots[static_cast<std::size_t>(i)] = params[0];
        knots[static_cast<std::size_t>(n_points + i)] = params[n_points - 1];
    }
    const int degree = order - 1;
    for (int j = 1; j < n_points - degree; ++j) {
        double sum = 0.0;
        for (int i = j; i < j + degree; ++i) sum += params[i];
        knots[static_cast<std::size_t>(j + degree)] = sum / degree;
    }
    return knots;
}

// Both ends repeat order times, leaving segments - 1 inner knots between them. The caller must
// pass at least one segment and two points.
std::vector<double> segment_knots(int n_points, const double* params, int order, int segments, bool uniform) {
    const int n_poles = segments + order - 1;
    std::vector<double> knots(static_cast<std::size_t>(n_poles + order));
    const double a = params[0], b = params[n_points - 1];
    for (int i = 0; i < order; ++i) {
        knots[static_cast<std::size_t>(i)] = a;
        knots[static_cast<std::size_t>(n_poles + i)] = b;
    }
    // Non-uniform: every span holds about n_points / segments parameters
    // (the placement that keeps the least-squares system well posed).
    const double per_span = static_cast<double>(n_points) / segments;
    for (int j = 1; j < segments; ++j) {
        double knot = a + (b - a) * j / segments;
        if (!uniform) {
            const double at = j * per_span;
            // Holding i at n_points - 2 or less keeps params[i + 1] in the array. With 10 points
            // and 4 segments, j = 1 gives at = 2.5, so the knot lies halfway between params[2] and
            // params[3].
            const int i = std::min(static_cast<int>(at), n_points - 2);
            const double alpha = at - i;
            knot = (1.0 - alpha) * params[i] + alpha * params[i + 1];
        }
        knots[static_cast<std::size_t>(order - 1 + j)] = knot;
    }
    return knots;
}

// Checks the input, gathers the normal equations point by point, factors them once, solves for x,
// y and z in turn, then measures the errors. *curve is null on each failure after the first test.
int least_squares_fit(const FitInput& in, const std::vector<double>& knots, BCURVE_DATA** curve, double* max_error,
                      double* avg_error) {
    if (curve == nullptr || in.points == nullptr || in.params == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    *curve = nullptr;
    const int k = in.order;
    const int n = static_cast<int>(knots.size()) - k;
    if (k < 2 || k > kMaxOrder) return GEOM_ERR_BAD_ORDER;
    if (n < k || in.n_points < n) return GEOM_ERR_ORDER_ABOVE_POLES;
    // Has to come before the loop over the points, which hands these knots to find_span and reads
    // the valid range from them.
    if (int status = check_knots(n, k, knots.data()); status != GEOM_OK) return status;
    for (int i = 0; i < 3 * in.n_points; ++i)
        if (!std::isfinite(in.points[i])) return GEOM_ERR_BAD_PARAMETER;

    // Normal equations, lower band: band[i * k + d] is entry (i, i - d).
    std::vector<double> band(static_cast<std::size_t>(n) * k, 0.0), rhs(static_cast<std::size_t>(n) * 3, 0.0);
    // Spans and basis values are kept for each point so that the error pass can evaluate the curve
    // without computing them again.
    std::vector<int> spans(static_cast<std::size_t>(in.n_points));
    std::vector<double> basis(static_cast<std::size_t>(in.n_points) * k);
    for (int p = 0; p < in.n_points; ++p) {
        const double t = in.params[p];
        if (!std::isfinite(t) || t < knots[static_cast<std::size_t>(k - 1)] || t > knots[static_cast<std::size_t>(n)])
            return GEOM_ERR_BAD_PARAMETER;
        // Only k basis functions can be nonzero at t, those of poles span - k + 1 to span. This is
        // why the matrix has a band of width k.
        const int span = find_span(n, k, knots.data(), t);
        double* row = &basis[static_cast<std::size_t>(p) * k];
        basis_derivatives(span, t, k, knots.data(), 0, row);
        spans[static_cast<std::size_t>(p)] = span;
        const double w = in.weights ? in.weights[p] : 1.0;
        const int first = span - k + 1;
        for (int a = 0; a < k; ++a) {
            // Symmetry makes the lower half enough. The offset a - c stays below k, so an entry
            // never spills into the next row's storage.
            for (int c = 0; c <= a; ++c) band[static_cast<std::size_t>((first + a) * k + (a - c))] += w * row[a] * row[c];
            for (int m = 0; m < 3; ++m) rhs[static_cast<std::size_t>((first + a) * 3 + m)] += w * row[a] * in.points[3 * p + m];
        }
    }
    // Cholesky on the band; a pole that no point determines leaves a pivot near 0.
    auto at = [&](int i, int j) -> double& { return band[static_cast<std::size_t>(i * k + (i - j))]; };
    for (int j = 0; j < n; ++j) {
        const double diagonal = at(j, j);
        double sum = diagonal;
        for (int m = std::max(0, j - k + 1); m < j; ++m) sum -= at(j, m) * at(j, m);
        // The pivot is measured against the diagonal before elimination, so the test does not
        // depend on the scale of the weights. A pole that no point touches has diagonal 0 and
        // fails through the 1e-300 floor.
        if (!(sum > 1e-12 * std::max(diagonal, 1e-300))) return GEOM_ERR_KNOTS_DEGENERATE;
        const double pivot = std::sqrt(sum);
        at(j, j) = pivot;
        for (int i = j + 1; i < std::min(n, j + k); ++i) {
            double s = at(i, j);
            // Row i starts its band later than row j, so its start bounds the sum; a smaller m
            // would index outside row i.
            for (int m = std::max(0, i - k + 1); m < j; ++m) s -= at(i, m) * at(j, m);
            at(i, j) = s / pivot;
        }
    }
    // One factor L serves all three coordinates. The forward pass solves L y = rhs, the backward
    // pass solves with L transposed, and both overwrite rhs in place.
    for (int m = 0; m < 3; ++m) {
        for (int i = 0; i < n; ++i) {
            double s = rhs[static_cast<std::size_t>(i * 3 + m)];
            for (int c = std::max(0, i - k + 1); c < i; ++c) s -= at(i, c) * rhs[static_cast<std::size_t>(c * 3 + m)];
            rhs[static_cast<std::size_t>(i * 3 + m)] = s / at(i, i);
        }
        for (int i = n - 1; i >= 0; --i) {
            double s = rhs[static_cast<std::size_t>(i * 3 + m)];
            // Reads at(r, i) with r > i, which is the transposed factor taken from the stored
            // lower half.
            for (int r = i + 1; r < std::min(n, i + k); ++r) s -= at(r, i) * rhs[static_cast<std::size_t>(r * 3 + m)];
            rhs[static_cast<std::size_t>(i * 3 + m)] = s / at(i, i);
        }
    }
    std::vector<double> poles(static_cast<std::size_t>(n) * 4);
    for (int i = 0; i < n; ++i) {
        for (int m = 0; m < 3; ++m) poles[static_cast<std::size_t>(4 * i + m)] = rhs[static_cast<std::size_t>(3 * i + m)];
        poles[static_cast<std::size_t>(4 * i + 3)] = 1.0;
    }
    // Errors are plain distances: the weights shape the fit but do not scale what is reported.
    double worst = 0.0, total = 0.0;
    for (int p = 0; p < in.n_points; ++p) {
        const double* row = &basis[static_cast<std::size_t>(p) * k];
        const int first = spans[static_cast<std::size_t>(p)] - k + 1;
        double squared = 0.0;
        for (int m = 0; m < 3; ++m) {
            double value = 0.0;
            for (int a = 0; a < k; ++a) value += row[a] * poles[static_cast<std::size_t>(4 * (first + a) + m)];
            squared += (value - in.points[3 * p + m]) * (value - in.points[3 * p + m]);
        }
        const double e = std::sqrt(squared);
        worst = std::max(worst, e);
        total += e;
    }
    // Written before the curve is created, so the errors are set whatever status BCURVE_create
    // returns.
    if (max_error) *max_error = worst;
    if (avg_error) *avg_error = in.n_points ? total / in.n_points : 0.0;
    return BCURVE_create(n, k, knots.data(), poles.data(), false, curve);
}

}  // namespace hx::geom
