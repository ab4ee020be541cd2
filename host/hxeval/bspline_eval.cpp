// Point and derivative evaluation of rational B-curves and B-surfaces
// (basis functions with derivatives, then the quotient rule on the
// homogeneous sums), iso-parameter curves and the cached evaluation path.
#include "hxeval/bspline_eval.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hxcore/sm.h"
#include "hxmath/geom_vec.h"

namespace hx::geom {

// Evaluates rational B-splines by summing homogeneous poles against basis functions and then
// dividing the weight out. The curve and surface evaluators take the same path: clamp the
// parameter to the knot range, find its span, compute the basis there and combine just the poles
// that span touches. The cached variant looks in the record's own cache before it takes that path,
// and iso_curve sums over one direction only to get the poles of a new curve. The range ends are
// knots, not pole indices: with order 4 and 13 poles it runs from knots[3] to knots[13].
void curve_range(const BCURVE_DATA* c, double* t0, double* t1) {
    *t0 = c->knots[c->order - 1];
    *t1 = c->knots[c->n_poles];
}

void surface_box(const BSURF_DATA* s, double box[4]) {
    box[0] = s->knots_u[s->order_u - 1];
    box[1] = s->knots_u[s->n_poles_u];
    box[2] = s->knots_v[s->order_v - 1];
    box[3] = s->knots_v[s->n_poles_v];
}

namespace {

// Cartesian derivatives from homogeneous ones (one parameter):
// C = A/w, C' = (A' - w'C)/w, C'' = (A'' - 2w'C' - w''C)/w.
void rational_curve(const double (*hom)[4], int n_derivs, double* out) {
    // The weight sum is the divisor throughout, so it must not be zero; positive pole weights
    // ensure that inside the knot range.
    const double w = hom[0][3];
    for (int k = 0; k < 3; ++k) out[k] = hom[0][k] / w;
    if (n_derivs >= 1)
        for (int k = 0; k < 3; ++k) out[3 + k] = (hom[1][k] - hom[1][3] * out[k]) / w;
    // Each order reuses the Cartesian results below it, so the three steps must stay in this
    // sequence. For one coordinate with A = 2, A' = 4, A'' = 0, w = 2, w' = 1, w'' = 0: C = 1, C'
    // = (4 - 1) / 2 = 1.5, C'' = (0 - 2 * 1.5) / 2 = -1.5.
    if (n_derivs >= 2)
        for (int k = 0; k < 3; ++k)
            out[6 + k] = (hom[2][k] - 2.0 * hom[1][3] * out[3 + k] - hom[2][3] * out[k]) / w;
}

}  // namespace

int eval_curve(const BCURVE_DATA* c, double t, int n_derivs, double* out) {
    if (c == nullptr || out == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // Clamping would let a NaN through, so it is refused first. The bound on n_derivs also
    // protects the fixed-size arrays below.
    if (!std::isfinite(t) || n_derivs < 0 || n_derivs > kMaxDerivative) return GEOM_ERR_BAD_PARAMETER;
    double t0, t1;
    curve_range(c, &t0, &t1);
    t = std::clamp(t, t0, t1);
    const int order = c->order;
    const int span = find_span(c->n_poles, order, c->knots, t);
    double ders[(kMaxDerivative + 1) * kMaxOrder];
    basis_derivatives(span, t, order, c->knots, n_derivs, ders);
    double hom[kMaxDerivative + 1][4] = {};
    // A span is influenced by `order` consecutive poles ending at its own index: span 5 with order
    // 4 uses poles 2 to 5.
    const int first = span - order + 1;
    for (int k = 0; k <= n_derivs; ++k)
        for (int j = 0; j < order; ++j) {
            const double* p = BCURVE_pole(c, first + j);
            // Rows are packed by the curve's actual order, not by kMaxOrder.
            const double n = ders[k * order + j];
            for (int m = 0; m < 4; ++m) hom[k][m] += n * p[m];
        }
    rational_curve(hom, n_derivs, out);
    return GEOM_OK;
}

// Reads the Su and Sv slots, so the evaluation must have been made with n_derivs of at least 1.
bool unit_normal(const double* evaluation, double normal[3]) {
    cross3(evaluation + 3, evaluation + 6, normal);
    if (unitize3(normal, 1e-12)) return true;
    normal[0] = normal[1] = normal[2] = 0.0;
    return false;
}

int eval_surface(const BSURF_DATA* s, double u, double v, int n_derivs, double* out) {
    if (s == nullptr || out == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    if (!std::isfinite(u) || !std::isfinite(v) || n_derivs < 0 || n_derivs > kMaxDerivative)
        return GEOM_ERR_BAD_PARAMETER;
    double box[4];
    surface_box(s, box);
    u = std::clamp(u, box[0], box[1]);
    v = std::clamp(v, box[2], box[3]);
    const int ou = s->order_u, ov = s->order_v;
    const int span_u = find_span(s->n_poles_u, ou, s->knots_u, u);
    const int span_v = find_span(s->n_poles_v, ov, s->knots_v, v);
    double nu[(kMaxDerivative + 1) * kMaxOrder], nv[(kMaxDerivative + 1) * kMaxOrder];
    basis_derivatives(span_u, u, ou, s->knots_u, n_derivs, nu);
    basis_derivatives(span_v, v, ov, s->knots_v, n_derivs, nv);

    // a[k][l] = homogeneous derivative k times in u and l times in v.
    double a[kMaxDerivative + 1][kMaxDerivative + 1][4] = {};
    const int first_u = span_u - ou + 1, first_v = span_v - ov + 1;
    // The tensor product is summed in two stages: each pole row is first reduced to its
    // u-derivatives, which are then weighted by the v basis. The u sums are thus done once per row
    // and not again for every v-derivative.
    for (int r = 0; r < ov; ++r) {
        double row[kMaxDerivative + 1][4] = {};  // u-derivatives along row first_v + r
        for (int i = 0; i < ou; ++i) {
            const double* p = BSURF_pole(s, first_u + i, first_v + r);
            for (int k = 0; k <= n_derivs; ++k) {
                const double n = nu[k * ou + i];
                for (int m = 0; m < 4; ++m) row[k][m] += n * p[m];
            }
        }
        // Only derivatives of total order up to n_derivs are needed: for 2 these are S, Su, Sv,
        // Suu, Suv and Svv. The other elements of a stay zero and are not read.
        for (int k = 0; k <= n_derivs; ++k)
            for (int l = 0; k + l <= n_derivs; ++l) {
                const double n = nv[l * ov + r];
                for (int m = 0; m < 4; ++m) a[k][l][m] += n * row[k][m];
            }
    }
    const double w = a[0][0][3];
    double* S = out;
    for (int m = 0; m < 3; ++m) S[m] = a[0][0][m] / w;
    if (n_derivs >= 1) {
        double* Su = out + 3;
        double* Sv = out + 6;
        for (int m = 0; m < 3; ++m) {
            Su[m] = (a[1][0][m] - a[1][0][3] * S[m]) / w;
            Sv[m] = (a[0][1][m] - a[0][1][3] * S[m]) / w;
        }
        // Slots above the requested order are left untouched in out.
        if (n_derivs >= 2) {
            double* Suu = out + 9;
            double* Suv = out + 12;
            double* Svv = out + 15;
            for (int m = 0; m < 3; ++m) {
                Suu[m] = (a[2][0][m] - 2.0 * a[1][0][3] * Su[m] - a[2][0][3] * S[m]) / w;
                Svv[m] = (a[0][2][m] - 2.0 * a[0][1][3] * Sv[m] - a[0][2][3] * S[m]) / w;
                // Follows from differentiating A = wS once in u and once in v: Auv = w Suv + wu Sv
                // + wv Su + wuv S. Su and Sv must therefore be complete before this loop.
                Suv[m] = (a[1][1][m] - a[1][0][3] * Sv[m] - a[0][1][3] * Su[m] - a[1][1][3] * S[m]) / w;
            }
        }
    }
    return GEOM_OK;
}

int eval_surface_cached(BSURF_DATA* s, double u, double v, int n_derivs, double* out) {
    if (s == nullptr || out == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    // Doubles needed for the request: 3 for the point, 9 with first derivatives, 18 with second.
    const int wanted = 3 * (n_derivs == 0 ? 1 : n_derivs == 1 ? 3 : 6);
    for (int i = 0; i < s->n_cache && s->cache != nullptr; ++i) {
        const EV_cache_entry_s& e = s->cache[i];
        // An entry with more derivatives also answers a smaller request, but not the reverse. A
        // negative span_u marks an entry that must not be used. The parameters must match exactly;
        // there is no tolerance.
        if (e.n_values >= wanted && e.span_u >= 0 && e.u == u && e.v == v) {
            std::memcpy(out, e.values, sizeof e.values);
            return GEOM_OK;
        }
    }
    // Evaluating into a zeroed local keeps out unchanged on failure and gives zeros for
    // derivatives that were not requested. After a cache hit those slots may hold real derivatives
    // instead.
    double values[18] = {};
    if (int status = eval_surface(s, u, v, n_derivs, values); status != GEOM_OK) return status;
    std::memcpy(out, values, sizeof values);
    if (s->cache == nullptr || s->n_cache <= 0) return GEOM_OK;
    // Slot by span, so that repeated evaluations of one patch reuse one entry.
    double box[4];
    surface_box(s, box);
    const int span_u = find_span(s->n_poles_u, s->order_u, s->knots_u, std::clamp(u, box[0], box[1]));
    const int span_v = find_span(s->n_poles_v, s->order_v, s->knots_v, std::clamp(v, box[2], box[3]));
    // The lookup scans every entry, so the slot only decides which one is replaced. With spans 3
    // and 5 and 8 entries it is (3 * 31 + 5) % 8 = 2; another patch that lands on the same slot
    // overwrites it.
    EV_cache_entry_s& e = s->cache[static_cast<unsigned>(span_u * 31 + span_v) % static_cast<unsigned>(s->n_cache)];
    e.span_u = span_u;
    e.span_v = span_v;
    e.n_values = wanted;
    e.request = n_derivs;
    // Stored as the caller passed them, before clamping, because the lookup compares against
    // unclamped parameters.
    e.u = u;
    e.v = v;
    std::memcpy(e.values, values, sizeof values);
    return GEOM_OK;
}

BCURVE_DATA* iso_curve(const BSURF_DATA* s, int fixed_direction, double param) {
    if (s == nullptr || (fixed_direction != 0 && fixed_direction != 1) || !std::isfinite(param)) return nullptr;
    double box[4];
    surface_box(s, box);
    const bool fix_u = fixed_direction == 0;
    // Order, pole count and knots here belong to the direction being fixed; the new curve takes
    // those of the other direction.
    const int order = fix_u ? s->order_u : s->order_v;
    const int n_fixed = fix_u ? s->n_poles_u : s->n_poles_v;
    const double* knots = fix_u ? s->knots_u : s->knots_v;
    const double t = fix_u ? std::clamp(param, box[0], box[1]) : std::clamp(param, box[2], box[3]);
    const int span = find_span(n_fixed, order, knots, t);
    double n[(kMaxDerivative + 1) * kMaxOrder];
    basis_derivatives(span, t, order, knots, 0, n);

    // The iso curve's poles are the basis-weighted sums of the fixed
    // direction's poles, so it is exact, weights included.
    const int n_run = fix_u ? s->n_poles_v : s->n_poles_u;
    // Zeroed because the loop below accumulates into it. Fixing u on a surface of 13 by 5 poles
    // gives 5 poles, each a blend of order_u poles from one row.
    auto* poles = static_cast<double*>(SM_calloc(static_cast<std::size_t>(4 * n_run), sizeof(double)));
    if (poles == nullptr) return nullptr;
    for (int r = 0; r < n_run; ++r)
        for (int j = 0; j < order; ++j) {
            const int f = span - order + 1 + j;
            const double* p = fix_u ? BSURF_pole(s, f, r) : BSURF_pole(s, r, f);
            for (int m = 0; m < 4; ++m) poles[4 * r + m] += n[j] * p[m];
        }
    // Stays null if the curve cannot be created, and that is what the caller then gets; the
    // scratch poles are released either way.
    BCURVE_DATA* curve = nullptr;
    BCURVE_create(n_run, fix_u ? s->order_v : s->order_u, fix_u ? s->knots_v : s->knots_u, poles,
                  fix_u ? s->closed_v : s->closed_u, &curve);
    SM_free(poles);
    return curve;
}

}  // namespace hx::geom
