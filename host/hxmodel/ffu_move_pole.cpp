// Continuity-keeping pole moves of the free-form utilities: the derivative
// ranks of a chain from the depth knots, the drag's factors, and the moves.
#include "hxmodel/ffu_move_pole.h"

#include <array>
#include <cmath>
#include <vector>

#include "hxmath/geom_vec.h"
#include "standin/host_call.h"

namespace {

using Vec = std::array<double, 3>;
using Ranks = std::array<double, 4>;  // weights of P0..P3 in one derivative point

// An absolute limit, not scaled to the model. Ranks and direction lengths at or below it count as
// zero, and so does the factor s.
constexpr double kTiny = 1e-12;

// The depth direction of a side, its knots turned so that the parameter
// grows away from the edge (the end side's knots reversed and negated).
struct DepthKnots {
    std::vector<double> knots;
    int order = 0;
    int poles = 0;
    double edge_parameter = 0;
    double sense = 0;
};

// Picks the knots of the direction that crosses the edge: u for sides 1 and 2, v for 3 and 4.
// Refuses a closed direction, fewer than two poles, an order below 2 and an unclamped edge; the
// output may then be partly filled and must not be used.
bool depth_knots(const BSURF_DATA* s, int side, DepthKnots* out) {
    const bool along_u = side == 1 || side == 2;
    const int n = along_u ? s->n_poles_u : s->n_poles_v;
    const int k = along_u ? s->order_u : s->order_v;
    const double* knots = along_u ? s->knots_u : s->knots_v;
    if (n < 2 || k < 2 || (along_u ? s->closed_u : s->closed_v)) return false;
    const bool at_start = side == 1 || side == 3;
    out->knots.resize(n + k);
    // Reversing alone would make the knots fall, so they are negated too. On a high side, 0 0 0 1
    // 1 1 becomes -1 -1 -1 0 0 0, which rises away from the edge.
    for (int i = 0; i < n + k; ++i) out->knots[i] = at_start ? knots[i] : -knots[n + k - 1 - i];
    // The derivatives at the edge are the derivative points' first ones only
    // where the edge knot is clamped.
    for (int i = 1; i < k; ++i)
        if (out->knots[i] != out->knots[0]) return false;
    out->order = k;
    out->poles = n;
    // Taken from the surface's own knots, not the turned ones: 1 in that example, with a sense of
    // -1.
    out->edge_parameter = at_start ? knots[0] : knots[n + k - 1];
    out->sense = at_start ? 1.0 : -1.0;
    return true;
}

// The derivative points of the B-spline recursion, as ranks of P0..P3:
// Q(r, i) = (k - r) / (u[i + k] - u[i + r]) (Q(r-1, i+1) - Q(r-1, i)).
// D_r at the clamped edge is Q(r, 0).
FFU_move_coefficients_s ranks_of(const DepthKnots& d) {
    // Each entry holds four weights instead of a point, so one pass serves every chain of the
    // side. For order 4 with knots 0 0 0 0 1 1 1 1, D1 = -3 P0 + 3 P1, D2 = 6 P0 - 12 P1 + 6 P2
    // and D3 = -6 P0 + 18 P1 - 18 P2 + 6 P3.
    std::array<std::array<Ranks, 4>, 4> q{};
    // The zeroth derivative points are the poles themselves, so each starts with weight 1 on its
    // own pole. Poles the surface does not have keep weight 0.
    for (int i = 0; i < 4 && i < d.poles; ++i) q[0][i][i] = 1.0;
    const int n_knots = static_cast<int>(d.knots.size());
    for (int r = 1; r <= 3; ++r)
        for (int i = 0; i + r <= 3; ++i) {
            const int hi = i + d.order, lo = i + r;
            // A derivative that the order cannot carry, or that would need a missing pole, stays
            // at 0. The callers read such a 0 as a pole that cannot be moved.
            if (d.order - r <= 0 || i + r >= d.poles || hi >= n_knots) continue;
            const double span = d.knots[hi] - d.knots[lo];
            // Repeated knots can make the span 0; the entry then stays 0 instead of dividing by
            // it.
            if (!(span > 0)) continue;
            const double scale = (d.order - r) / span;
            for (int p = 0; p < 4; ++p) q[r][i][p] = scale * (q[r - 1][i + 1][p] - q[r - 1][i][p]);
        }
    FFU_move_coefficients_s c{};
    for (int p = 0; p < 2; ++p) c.first[p] = q[1][0][p];
    for (int p = 0; p < 3; ++p) c.second[p] = q[2][0][p];
    for (int p = 0; p < 4; ++p) c.third[p] = q[3][0][p];
    return c;
}

Vec point(const double* p) { return {p[0], p[1], p[2]}; }
Vec point_of(const double* array, int chain) { return point(array + 3 * chain); }
Vec add(const Vec& a, const Vec& b, double f = 1.0) { return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2]}; }
Vec scaled(const Vec& a, double f) { return {a[0] * f, a[1] * f, a[2] * f}; }
Vec minus(const Vec& a, const Vec& b) { return add(a, b, -1.0); }
double dot(const Vec& a, const Vec& b) { return hx::geom::dot3(a.data(), b.data()); }
double length(const Vec& a) { return std::sqrt(dot(a, a)); }
bool finite(const Vec& a) { return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]); }

