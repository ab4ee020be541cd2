// Closest points on B-curves and B-surfaces (Newton on the squared distance,
// clamped to the parameter range, started from the caller's guess and from
// coarse starts, so far guesses still converge) and curve length.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "hxeval/bspline_eval.h"
#include "hxeval/pole_blocks.h"
#include "hxmath/bcurve.h"
#include "hxmath/geom_vec.h"
#include "standin/host_state.h"

namespace hx::geom {
namespace {

constexpr int kNewtonIterations = 60;

bool& near_spans_only() {
    static bool on = true;
    return on;
}

const hx::StateRegistrar reset_near_spans{"closest point sampling", [] { near_spans_only() = true; }};

// Keeps a parameter inside [lo, hi]: wrapped when the direction is closed,
// clamped otherwise.
double confine(double t, double lo, double hi, bool closed) {
    if (!closed) return std::clamp(t, lo, hi);
    const double period = hi - lo;
    double wrapped = std::fmod(t - lo, period);
    if (wrapped < 0) wrapped += period;
    return lo + wrapped;
}

double curve_distance(const BCURVE_DATA* c, double t, const double* p) {
    double out[3];
    eval_curve(c, t, 0, out);
    return distance3(out, p);
}

// Newton on f(t) = |C(t) - P|^2 / 2 from t, with halving when a step does
// not reduce the distance.
double newton_curve(const BCURVE_DATA* c, const double* p, double t, double t0, double t1) {
    const bool closed = c->closed != 0;
    double d[9];
    eval_curve(c, t, 2, d);
    double dist = distance3(d, p);
    for (int it = 0; it < kNewtonIterations; ++it) {
        double r[3];
        sub3(d, p, r);
        const double g = dot3(d + 3, r);
        double h = dot3(d + 3, d + 3) + dot3(d + 6, r);
        if (!(h > 0.0)) h = dot3(d + 3, d + 3);
        if (!(h > 0.0)) break;
        double step = -g / h;
        double next = confine(t + step, t0, t1, closed);
        double next_dist = curve_distance(c, next, p);
        int halvings = 0;
        while (next_dist > dist && halvings++ < 40) {
            step *= 0.5;
            next = confine(t + step, t0, t1, closed);
            next_dist = curve_distance(c, next, p);
        }
        if (next_dist >= dist) break;  // no descent left: a minimum to rounding
        const double moved = std::fabs(next - t) * length3(d + 3);
        t = next;
        dist = next_dist;
        eval_curve(c, t, 2, d);
        if (moved <= 1e-12 * (1.0 + length3(d))) break;
    }
    return t;
}

// A lower bound of the distance from p to the points of span i, [knots[i],
// knots[i + 1]]: the distance to the box of the poles those points are
// convex combinations of (the end at the next knot taken with the span it
// falls in), widened for rounding; 0 where a weight gives no such bound.
double span_box_distance(const BCURVE_DATA* c, int i, const double* p) {
    // The span the next knot falls in (as find_span answers it): the last
    // one starting there, or this one at the curve's end.
    const double next = c->knots[i + 1];
    int last = i;
    if (next < c->knots[c->n_poles])
        for (last = i + 1; last + 1 < c->n_poles && c->knots[last + 1] <= next;) ++last;
    double lo[3] = {}, hi[3] = {}, size = 1.0;  // set by the first pole
    for (int j = i - c->order + 1; j <= last; ++j) {
        const double* q = BCURVE_pole(c, j);
        if (!(q[3] > 0.0)) return 0.0;
        for (int k = 0; k < 3; ++k) {
            const double x = q[k] / q[3];
            if (j == i - c->order + 1 || x < lo[k]) lo[k] = x;
            if (j == i - c->order + 1 || x > hi[k]) hi[k] = x;
            size = std::max(size, std::fabs(x));
        }
    }
    const double slack = 1e-9 * size;
    double squared = 0.0;
    for (int k = 0; k < 3; ++k) {
        const double out = std::max({lo[k] - slack - p[k], p[k] - hi[k] - slack, 0.0});
        squared += out * out;
    }
    return std::sqrt(squared);
}

}  // namespace

void sample_near_spans_only(bool on) { near_spans_only() = on; }

int closest_point_on_curve(const BCURVE_DATA* c, const double point[3], const double* guess, CurveFoot* foot) {
    if (c == nullptr || point == nullptr || foot == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(point[k])) return GEOM_ERR_BAD_PARAMETER;
    double t0, t1;
    curve_range(c, &t0, &t1);
    const bool closed = c->closed != 0;

    // Coarse start: the first nearest of a few samples per non-empty span.
    // A span whose pole box lies farther than a sample already taken holds
    // no nearer sample, so only the spans near the point are sampled: first
    // the span of the nearest box gives that distance, then the spans are
    // walked in order as a sampling of every one would walk them.
    const int per_span = std::max(4, c->order);
    const int first_span = c->order - 1;
    std::vector<double> box_distance(static_cast<std::size_t>(std::max(0, c->n_poles - first_span)));
    int nearest_span = -1;
    for (int i = first_span; i < c->n_poles; ++i) {
        if (!(c->knots[i + 1] > c->knots[i])) continue;
        const double d = span_box_distance(c, i, point);
        box_distance[static_cast<std::size_t>(i - first_span)] = d;
        if (nearest_span < 0 || d < box_distance[static_cast<std::size_t>(nearest_span - first_span)]) nearest_span = i;
    }
    const auto sample = [&](int i, auto&& visit) {
        const double a = c->knots[i], b = c->knots[i + 1];
        for (int k = 0; k <= per_span; ++k) {
            const double t = a + (b - a) * k / per_span;
            visit(t, curve_distance(c, t, point));
        }
    };
    double reach = std::numeric_limits<double>::infinity();
    if (nearest_span >= 0 && near_spans_only()) sample(nearest_span, [&](double, double dist) { reach = std::min(reach, dist); });
    double best_t = t0, best_d = std::numeric_limits<double>::infinity();
    for (int i = first_span; i < c->n_poles; ++i) {
        if (!(c->knots[i + 1] > c->knots[i]) || box_distance[static_cast<std::size_t>(i - first_span)] > reach) continue;
        sample(i, [&](double t, double dist) {
            if (dist < best_d) best_d = dist, best_t = t;
        });
    }
    double starts[2] = {best_t, best_t};
    int n_starts = 1;
    if (guess != nullptr && std::isfinite(*guess)) starts[n_starts++] = confine(*guess, t0, t1, closed);

    double t_best = best_t, d_best = best_d;
    for (int i = 0; i < n_starts; ++i) {
        const double t = newton_curve(c, point, starts[i], t0, t1);
        const double dist = curve_distance(c, t, point);
        if (dist < d_best) d_best = dist, t_best = t;
    }
    foot->t = t_best;
    eval_curve(c, t_best, 0, foot->point);
    foot->distance = d_best;
    const double eps = 1e-12 * std::max(1.0, t1 - t0);
    foot->kind = (!closed && (t_best <= t0 + eps || t_best >= t1 - eps)) ? FootKind::boundary : FootKind::interior;
    return GEOM_OK;
}

namespace {

double surface_distance(const BSURF_DATA* s, double u, double v, const double* p) {
    double out[3];
    eval_surface(s, u, v, 0, out);
    return distance3(out, p);
}

struct NewtonResult {
    double u, v, distance;
    bool converged;
};

// Newton on f(u, v) = |S(u, v) - P|^2 / 2. At a bound, a step that would
// leave the box is dropped in that direction and the other one solved alone
// (active set), so points beyond an edge land on the edge.
NewtonResult newton_surface(const BSURF_DATA* s, const double* p, double u, double v, const double* box) {
    const bool cu = s->closed_u != 0, cv = s->closed_v != 0;
    double d[18];
    eval_surface(s, u, v, 2, d);
    double dist = distance3(d, p);
    bool converged = false;
    for (int it = 0; it < kNewtonIterations; ++it) {
        const double *S = d, *Su = d + 3, *Sv = d + 6, *Suu = d + 9, *Suv = d + 12, *Svv = d + 15;
        double r[3];
        sub3(S, p, r);
        const double gu = dot3(Su, r), gv = dot3(Sv, r);
        double h00 = dot3(Su, Su) + dot3(Suu, r);
        double h01 = dot3(Su, Sv) + dot3(Suv, r);
        double h11 = dot3(Sv, Sv) + dot3(Svv, r);
        double det = h00 * h11 - h01 * h01;
        if (!(h00 > 0.0) || !(det > 0.0)) {
            // Not convex here: fall back to the Gauss-Newton matrix.
            h00 = dot3(Su, Su);
            h01 = dot3(Su, Sv);
            h11 = dot3(Sv, Sv);
            det = h00 * h11 - h01 * h01;
        }
        double du = 0.0, dv = 0.0;
        if (det > 1e-300) {
            du = (-gu * h11 + gv * h01) / det;
            dv = (gu * h01 - gv * h00) / det;
        }
        const bool out_u = !cu && ((u <= box[0] && du < 0) || (u >= box[1] && du > 0));
        const bool out_v = !cv && ((v <= box[2] && dv < 0) || (v >= box[3] && dv > 0));
        if (out_u && out_v) {
            du = dv = 0.0;
        } else if (out_u) {
            du = 0.0;
            dv = h11 > 0.0 ? -gv / h11 : 0.0;
        } else if (out_v) {
            dv = 0.0;
            du = h00 > 0.0 ? -gu / h00 : 0.0;
        }
        const double moved = std::hypot(du * length3(Su), dv * length3(Sv));
        if (moved <= 1e-12 * (1.0 + length3(S))) {
            converged = true;
            break;
        }
        double nu = confine(u + du, box[0], box[1], cu), nv = confine(v + dv, box[2], box[3], cv);
        double next_dist = surface_distance(s, nu, nv, p);
        int halvings = 0;
        while (next_dist > dist && halvings++ < 40) {
            du *= 0.5;
            dv *= 0.5;
            nu = confine(u + du, box[0], box[1], cu);
            nv = confine(v + dv, box[2], box[3], cv);
            next_dist = surface_distance(s, nu, nv, p);
        }
        if (next_dist >= dist) {
            converged = true;  // no descent left: a local minimum to rounding
            break;
        }
        u = nu;
        v = nv;
        dist = next_dist;
        eval_surface(s, u, v, 2, d);
    }
    return {u, v, dist, converged};
}

// The mean of the knots under a pole: where that pole pulls the surface most.
double greville(const double* knots, int order, int i) {
    double sum = 0.0;
    for (int k = 1; k < order; ++k) sum += knots[i + k];
    return sum / (order - 1);
}

}  // namespace

int closest_point_on_surface(const BSURF_DATA* s, const double point[3], const double* guess_uv,
                             SurfaceFoot* foot) {
    if (s == nullptr || point == nullptr || foot == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(point[k])) return GEOM_ERR_BAD_PARAMETER;
    double box[4];
    surface_box(s, box);

    // Starts: the guess, then the parameters of the three nearest poles (the
    // surface lies in the hull of its poles, so they are close to the foot).
    constexpr int kPoleStarts = 3;
    int near_i[kPoleStarts] = {0, 0, 0}, near_j[kPoleStarts] = {0, 0, 0};
    const int n_near = nearest_poles(s, point, kPoleStarts, near_i, near_j);

    NewtonResult best{box[0], box[2], std::numeric_limits<double>::infinity(), false};
    auto try_start = [&](double u, double v) {
        NewtonResult r = newton_surface(s, point, std::clamp(u, box[0], box[1]), std::clamp(v, box[2], box[3]), box);
        if (r.distance < best.distance) best = r;
    };
    if (guess_uv != nullptr && std::isfinite(guess_uv[0]) && std::isfinite(guess_uv[1]))
        try_start(guess_uv[0], guess_uv[1]);
    for (int k = 0; k < n_near; ++k)
        try_start(greville(s->knots_u, s->order_u, near_i[k]), greville(s->knots_v, s->order_v, near_j[k]));

    if (!best.converged) {
        // Safe fallback: a coarse grid, then Newton from its best sample.
        const int nu = std::min(64, 2 * s->n_patches_u + 2), nv = std::min(64, 2 * s->n_patches_v + 2);
        double bu = box[0], bv = box[2], bd = std::numeric_limits<double>::infinity();
        for (int j = 0; j <= nv; ++j)
            for (int i = 0; i <= nu; ++i) {
                const double u = box[0] + (box[1] - box[0]) * i / nu, v = box[2] + (box[3] - box[2]) * j / nv;
                const double d = surface_distance(s, u, v, point);
                if (d < bd) bd = d, bu = u, bv = v;
            }
        try_start(bu, bv);
    }

    foot->u = best.u;
    foot->v = best.v;
    eval_surface(s, best.u, best.v, 0, foot->point);
    foot->distance = best.distance;
    const double eu = 1e-12 * std::max(1.0, box[1] - box[0]), ev = 1e-12 * std::max(1.0, box[3] - box[2]);
    const bool on_u = !s->closed_u && (best.u <= box[0] + eu || best.u >= box[1] - eu);
    const bool on_v = !s->closed_v && (best.v <= box[2] + ev || best.v >= box[3] - ev);
    foot->kind = (on_u || on_v) ? FootKind::boundary : FootKind::interior;
    return GEOM_OK;
}

namespace {

// 5-point Gauss-Legendre on [a, b] of the speed |C'(t)|.
double gauss5(const BCURVE_DATA* c, double a, double b) {
    static constexpr double x[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                    0.9061798459386640};
    static constexpr double w[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                    0.2369268850561891, 0.2369268850561891};
    const double mid = 0.5 * (a + b), half = 0.5 * (b - a);
    double sum = 0.0;
    for (int k = 0; k < 5; ++k) {
        double d[6];
        eval_curve(c, mid + half * x[k], 1, d);
        sum += w[k] * length3(d + 3);
    }
    return sum * half;
}

double adaptive_length(const BCURVE_DATA* c, double a, double b, double whole, double tolerance, int depth) {
    const double mid = 0.5 * (a + b);
    const double left = gauss5(c, a, mid), right = gauss5(c, mid, b);
    if (depth >= 24 || std::fabs(left + right - whole) <= tolerance) return left + right;
    return adaptive_length(c, a, mid, left, 0.5 * tolerance, depth + 1) +
           adaptive_length(c, mid, b, right, 0.5 * tolerance, depth + 1);
}

}  // namespace

int curve_length(const BCURVE_DATA* c, double t0, double t1, double tolerance, double* length) {
    if (c == nullptr || length == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    if (!std::isfinite(t0) || !std::isfinite(t1) || !(tolerance > 0.0)) return GEOM_ERR_BAD_PARAMETER;
    double r0, r1;
    curve_range(c, &r0, &r1);
    double sign = 1.0;
    if (t1 < t0) std::swap(t0, t1), sign = -1.0;
    t0 = std::clamp(t0, r0, r1);
    t1 = std::clamp(t1, r0, r1);
    // Integrate span by span: the speed is smooth only inside a span.
    double total = 0.0;
    for (int i = c->order - 1; i < c->n_poles; ++i) {
        const double a = std::max(t0, c->knots[i]), b = std::min(t1, c->knots[i + 1]);
        if (!(b > a)) continue;
        total += adaptive_length(c, a, b, gauss5(c, a, b), tolerance, 0);
    }
    *length = sign * total;
    return GEOM_OK;
}

}  // namespace hx::geom
