// B-spline basis functions with derivatives (the Cox-de Boor recursion in the
// triangular form) and knot-vector checks.
#include "hxmath/bspline_basis.h"

#include <algorithm>
#include <cmath>

namespace hx::geom {

// Reports the first rule broken. The counts come first because the knot tests index by them: order
// <= n_poles keeps knots[order - 1] before knots[n_poles].
int check_knots(int n_poles, int order, const double* knots) {
    if (n_poles < 1) return GEOM_ERR_NO_POLES;
    if (order < 2 || order > kMaxOrder) return GEOM_ERR_BAD_ORDER;
    if (order > n_poles) return GEOM_ERR_ORDER_ABOVE_POLES;
    if (knots == nullptr) return GEOM_OK;
    const int count = n_poles + order;
    // Must precede the order test: a comparison with NaN is false, so a NaN knot would pass there
    // as non-decreasing.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(knots[i])) return GEOM_ERR_BAD_PARAMETER;
    for (int i = 1; i < count; ++i)
        if (knots[i] < knots[i - 1]) return GEOM_ERR_KNOTS_DECREASING;
    // The evaluated range [knots[order-1], knots[n_poles]] must not be empty,
    // and no interior knot may repeat more than `order` times.
    if (!(knots[n_poles] > knots[order - 1])) return GEOM_ERR_KNOTS_DEGENERATE;
    // Counts equal neighbours, end knots included. With order 4, a fifth equal knot in a row makes
    // the run 5 and is refused.
    int run = 1;
    for (int i = 1; i < count; ++i) {
        run = knots[i] == knots[i - 1] ? run + 1 : 1;
        if (run > order) return GEOM_ERR_KNOTS_DEGENERATE;
    }
    return GEOM_OK;
}

// Puts `order` knots at each end and spaces the rest evenly. For 5 poles of order 3 there are 3
// spans and the knots are 0 0 0 1/3 2/3 1 1 1. With n_poles equal to order there is no interior
// knot.
void clamped_uniform_knots(int n_poles, int order, double* knots) {
    const int spans = n_poles - order + 1;
    for (int i = 0; i < n_poles + order; ++i) {
        if (i < order) knots[i] = 0.0;
        else if (i >= n_poles) knots[i] = 1.0;
        else knots[i] = static_cast<double>(i - order + 1) / spans;
    }
}

// A parameter outside the range is not refused but given the first or last non-empty span. The
// knots must have passed check_knots.
int find_span(int n_poles, int order, const double* knots, double t) {
    const int low_span = order - 1;
    const int high_span = n_poles - 1;
    if (t >= knots[n_poles]) {
        // The end parameter belongs to the last non-empty span.
        int span = high_span;
        while (span > low_span && knots[span] >= knots[span + 1]) --span;
        return span;
    }
    // Steps forward over empty spans at the start, so that the basis functions are not evaluated
    // on a span of zero length.
    if (t <= knots[low_span]) {
        int span = low_span;
        while (span < high_span && knots[span + 1] <= knots[low_span]) ++span;
        return span;
    }
    const double* first = knots + low_span;
    const double* last = knots + high_span + 1;
    // Largest i with knots[i] <= t.
    int span = static_cast<int>(std::upper_bound(first, last, t) - knots) - 1;
    return std::clamp(span, low_span, high_span);
}

// `order` must not exceed kMaxOrder, the size of the local tables, and `ders` needs room for
// (n_derivs + 1) * order doubles.
void basis_derivatives(int span, double t, int order, const double* knots, int n_derivs, double* ders) {
    const int p = order - 1;
    // One table serves two uses: ndu[r][j] with r <= j holds basis values of degree j, and
    // ndu[j][r] with r < j the knot differences they were divided by. The derivatives below reuse
    // both.
    double ndu[kMaxOrder][kMaxOrder];
    double left[kMaxOrder], right[kMaxOrder];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[j] = t - knots[span + 1 - j];
        right[j] = knots[span + j] - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            // A zero knot difference comes from repeated knots; its quotient is taken as 0, the
            // usual convention for this recursion.
            double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    for (int j = 0; j <= p; ++j) ders[j] = ndu[j][p];
    // A polynomial piece of degree p has no derivative above order p, so those rows are filled
    // with zeros and the loops below stop at `top`.
    const int top = std::min(n_derivs, p);
    for (int k = top + 1; k <= n_derivs; ++k)
        for (int j = 0; j <= p; ++j) ders[k * order + j] = 0.0;
    // Two rows of coefficients are enough, as step k needs only those of step k - 1; s1 is the
    // previous row and s2 the one being filled, swapped after each step.
    double a[2][kMaxOrder];
    for (int r = 0; r <= p; ++r) {
        int s1 = 0, s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= top; ++k) {
            double d = 0.0;
            const int rk = r - k, pk = p - k;
            if (r >= k) {
                a[s2][0] = ndu[pk + 1][rk] != 0.0 ? a[s1][0] / ndu[pk + 1][rk] : 0.0;
                d = a[s2][0] * ndu[rk][pk];
            }
            // j1 and j2 keep rk + j inside the table. For p = 2, r = 0, k = 1 they are 1 and 0, so
            // the loop is skipped and only the closing term counts.
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                a[s2][j] = ndu[pk + 1][rk + j] != 0.0 ? (a[s1][j] - a[s1][j - 1]) / ndu[pk + 1][rk + j] : 0.0;
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = ndu[pk + 1][r] != 0.0 ? -a[s1][k - 1] / ndu[pk + 1][r] : 0.0;
                d += a[s2][k] * ndu[r][pk];
            }
            ders[k * order + r] = d;
            std::swap(s1, s2);
        }
    }
    // The sums above lack the factor p (p - 1) ... (p - k + 1). For degree 3 the first derivatives
    // are multiplied by 3 and the second by 6.
    double factor = p;
    for (int k = 1; k <= top; ++k) {
        for (int j = 0; j <= p; ++j) ders[k * order + j] *= factor;
        factor *= (p - k);
    }
}

}  // namespace hx::geom