// One chain's points; p[2], p[3] only where `has` says so.
struct Chain {
    // P0 and P1 are always taken as present.
    Vec p[4];
    bool has[4] = {true, true, false, false};
};

Vec d1(const FFU_move_coefficients_s& c, const Chain& ch) {
    return add(scaled(ch.p[0], c.first[0]), ch.p[1], c.first[1]);
}
Vec d2(const FFU_move_coefficients_s& c, const Chain& ch) {
    return add(add(scaled(ch.p[0], c.second[0]), ch.p[1], c.second[1]), ch.p[2], c.second[2]);
}
Vec d3(const FFU_move_coefficients_s& c, const Chain& ch) {
    return add(add(add(scaled(ch.p[0], c.third[0]), ch.p[1], c.third[1]), ch.p[2], c.third[2]), ch.p[3], c.third[3]);
}

// The pole's own rank in its derivative: it must not be 0 for the move to
// reach the pole.
double own_rank(const FFU_move_coefficients_s& c, int position) {
    return position == 1 ? c.first[1] : position == 2 ? c.second[2] : c.third[3];
}

// P3 is accepted only together with P2, because its derivative also needs P2.
Chain chain_from(const double p0[3], const double p1[3], const double p2[3], const double p3[3]) {
    Chain ch;
    ch.p[0] = point(p0);
    ch.p[1] = point(p1);
    if (p2 != nullptr) ch.p[2] = point(p2), ch.has[2] = true;
    if (p3 != nullptr && p2 != nullptr) ch.p[3] = point(p3), ch.has[3] = true;
    return ch;
}

// Rows of poles that do not exist are left as the caller had them; poles that exist but did not
// move are copied.
void write_moved(const Chain& ch, double moved[3][3]) {
    for (int k = 1; k <= 3; ++k)
        if (ch.has[k])
            for (int x = 0; x < 3; ++x) moved[k - 1][x] = ch.p[k][x];
}

// Solves the derivative `target` of rank row `ranks` for the pole at
// `position`, the other poles as they are in `ch`.
Vec solve_for(const double* ranks, int position, const Chain& ch, const Vec& target) {
    // Takes the nearer poles' shares off the target and divides what is left by the pole's own
    // rank. That rank must not be 0, and the nearer poles must already be at their new places, so
    // callers solve P1, then P2, then P3.
    Vec rest = target;
    for (int p = 0; p < position; ++p) rest = add(rest, ch.p[p], -ranks[p]);
    return scaled(rest, 1.0 / ranks[position]);
}

// All poles are checked before any is written, so an overflow in one leaves the whole output
// untouched.
int apply(Chain ch, double moved[3][3]) {
    for (int k = 1; k <= 3; ++k)
        if (ch.has[k] && !finite(ch.p[k])) return FFU_ERR_BAD_INPUT;
    write_moved(ch, moved);
    return 0;
}

bool usable(const FFU_move_coefficients_s* c, const double* p0, const double* p1, double moved[3][3]) {
    return c != nullptr && p0 != nullptr && p1 != nullptr && moved != nullptr;
}

}  // namespace

