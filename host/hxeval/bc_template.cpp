// B-curve services of shaping a spline by a template.
#include "hxeval/bc_template.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "hxeval/bcev.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/evcrv.h"
#include "standin/host_call.h"

namespace {

using hx::geom::curve_range;
using hx::geom::eval_curve;

using Vec = std::array<double, 3>;

Vec sub(const double* a, const double* b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const Vec& a) { return std::sqrt(dot(a, a)); }

// Rodrigues' rotation of v about the unit axis k by the angle with this cosine and sine.
Vec rotate(const Vec& v, const Vec& k, double c, double s) {
    const Vec kxv = cross(k, v);
    const double kv = dot(k, v);
    Vec r{};
    for (int i = 0; i < 3; ++i) r[i] = v[i] * c + kxv[i] * s + k[i] * kv * (1 - c);
    return r;
}

bool end_points(const BCURVE_DATA* curve, double start[3], double end[3]) {
    double t0 = 0, t1 = 0;
    curve_range(curve, &t0, &t1);
    return eval_curve(curve, t0, 0, start) == 0 && eval_curve(curve, t1, 0, end) == 0;
}

// Knot values closer than this are one knot.
constexpr double kSameKnot = 1e-12;

struct Knot {
    double value;
    int multiplicity;
};

// The interior knot values of a curve with their multiplicities.
std::vector<Knot> distinct_knots(const BCURVE_DATA* c) {
    std::vector<Knot> knots;
    for (int i = c->order; i < c->n_poles; ++i) {
        if (!knots.empty() && std::fabs(c->knots[i] - knots.back().value) <= kSameKnot) ++knots.back().multiplicity;
        else knots.push_back({c->knots[i], 1});
    }
    return knots;
}

// What the curve with the knots `own` must take to have every knot of
// `wanted` as often as `wanted` has it: for each wanted value, the times
// missing from the own knot within kSameKnot of it (the last such when
// there are two). Both lists are ascending, so one walk over each serves.
// False when a knot would pass order - 1.
bool missing_knots(const std::vector<Knot>& own, const std::vector<Knot>& wanted, int order,
                   std::vector<hx::geom::KnotInsertion>& missing) {
    std::size_t first_near = 0;
    for (const Knot& knot : wanted) {
        while (first_near < own.size() && own[first_near].value < knot.value - kSameKnot) ++first_near;
        int has = 0;
        for (std::size_t i = first_near; i < own.size() && own[i].value <= knot.value + kSameKnot; ++i)
            if (std::fabs(own[i].value - knot.value) <= kSameKnot) has = own[i].multiplicity;
        if (has >= knot.multiplicity) continue;
        if (knot.multiplicity > order - 1) return false;
        missing.push_back({knot.value, knot.multiplicity - has});
    }
    return true;
}

struct FreeCurve {
    void operator()(BCURVE_DATA* c) const { BCURVE_free(c); }
};
using CurvePtr = std::unique_ptr<BCURVE_DATA, FreeCurve>;

// The curve takes the copy's knots and poles; the copy gets the old ones to free.
void take_over(BCURVE_DATA* curve, BCURVE_DATA* copy) {
    std::swap(curve->knots, copy->knots);
    std::swap(curve->poles, copy->poles);
    std::swap(curve->n_poles, copy->n_poles);
    std::swap(curve->n_patches, copy->n_patches);
    BCURVE_reset_cache(curve);
}

}  // namespace

int em0941(const BCURVE_DATA* curve, const double range[2], BCURVE_DATA** copy) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, range, copy);
    if (call.programmed()) return call.result<int>();
    if (copy) *copy = nullptr;
    if (curve == nullptr || copy == nullptr || range == nullptr || BCURVE_check(curve) != 0 || !(range[1] > range[0]))
        return BC_TEMPLATE_ERR_BAD_CURVE;
    BCURVE_DATA* c = BCURVE_copy(curve);
    if (c == nullptr) return BC_TEMPLATE_ERR_BAD_CURVE;
    double t0 = 0, t1 = 0;
    curve_range(c, &t0, &t1);
    for (int i = 0; i < c->n_poles + c->order; ++i)
        c->knots[i] = range[0] + (c->knots[i] - t0) / (t1 - t0) * (range[1] - range[0]);
    BCURVE_reset_cache(c);
    *copy = c;
    return 0;
}