int FFU_move_pole_calc_coefficients(const BSURF_DATA* surface, int side, FFU_move_coefficients_s* coefficients,
                                    double* edge_parameter, double* sense) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, side, coefficients, edge_parameter, sense);
    if (call.programmed()) return call.result<int>();
    DepthKnots depth;
    // Every check, and the filling of the local depth record, comes before the first write to an
    // output.
    if (surface == nullptr || coefficients == nullptr || edge_parameter == nullptr || sense == nullptr ||
        side < 1 || side > 4 || BSURF_check(surface) != 0 || !depth_knots(surface, side, &depth))
        return FFU_ERR_BAD_INPUT;
    *coefficients = ranks_of(depth);
    *edge_parameter = depth.edge_parameter;
    *sense = depth.sense;
    return 0;
}

// For each chain, finds how far the pole moves along its free direction, as a multiple of that
// direction's length, and turns this into the factor that the matching move function expects. The
// edge parameter and the sense are only checked and do not enter the result.
int FFU_move_pole_calc_factors(int position, int depth_order, logical g2, logical g3, int count,
                               const double* const drag[4], const FFU_move_coefficients_s* coefficients,
                               double edge_parameter, double sense, double ratio, const double new_position[3],
                               double* factors) {
    hx::HostCall call(HX_CALL_SITE(__func__), position, depth_order, g2, g3, count, drag, coefficients, edge_parameter, sense,
                      ratio, new_position, factors);
    if (call.programmed()) return call.result<int>();
    // Exactly -1 is the mark for a single pole, so a row cannot be dragged by a ratio of -1.
    const bool one_pole = ratio == -1.0;
    if (position < 1 || position > 3 || depth_order <= position || count < 1 || drag == nullptr ||
        drag[0] == nullptr || drag[1] == nullptr || drag[position] == nullptr || coefficients == nullptr ||
        factors == nullptr || std::fabs(sense) != 1.0 || !std::isfinite(edge_parameter) || !std::isfinite(ratio) ||
        (one_pole && new_position == nullptr) || (position == 2 && !g2) || (position == 3 && !g3) ||
        !(std::fabs(own_rank(*coefficients, position)) > kTiny))
        return FFU_ERR_BAD_INPUT;
    // Results are collected here first, so a chain that fails late leaves the caller's factors
    // untouched.
    std::vector<double> out(count);
    for (int i = 0; i < count; ++i) {
        Chain ch{};
        for (int k = 0; k < 4; ++k)
            if (drag[k] != nullptr) ch.p[k] = point_of(drag[k], i), ch.has[k] = true;
        const Vec& pole = ch.p[position];
        // The pole's free direction: along the first leg for P1, along D1 for P2 and P3.
        const Vec along = position == 1 ? minus(ch.p[1], ch.p[0]) : d1(*coefficients, ch);
        const double reach = length(along);
        // Without a length there is no direction to move in, and the divisions below need it. One
        // such chain fails the whole call.
        if (!(reach > kTiny)) return FFU_ERR_BAD_INPUT;
        double shift = 0;  // how far the pole moves along `along`, in units of its length
        if (one_pole) {
            // Projects the wanted move onto the free direction and ignores the part across it.
            // With P0 (0,0,0), P1 (2,0,0) and a new position (3,5,0), the shift is 2 / 4 = 0.5,
            // the factor 1.5, and P1 lands at (3,0,0).
            shift = dot(minus(point(new_position), pole), along) / (reach * reach);
        } else {
            const bool has_next = position < 3 && ch.has[position + 1];
            // The leg to the next pole sets the step, or the leg to the previous one where no next
            // pole is given. With P0 at x 0, P1 at 2, P2 at 6 and ratio 0.25, the step is 4 and
            // the shift 0.25 * 4 / 2 = 0.5, so P1 moves by 1.
            const double step = has_next ? length(minus(ch.p[position + 1], pole))
                                         : length(minus(pole, ch.p[position - 1]));
            shift = ratio * step / reach;
        }
        if (!std::isfinite(shift)) return FFU_ERR_BAD_INPUT;
        if (position == 1) {
            // P1 moves to P0 + s (P1 - P0).
            out[i] = 1.0 + shift;
            // At 0 P1 would lie on P0, and below 0 behind the edge.
            if (!(out[i] > kTiny)) return FFU_ERR_FOLDED;
        } else {
            // P2 (P3) moves by b D1 / rank (c D1 / rank).
            out[i] = shift * own_rank(*coefficients, position);
        }
    }
    std::copy(out.begin(), out.end(), factors);
    return 0;
}