int crvfit_template(const BCURVE_DATA* templ, void* evaluator, int option1, int option2, int option3, int option4,
                    double distance_tolerance, double angle_tolerance, BCURVE_DATA** fitted) {
    hx::HostCall call(HX_CALL_SITE(__func__), templ, evaluator, option1, option2, option3, option4, distance_tolerance,
                      angle_tolerance, fitted);
    if (call.programmed()) return call.result<int>();
    if (fitted) *fitted = nullptr;
    double range[2] = {};
    if (templ == nullptr || fitted == nullptr || BCURVE_check(templ) != 0 || evcrvp(evaluator, range) != 0)
        return BC_TEMPLATE_ERR_BAD_CURVE;
    const int n = templ->n_poles, k = templ->order;
    double t0 = 0, t1 = 0;
    curve_range(templ, &t0, &t1);
    std::vector<double> poles(static_cast<std::size_t>(4 * n));
    for (int i = 0; i < n; ++i) {
        double greville = 0;
        for (int j = 1; j < k; ++j) greville += templ->knots[i + j];
        greville /= (k - 1);
        const double u = (greville - t0) / (t1 - t0);
        double point[3] = {};
        if (evcrve(evaluator, range[0] + u * (range[1] - range[0]), 0, point) != 0) return BC_TEMPLATE_ERR_BAD_CURVE;
        std::copy(point, point + 3, &poles[static_cast<std::size_t>(4 * i)]);
        poles[static_cast<std::size_t>(4 * i + 3)] = 1.0;
    }
    return BCURVE_create(n, k, templ->knots, poles.data(), false, fitted) == 0 ? 0 : BC_TEMPLATE_ERR_BAD_CURVE;
}

int BCEV_make_2bcs_compatible(BCURVE_DATA* first, BCURVE_DATA* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), first, second);
    if (call.programmed()) return call.result<int>();
    if (first == nullptr || second == nullptr || BCURVE_check(first) != 0 || BCURVE_check(second) != 0)
        return BC_TEMPLATE_ERR_BAD_CURVE;
    double a0, a1, b0, b1;
    curve_range(first, &a0, &a1);
    curve_range(second, &b0, &b1);
    if (first->order != second->order || std::fabs(a0 - b0) > kSameKnot || std::fabs(a1 - b1) > kSameKnot)
        return BC_TEMPLATE_ERR_INCOMPATIBLE;
    // Each interior knot value goes into both curves as often as the curve
    // that has it most often has it, on copies: either both curves change or
    // neither does.
    const std::vector<Knot> one = distinct_knots(first), other = distinct_knots(second);
    CurvePtr a(BCURVE_copy(first)), b(BCURVE_copy(second));
    if (!a || !b) return BC_TEMPLATE_ERR_BAD_CURVE;
    std::vector<hx::geom::KnotInsertion> into_first, into_second;
    if (!missing_knots(other, one, first->order, into_second) || !missing_knots(one, other, first->order, into_first))
        return BC_TEMPLATE_ERR_INCOMPATIBLE;
    if (into_first.empty() && into_second.empty())
        return first->n_poles == second->n_poles ? 0 : BC_TEMPLATE_ERR_INCOMPATIBLE;
    if (hx::geom::insert_knots(b.get(), into_second) != 0 || hx::geom::insert_knots(a.get(), into_first) != 0)
        return BC_TEMPLATE_ERR_INCOMPATIBLE;
    if (a->n_poles != b->n_poles) return BC_TEMPLATE_ERR_INCOMPATIBLE;
    take_over(first, a.get());
    take_over(second, b.get());
    return 0;
}

int bc_deform_to_pts(BCURVE_DATA* curve, int mode, const double start[3], const double end[3], const double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, mode, start, end, normal);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || start == nullptr || end == nullptr || BCURVE_check(curve) != 0)
        return BC_TEMPLATE_ERR_BAD_CURVE;
    if (mode != 1) return BC_TEMPLATE_ERR_INCOMPATIBLE;
    double own_start[3], own_end[3];
    if (!end_points(curve, own_start, own_end)) return BC_TEMPLATE_ERR_BAD_CURVE;
    const Vec from = sub(own_end, own_start), to = sub(end, start);
    const double from_length = norm(from), to_length = norm(to);
    if (from_length < 1e-12 || to_length < 1e-12) return BC_TEMPLATE_ERR_DEGENERATE;
    const Vec u{from[0] / from_length, from[1] / from_length, from[2] / from_length};
    const Vec v{to[0] / to_length, to[1] / to_length, to[2] / to_length};
    Vec axis = cross(u, v);
    double s = norm(axis), c = dot(u, v);
    if (s > 1e-12) {
        axis = {axis[0] / s, axis[1] / s, axis[2] / s};
    } else if (c < 0) {
        // Turned around: half a turn about the given normal, else about any
        // axis across the direction.
        Vec n = normal ? Vec{normal[0], normal[1], normal[2]} : Vec{};
        if (norm(n) < 1e-12) n = std::fabs(u[0]) < 0.9 ? cross(u, Vec{1, 0, 0}) : cross(u, Vec{0, 1, 0});
        const double l = norm(n);
        axis = {n[0] / l, n[1] / l, n[2] / l};
        s = 0;
    } else {
        axis = {0, 0, 1}, s = 0, c = 1;
    }
    const double scale = to_length / from_length;
    for (int i = 0; i < curve->n_poles; ++i) {
        double* p = BCURVE_pole(curve, i);
        const double w = p[3];
        const Vec local{p[0] / w - own_start[0], p[1] / w - own_start[1], p[2] / w - own_start[2]};
        const Vec turned = rotate(local, axis, c, s);
        for (int j = 0; j < 3; ++j) p[j] = (start[j] + scale * turned[j]) * w;
    }
    BCURVE_reset_cache(curve);
    return 0;
}