// Scales D1 by s, D2 by s squared and D3 by s cubed, then solves for the poles in turn. With s =
// 1.5 the derivatives grow by 1.5, 2.25 and 3.375.
int FFU_move_pole_c1(double factor, int depth_order, logical g2, logical g3,
                     const FFU_move_coefficients_s* coefficients, const double p0[3], const double p1[3],
                     const double p2[3], const double p3[3], double moved[3][3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), factor, depth_order, g2, g3, coefficients, p0, p1, p2, p3, moved);
    if (call.programmed()) return call.result<int>();
    if (!usable(coefficients, p0, p1, moved) || depth_order < 2 || !std::isfinite(factor) ||
        !(std::fabs(coefficients->first[1]) > kTiny))
        return FFU_ERR_BAD_INPUT;
    if (!(factor > kTiny)) return FFU_ERR_FOLDED;
    const FFU_move_coefficients_s& c = *coefficients;
    const Chain before = chain_from(p0, p1, p2, p3);
    Chain after = before;
    const double s = factor;
    // The targets come from the chain before the drag, while the solve reads the chain being
    // changed. Mixing the two would apply the scale twice or use an old pole.
    after.p[1] = solve_for(c.first, 1, after, scaled(d1(c, before), s));
    // P2 follows only if G2 is on, the order carries D2, the pole exists and its rank is not 0;
    // otherwise it is passed on unchanged.
    if (g2 && depth_order > 2 && before.has[2] && std::fabs(c.second[2]) > kTiny)
        after.p[2] = solve_for(c.second, 2, after, scaled(d2(c, before), s * s));
    if (g3 && depth_order > 3 && before.has[3] && std::fabs(c.third[3]) > kTiny)
        after.p[3] = solve_for(c.third, 3, after, scaled(d3(c, before), s * s * s));
    return apply(after, moved);
}

// P0 and P1 stay, so D1 stays and D2 gains b D1. P2 therefore moves by b D1 / second[2]: with D1
// (3,0,0), rank 6 and b = 2 it moves by 1 in x.
int FFU_move_pole_c2(double factor, int depth_order, logical g3, const FFU_move_coefficients_s* coefficients,
                     const double p0[3], const double p1[3], const double p2[3], const double p3[3],
                     double moved[3][3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), factor, depth_order, g3, coefficients, p0, p1, p2, p3, moved);
    if (call.programmed()) return call.result<int>();
    if (!usable(coefficients, p0, p1, moved) || p2 == nullptr || depth_order < 3 || !std::isfinite(factor) ||
        !(std::fabs(coefficients->second[2]) > kTiny))
        return FFU_ERR_BAD_INPUT;
    const FFU_move_coefficients_s& c = *coefficients;
    const Chain before = chain_from(p0, p1, p2, p3);
    Chain after = before;
    const double b = factor;
    after.p[2] = solve_for(c.second, 2, after, add(d2(c, before), d1(c, before), b));
    // Moving P2 also changes D3, so P3 is solved again to bring D3 to its old value plus 3 b D2,
    // with D2 as it was before the drag.
    if (g3 && depth_order > 3 && before.has[3] && std::fabs(c.third[3]) > kTiny)
        after.p[3] = solve_for(c.third, 3, after, add(d3(c, before), d2(c, before), 3 * b));
    return apply(after, moved);
}

int FFU_move_pole_c3(double factor, int depth_order, const FFU_move_coefficients_s* coefficients, const double p0[3],
                     const double p1[3], const double p2[3], const double p3[3], double moved[3][3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), factor, depth_order, coefficients, p0, p1, p2, p3, moved);
    if (call.programmed()) return call.result<int>();
    if (!usable(coefficients, p0, p1, moved) || p2 == nullptr || p3 == nullptr || depth_order < 4 ||
        !std::isfinite(factor) || !(std::fabs(coefficients->third[3]) > kTiny))
        return FFU_ERR_BAD_INPUT;
    const FFU_move_coefficients_s& c = *coefficients;
    const Chain before = chain_from(p0, p1, p2, p3);
    Chain after = before;
    // Only P3 changes, by c D1 / third[3], so D1 and D2 keep their values.
    after.p[3] = solve_for(c.third, 3, after, add(d3(c, before), d1(c, before), factor));
    return apply(after, moved);
}
