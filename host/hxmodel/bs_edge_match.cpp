/*
 * Moves the poles of a B-surface record along one of its four sides, and takes a surface apart
 * into pole-row curves and puts it back together. The computing entry points first open a HostCall
 * and, when a result was programmed, hand that back before looking at their arguments. Side edits
 * then check their input, get pointers to the side's boundary or inner poles from side_row, move
 * them as plain points with the weights kept, and reset the record's cache. The boundary row has
 * to be in place before the inner row is set, because inner poles are positioned relative to their
 * boundary poles. Curve edits work the same way on B-curve records, and the rows split off by
 * em4334 can be cut, joined and stacked again by em4325 or em4325v.
 */
#include "hxmodel/bs_edge_match.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "hxcore/sm.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/bsurf_subrange.h"
#include "hxeval/evcrv.h"
#include "standin/host_call.h"

namespace {

using hx::geom::curve_range;
using hx::geom::eval_curve;

// The poles of a side's boundary row (depth 0) or inner row (depth 1), in
// order along the side, with the knots and order along it.
struct SideRow {
    // Pointers into the surface's own pole array, not copies: writing through them moves the
    // surface, and they last only as long as the record does. Whoever writes has to reset the
    // record's cache afterwards.
    std::vector<double*> poles;
    const double* knots = nullptr;
    int order = 0;
    int cross_order = 0;
    double cross_gap = 0.0;  // the first (or last) knot span across, in the knots' parameter
    // The whole knot range across the side; em4330 divides by it to turn a derivative by the unit
    // parameter into one by the knots' own parameter.
    double cross_width = 1.0;
};

// Guards side_row, which dereferences the surface and trusts the side number without checking
// either.
bool side_ok(const BSURF_DATA* s, int side) { return s != nullptr && side >= 1 && side <= 4; }

// Sides 1 and 2 hold u fixed and run along v, sides 3 and 4 the reverse; even sides are the high
// ends. Depth counts inwards from the side, so side 4 of a surface with 5 poles in v gives v index
// 4 at depth 0 and 3 at depth 1. The surface needs more poles across than the depth asked for.
SideRow side_row(BSURF_DATA* s, int side, int depth) {
    SideRow row;
    const bool along_v = side <= 2;
    const bool high = side % 2 == 0;
    const int n_across = along_v ? s->n_poles_u : s->n_poles_v;
    const int n_along = along_v ? s->n_poles_v : s->n_poles_u;
    const int fixed = high ? n_across - 1 - depth : depth;
    for (int k = 0; k < n_along; ++k) row.poles.push_back(along_v ? BSURF_pole(s, fixed, k) : BSURF_pole(s, k, fixed));
    row.knots = along_v ? s->knots_v : s->knots_u;
    row.order = along_v ? s->order_v : s->order_u;
    const double* across = along_v ? s->knots_u : s->knots_v;
    row.cross_order = along_v ? s->order_u : s->order_v;
    // The valid range of a B-spline runs from knot order - 1 to knot n. With order 4, 5 poles and
    // knots 0 0 0 0 0.5 1 1 1 1 these are indices 3 and 5, so the width is 1 and the gap at either
    // end is 0.5.
    const int first = row.cross_order - 1, last = n_across;
    row.cross_width = across[last] - across[first];
    row.cross_gap = high ? across[last] - across[last - 1] : across[first + 1] - across[first];
    return row;
}

// Mean knot parameter of pole k, as a fraction of the knots' range.
double mean_fraction(const double* knots, int n, int order, int k) {
    // Averages the order - 1 knots that follow knot k, the parameter where pole k has its main
    // pull. With order 4 and knots 0 0 0 0 0.5 1 1 1 1, pole 1 gives (0 + 0 + 0.5) / 3, about
    // 0.167, while the first and last poles give exactly 0 and 1. The order must be at least 2 and
    // the range must not be empty, or the divisions fail.
    double sum = 0.0;
    for (int i = 1; i < order; ++i) sum += knots[k + i];
    const double lo = knots[order - 1], hi = knots[n];
    return (sum / (order - 1) - lo) / (hi - lo);
}

// Poles are stored as weighted coordinates followed by the weight, so a point is multiplied by the
// weight already in the pole. A point (1, 2, 3) set on a pole of weight 2 is stored as 2, 4, 6, 2.
void set_point(double* pole, const double p[3]) {
    for (int c = 0; c < 3; ++c) pole[c] = p[c] * pole[3];
}
// The inverse of set_point; the weight must not be zero.
void get_point(const double* pole, double p[3]) {
    for (int c = 0; c < 3; ++c) p[c] = pole[c] / pole[3];
}
double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const double* a) { return std::sqrt(dot(a, a)); }

// The curve's point at a fraction of its range.
void curve_at(const BCURVE_DATA* c, double fraction, double p[3]) {
    // The fraction is mapped onto the curve's own parameter range, so callers can pass 0 to 1
    // whatever the knots are.
    double t0 = 0, t1 = 1;
    curve_range(c, &t0, &t1);
    eval_curve(c, t0 + (t1 - t0) * fraction, 0, p);
}

// Each pole of a row set from the curve: taken when the structures agree,
// else placed on it at the pole's mean knot parameter.
void lay_row(const BCURVE_DATA* c, const SideRow& row) {
    const int n = static_cast<int>(row.poles.size());
    // Only the pole count and order are compared. The curve's weights are not carried over in
    // either case: its poles are read as points and stored under the row's weights.
    const bool same = c->n_poles == n && c->order == row.order;
    for (int k = 0; k < n; ++k) {
        double p[3];
        if (same)
            get_point(BCURVE_pole(c, k), p);
        else
            curve_at(c, mean_fraction(row.knots, n, row.order, k), p);
        set_point(row.poles[static_cast<std::size_t>(k)], p);
    }
}

// Drops each pole perpendicularly onto the plane. The normal may have any length except zero,
// since the offset is divided by its squared length: with normal (0, 0, 2), the origin as plane
// point and a pole at z = 3, the factor is 6 / 4 = 1.5 and the pole moves by 1.5 * 2 = 3, down to
// z = 0.
void project_onto_plane(const SideRow& row, const double point[3], const double normal[3]) {
    const double length = norm(normal);
    for (double* pole : row.poles) {
        double p[3];
        get_point(pole, p);
        const double d[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
        const double along = dot(d, normal) / (length * length);
        for (int c = 0; c < 3; ++c) p[c] -= along * normal[c];
        set_point(pole, p);
    }
}

// Turns each inner pole about its boundary pole so the surface leaves the
// side along `direction(k)`, keeping the distance between them.
template <typename Direction>
void turn_cross_tangents(BSURF_DATA* s, int side, Direction direction) {
    // Both rows point into the same record, so moving an inner pole changes the surface directly
    // while the boundary row is only read.
    const SideRow boundary = side_row(s, side, 0), inner = side_row(s, side, 1);
    for (std::size_t k = 0; k < boundary.poles.size(); ++k) {
        double b[3], i[3], d[3];
        get_point(boundary.poles[k], b);
        get_point(inner.poles[k], i);
        direction(b, d);
        const double length = norm(d);
        const double keep[3] = {i[0] - b[0], i[1] - b[1], i[2] - b[2]};
        // A zero direction, as when the boundary pole sits exactly on the aim point, has no line
        // to follow; the inner pole is left where it is.
        if (length == 0.0) continue;
        // The surface leaves the side away from its inner row.
        for (int c = 0; c < 3; ++c) i[c] = b[c] - norm(keep) * d[c] / length;
        // With the boundary pole at the origin, the inner pole 2 away and the direction (0, 0, 5),
        // the inner pole lands at (0, 0, -2).
        set_point(inner.poles[k], i);
    }
    BSURF_reset_cache(s);
}

// Folds the status of BCURVE_create into the pointer, so callers test only for null. The caller
// owns the curve.
BCURVE_DATA* make_curve(int n, int order, const double* knots, const double* poles, int closed) {
    BCURVE_DATA* c = nullptr;
    return BCURVE_create(n, order, knots, poles, closed, &c) == 0 ? c : nullptr;
}

// Shared by em4325 and em4325v, which differ only in rows_along_u. It undoes em4334: codes 3 and 4
// give rows for em4325, codes 1 and 2 columns for em4325v. Past the first argument check, *surface
// is null on failure.
int rebuild(int n_rows, BCURVE_DATA* const* rows, int order, const double* knots, bool rows_along_u,
            BSURF_DATA** surface) {
    if (surface == nullptr || rows == nullptr || n_rows < 2 || rows[0] == nullptr) return BS_MATCH_ERR_BAD_INPUT;
    *surface = nullptr;
    const BCURVE_DATA* first = rows[0];
    // The rows must agree in pole count and order to form a grid. Their knots are not compared;
    // those of the first row are used along the rows.
    for (int r = 0; r < n_rows; ++r)
        if (rows[r] == nullptr || rows[r]->n_poles != first->n_poles || rows[r]->order != first->order)
            return BS_MATCH_ERR_BAD_INPUT;
    const int n_u = rows_along_u ? first->n_poles : n_rows, n_v = rows_along_u ? n_rows : first->n_poles;
    std::vector<double> poles(static_cast<std::size_t>(4 * n_u * n_v));
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < n_u; ++i) {
            const double* p = rows_along_u ? BCURVE_pole(rows[j], i) : BCURVE_pole(rows[i], j);
            // Poles are laid out with u running fastest, four doubles each: for three rows of four
            // poles along u, pole 1 of row 2 starts at 4 * (2 * 4 + 1) = 36.
            std::copy(p, p + 4, poles.begin() + 4 * (j * n_u + i));
        }
    const int order_u = rows_along_u ? first->order : order, order_v = rows_along_u ? order : first->order;
    const double* knots_u = rows_along_u ? first->knots : knots;
    const double* knots_v = rows_along_u ? knots : first->knots;
    if (BSURF_create(n_u, n_v, order_u, order_v, knots_u, knots_v, poles.data(), false, false, surface) != 0)
        return BS_MATCH_ERR_BAD_INPUT;
    return 0;
}

}  // namespace

int evsrfu_71(tag_t face, SURF** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, surface);
    if (call.programmed()) return call.result<int>();
    return evsrfu(face, surface);
}

BSURF_DATA* ev43u0(const SURF* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface);
    if (call.programmed()) return nullptr;
    if (surface == nullptr || surface->bsurf == nullptr) return nullptr;
    BSURF_DATA* record = BSURF_copy(surface->bsurf);
    if (record == nullptr) return nullptr;
    // The box is the surface's parameter range as u low, u high, v low, v high. Each knot is
    // shifted and scaled by it: with u from 2 to 6, a knot at 3 becomes 0.25. The poles stay as
    // they are, so the shape does not change.
    double box[4];
    hx::geom::surface_box(surface->bsurf, box);
    for (int i = 0; i < record->n_poles_u + record->order_u; ++i)
        record->knots_u[i] = (record->knots_u[i] - box[0]) / (box[1] - box[0]);
    for (int j = 0; j < record->n_poles_v + record->order_v; ++j)
        record->knots_v[j] = (record->knots_v[j] - box[2]) / (box[3] - box[2]);
    BSURF_reset_cache(record);
    return record;
}

int evcrvx(void* evaluator, const double transform[12], void** copy) {
    hx::HostCall call(HX_CALL_SITE(__func__), evaluator, transform, copy);
    if (call.programmed()) return call.result<int>();
    const BCURVE_DATA* c = evaluator ? evcrv_ask_bcurve(evaluator) : nullptr;
    if (c == nullptr || transform == nullptr || copy == nullptr) return 1;
    // The evaluator's own curve is never altered; the transform is applied to this copy, which is
    // freed on each way out.
    std::unique_ptr<BCURVE_DATA, void (*)(BCURVE_DATA*)> moved(BCURVE_copy(c), BCURVE_free);
    if (moved == nullptr) return 1;
    for (int k = 0; k < moved->n_poles; ++k) {
        double p[3], q[3];
        get_point(BCURVE_pole(moved.get(), k), p);
        // Each transform row is three rotation values followed by one translation value, so the
        // translation sits at elements 3, 7 and 11. Moving the poles this way moves the whole
        // curve exactly, because the weights are unchanged.
        for (int r = 0; r < 3; ++r) q[r] = dot(transform + 4 * r, p) + transform[4 * r + 3];
        set_point(BCURVE_pole(moved.get(), k), q);
    }
    BCURVE_reset_cache(moved.get());
    *copy = hx::geom::open_evaluator(moved.get());
    return *copy != nullptr ? 0 : 1;
}

int j4331_c2bc(tag_t* curve, BCURVE_DATA** bcurve) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, bcurve);
    if (call.programmed()) return call.result<int>();
    const BCURVE_DATA* c = curve ? hx::geom::bound_curve(*curve) : nullptr;
    // The caller gets its own copy, so em0919 and j4331_a can later rewrite it in place without
    // touching the curve bound to the tag.
    if (c == nullptr || bcurve == nullptr) return BS_MATCH_ERR_BAD_INPUT;
    *bcurve = BCURVE_copy(c);
    return *bcurve != nullptr ? 0 : BS_MATCH_ERR_BAD_INPUT;
}

int em0919(BCURVE_DATA* curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr) return BS_MATCH_ERR_BAD_INPUT;
    const int n = curve->n_poles, m = curve->n_poles + curve->order;
    // Whole poles are swapped, weight included; with an odd count the middle one stays put.
    for (int k = 0; k < n / 2; ++k) std::swap_ranges(BCURVE_pole(curve, k), BCURVE_pole(curve, k) + 4, BCURVE_pole(curve, n - 1 - k));
    // The old knots are read from a copy, since the loop below would otherwise overwrite values it
    // has yet to read. Each knot is mirrored within the range and the order turned round, so 0 0
    // 0.3 1 1 becomes 0 0 0.7 1 1.
    std::vector<double> knots(curve->knots, curve->knots + m);
    for (int k = 0; k < m; ++k) curve->knots[k] = knots[0] + knots[m - 1] - knots[m - 1 - k];
    BCURVE_reset_cache(curve);
    return 0;
}

int j4331_a(BCURVE_DATA* curve, const BSURF_DATA* surface, int side, int sense) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, surface, side, sense);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || !side_ok(surface, side)) return BS_MATCH_ERR_BAD_INPUT;
    // The surface and side are only validated; the sense alone decides the reversal. It goes
    // through the public em0919, which opens a HostCall of its own.
    if (sense < 0) em0919(curve);
    const int m = curve->n_poles + curve->order;
    double t0 = 0, t1 = 1;
    curve_range(curve, &t0, &t1);
    for (int k = 0; k < m; ++k) curve->knots[k] = (curve->knots[k] - t0) / (t1 - t0);
    BCURVE_reset_cache(curve);
    return 0;
}

// Decides the direction by pairing end points, then finds the window by dropping both ends of the
// edited side onto the target curve. For a side from x = 0 to 10 and an evenly parametrized line
// from x = 12 to -2, the sense is -1 and the window about 0.143 to 0.857. The target surface and
// its side are only validated.
int j4331_b(const BSURF_DATA* surface, int side, const BSURF_DATA* target, int target_side,
            const BCURVE_DATA* target_curve, int* sense, double window[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, side, target, target_side, target_curve, sense, window);
    if (call.programmed()) return call.result<int>();
    if (!side_ok(surface, side) || !side_ok(target, target_side) || target_curve == nullptr || sense == nullptr ||
        window == nullptr)
        return BS_MATCH_ERR_BAD_INPUT;
    // side_row hands out writable poles for the editing functions; here they are only read, so the
    // caller's surface stays unchanged.
    BSURF_DATA* s = const_cast<BSURF_DATA*>(surface);
    const SideRow row = side_row(s, side, 0);
    double start[3], end[3], c0[3], c1[3];
    get_point(row.poles.front(), start);
    get_point(row.poles.back(), end);
    curve_at(target_curve, 0.0, c0);
    curve_at(target_curve, 1.0, c1);
    const auto gap = [](const double* a, const double* b) {
        const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        return norm(d);
    };
    *sense = gap(start, c0) + gap(end, c1) <= gap(start, c1) + gap(end, c0) ? 1 : -1;
    double t0 = 0, t1 = 1;
    curve_range(target_curve, &t0, &t1);
    double at[2];
    for (int k = 0; k < 2; ++k) {
        hx::geom::CurveFoot foot;
        hx::geom::closest_point_on_curve(target_curve, k == 0 ? start : end, nullptr, &foot);
        at[k] = std::clamp((foot.t - t0) / (t1 - t0), 0.0, 1.0);
    }
    // Sorted, so the window rises even for a sense of -1. It is measured along the curve as passed
    // in: once that curve is reversed, a window a to b lies at 1 - b to 1 - a. If both ends fall
    // on the same spot the window is empty, which em4332_j refuses.
    window[0] = std::min(at[0], at[1]);
    window[1] = std::max(at[0], at[1]);
    return 0;
}

int BSRF_match_bcv_and_bsf(const BCURVE_DATA* curve, BSURF_DATA* surface, int side, int mode, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, surface, side, mode, error);
    if (call.programmed()) return call.result<int>();
    // Everything is checked before any pole moves. The return value only says 0 or 1; the code
    // itself goes to *error, which may be null.
    const bool ok = curve != nullptr && side_ok(surface, side) && BCURVE_check(curve) == 0;
    if (error) *error = ok ? 0 : BS_MATCH_ERR_BAD_INPUT;
    if (!ok) return 1;
    lay_row(curve, side_row(surface, side, 0));
    BSURF_reset_cache(surface);
    return 0;
}

// Mode 0 reads the boundary row to position the inner one, so the boundary has to be laid first,
// by any nonzero mode or by BSRF_match_bcv_and_bsf.
int em4330(const BCURVE_DATA* curve, BSURF_DATA* surface, int side, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, surface, side, mode);
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || !side_ok(surface, side) || BCURVE_check(curve) != 0) return BS_MATCH_ERR_BAD_INPUT;
    if (mode != 0) {
        lay_row(curve, side_row(surface, side, 0));
    } else {
        // Sd = (p / gap) (inner - boundary) at the low side, the other way
        // at the high side, by the unit parameter across.
        const SideRow boundary = side_row(surface, side, 0), inner = side_row(surface, side, 1);
        const int n = static_cast<int>(boundary.poles.size());
        // The end derivative of a B-spline, solved for the inner pole and scaled to the unit
        // parameter. With order 4, gap 0.5 and width 1 the step is 0.5 / 3, about 0.167, so a
        // derivative of (6, 0, 0) puts the inner pole 1 unit along x from the boundary pole on a
        // low side and 1 unit the other way on a high side.
        const double step = (side % 2 == 1 ? 1.0 : -1.0) * boundary.cross_gap /
                            (boundary.cross_width * (boundary.cross_order - 1));
        for (int k = 0; k < n; ++k) {
            double b[3], d[3], i[3];
            get_point(boundary.poles[static_cast<std::size_t>(k)], b);
            // The curve is sampled at the mean parameters even when its pole count matches,
            // because its values are derivatives and not positions.
            curve_at(curve, mean_fraction(boundary.knots, n, boundary.order, k), d);
            for (int c = 0; c < 3; ++c) i[c] = b[c] + step * d[c];
            set_point(inner.poles[static_cast<std::size_t>(k)], i);
        }
    }
    BSURF_reset_cache(surface);
    return 0;
}

int em4332_b(BSURF_DATA* surface, int side, const double point[3], const double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, side, point, normal);
    if (call.programmed()) return call.result<int>();
    // A zero normal is refused here because project_onto_plane divides by its squared length.
    if (!side_ok(surface, side) || point == nullptr || normal == nullptr || norm(normal) == 0.0)
        return BS_MATCH_ERR_BAD_INPUT;
    project_onto_plane(side_row(surface, side, 0), point, normal);
    BSURF_reset_cache(surface);
    return 0;
}

int em4332_c(BSURF_DATA* surface, int side, const double point[3], const double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, side, point, normal);
    if (call.programmed()) return call.result<int>();
    if (!side_ok(surface, side) || point == nullptr || normal == nullptr || norm(normal) == 0.0)
        return BS_MATCH_ERR_BAD_INPUT;
    // With both rows in the plane, the lines from boundary to inner poles lie in it too, which
    // makes the surface tangent to it. Unlike em4332_d and em4332_e, this can shorten the distance
    // between the two rows.
    project_onto_plane(side_row(surface, side, 0), point, normal);
    project_onto_plane(side_row(surface, side, 1), point, normal);
    BSURF_reset_cache(surface);
    return 0;
}

int em4332_d(BSURF_DATA* surface, int side, const double aim[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, side, aim);
    if (call.programmed()) return call.result<int>();
    if (!side_ok(surface, side) || aim == nullptr) return BS_MATCH_ERR_BAD_INPUT;
    // The direction differs from pole to pole, running from each boundary pole to the aim point. A
    // boundary pole already at the aim point keeps its inner pole.
    turn_cross_tangents(surface, side, [aim](const double* b, double* d) {
        for (int c = 0; c < 3; ++c) d[c] = aim[c] - b[c];
    });
    return 0;
}

int em4332_e(BSURF_DATA* surface, int side, const double vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, side, vector);
    if (call.programmed()) return call.result<int>();
    if (!side_ok(surface, side) || vector == nullptr || norm(vector) == 0.0) return BS_MATCH_ERR_BAD_INPUT;
    // The same direction serves for the whole side, so the boundary pole passed in is ignored. A
    // zero vector was refused above, so no pole is skipped.
    turn_cross_tangents(surface, side, [vector](const double*, double* d) { std::copy(vector, vector + 3, d); });
    return 0;
}

int em4332_f(const BCURVE_DATA* row, BCURVE_DATA** boundary) {
    hx::HostCall call(HX_CALL_SITE(__func__), row, boundary);
    if (call.programmed()) return call.result<int>();
    if (row == nullptr || boundary == nullptr) return BS_MATCH_ERR_BAD_INPUT;
    *boundary = BCURVE_copy(row);
    return *boundary != nullptr ? 0 : BS_MATCH_ERR_BAD_INPUT;
}

// The surface is only passed to the recorder; no pole is moved here.
int em4332_g(BSURF_DATA* surface, int side) { return hx::recorded<int>(HX_CALL_SITE(__func__), surface, side); }

// The rows run across the side, so for sides 1 and 2 they are rows along u (em4334 codes 3 and 4).
// Rows and target rows are paired by position, so both sets must be listed in the same direction
// along the shared side.
int em4332_i(int n_rows, BCURVE_DATA** rows, int side, int n_target, BCURVE_DATA* const* target_rows,
             int target_side) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_rows, rows, side, n_target, target_rows, target_side);
    if (call.programmed()) return call.result<int>();
    if (rows == nullptr || target_rows == nullptr || n_rows < 2 || n_target < 2 || side < 1 || side > 4 ||
        target_side < 1 || target_side > 4)
        return BS_MATCH_ERR_BAD_INPUT;
    for (int r = 0; r < n_rows; ++r) {
        BCURVE_DATA* row = rows[r];
        // Spreads the rows over the target rows, rounding to the nearest; first meets first and
        // last meets last. With 5 rows and 3 target rows, rows 0 to 4 take target rows 0, 1, 1, 2,
        // 2. At least two rows are needed, or this would divide by zero.
        const BCURVE_DATA* target = target_rows[(r * (n_target - 1) + (n_rows - 1) / 2) / (n_rows - 1)];
        if (row == nullptr || target == nullptr || row->n_poles < 2 || target->n_poles < 2) return BS_MATCH_ERR_BAD_INPUT;
        const bool high = side % 2 == 0, target_high = target_side % 2 == 0;
        const int b = high ? row->n_poles - 1 : 0, i = high ? row->n_poles - 2 : 1;
        const int ti = target_high ? target->n_poles - 2 : 1;
        double pb[3], pi[3], pt[3];
        get_point(BCURVE_pole(row, b), pb);
        get_point(BCURVE_pole(row, i), pi);
        get_point(BCURVE_pole(target, ti), pt);
        // Points from the target's inner pole through the row's boundary pole. With the target's
        // inner pole at x = -2, the boundary pole at 0 and the row's inner pole 3 away, that inner
        // pole goes to x = 3, straight on from the target.
        const double away[3] = {pb[0] - pt[0], pb[1] - pt[1], pb[2] - pt[2]};
        const double keep[3] = {pi[0] - pb[0], pi[1] - pb[1], pi[2] - pb[2]};
        // When the target's inner pole coincides with the boundary pole there is no direction to
        // continue, so the row is left as it is.
        if (norm(away) == 0.0) continue;
        for (int c = 0; c < 3; ++c) pi[c] = pb[c] + norm(keep) * away[c] / norm(away);
        set_point(BCURVE_pole(row, i), pi);
        BCURVE_reset_cache(row);
    }
    return 0;
}

int em4332_j(BCURVE_DATA** row, const double window[2]) {
    hx::HostCall call(HX_CALL_SITE(__func__), row, window);
    if (call.programmed()) return call.result<int>();
    if (row == nullptr || *row == nullptr || window == nullptr) return BS_MATCH_ERR_BAD_INPUT;
    // Written as a negated condition so that a window holding NaN is refused too. The small
    // tolerance lets through ends that rounding pushed just outside 0 or 1; they are clamped when
    // the box is built below.
    if (!(window[0] >= -1e-12 && window[1] <= 1 + 1e-12 && window[1] > window[0])) return BS_MATCH_ERR_WINDOW;
    // A window covering the whole curve needs no cut: the row and its pointer stay the same.
    if (window[0] <= 1e-12 && window[1] >= 1 - 1e-12) return 0;
    // The row as a two-row surface, cut in u, its first row taken back.
    const BCURVE_DATA* c = *row;
    std::vector<double> poles(c->poles, c->poles + 4 * c->n_poles);
    poles.insert(poles.end(), c->poles, c->poles + 4 * c->n_poles);
    BSURF_DATA* strip = nullptr;
    // Both rows of the strip carry the same poles, so it is constant across and any row of the cut
    // would give the same curve. Order 2 is the lowest that spans two rows, and null knots give a
    // uniform range from 0 to 1.
    if (BSURF_create(c->n_poles, 2, c->order, 2, c->knots, nullptr, poles.data(), false, false, &strip) != 0)
        return BS_MATCH_ERR_BAD_INPUT;
    const double box[4] = {std::max(window[0], 0.0), std::min(window[1], 1.0), 0.0, 1.0};
    BSURF_DATA* cut = hx::geom::extract_unit_box(strip, box);
    ev4350(strip);
    // With u running fastest, the first n_poles_u poles of the cut are its first row, so its pole
    // array can be passed as it is. The curve has to be built before the cut is freed, and it is
    // marked as open.
    BCURVE_DATA* out = cut ? make_curve(cut->n_poles_u, cut->order_u, cut->knots_u, cut->poles, 0) : nullptr;
    ev4350(cut);
    if (out == nullptr) return BS_MATCH_ERR_BAD_INPUT;
    // The old row is freed only once its replacement exists, so a failed cut leaves the caller's
    // row intact. After success other pointers to the old curve are invalid.
    BCURVE_free(*row);
    *row = out;
    return 0;
}

int em4334(const BSURF_DATA* surface, int code, int* n_rows, BCURVE_DATA*** rows) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, code, n_rows, rows);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || code < 1 || code > 4 || n_rows == nullptr || rows == nullptr) return BS_MATCH_ERR_BAD_INPUT;
    // Codes 1 and 2 act alike, as do 3 and 4, which lets a side number be passed to get the curves
    // parallel to that side. A surface of 4 by 6 poles in u and v gives 4 curves of 6 poles for
    // code 1 and 6 curves of 4 poles for code 3.
    const bool columns = code <= 2;
    const int n = columns ? surface->n_poles_u : surface->n_poles_v;
    const int length = columns ? surface->n_poles_v : surface->n_poles_u;
    auto** out = static_cast<BCURVE_DATA**>(SM_alloc(sizeof(BCURVE_DATA*) * static_cast<std::size_t>(n)));
    if (out == nullptr) return BS_MATCH_ERR_BAD_INPUT;
    // One scratch buffer is refilled for each row; weighted coordinates and weights are copied
    // unchanged.
    std::vector<double> poles(static_cast<std::size_t>(4 * length));
    for (int r = 0; r < n; ++r) {
        for (int k = 0; k < length; ++k) {
            const double* p = columns ? BSURF_pole(surface, r, k) : BSURF_pole(surface, k, r);
            std::copy(p, p + 4, poles.begin() + 4 * k);
        }
        out[r] = make_curve(length, columns ? surface->order_v : surface->order_u,
                            columns ? surface->knots_v : surface->knots_u, poles.data(),
                            columns ? surface->closed_v : surface->closed_u);
        if (out[r] == nullptr) {
            // On failure the curves made so far are freed before the block that holds them, and
            // the caller's outputs are not written.
            for (int k = 0; k < r; ++k) BCURVE_free(out[k]);
            SM_free(out);
            return BS_MATCH_ERR_BAD_INPUT;
        }
    }
    *n_rows = n;
    *rows = out;
    return 0;
}

int em4325(int n_rows, BCURVE_DATA* const* rows, int order, const double* knots, BSURF_DATA** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_rows, rows, order, knots, surface);
    if (call.programmed()) return call.result<int>();
    return rebuild(n_rows, rows, order, knots, true, surface);
}

int em4325v(int n_rows, BCURVE_DATA* const* rows, int order, const double* knots, BSURF_DATA** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_rows, rows, order, knots, surface);
    if (call.programmed()) return call.result<int>();
    return rebuild(n_rows, rows, order, knots, false, surface);
}

BSURF_DATA* bs_match_edge(int continuity, int option, const BSURF_DATA* target, int target_side,
                          const BSURF_DATA* surface, int side, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), continuity, option, target, target_side, surface, side, error);
    if (call.programmed()) {
        // A programmed result is an error code here, since the function itself answers with a
        // surface: the code goes to *error and no surface is returned.
        if (error) *error = call.result<int>();
        return nullptr;
    }
    BSURF_DATA* out = side_ok(surface, side) && side_ok(target, target_side) ? BSURF_copy(surface) : nullptr;
    if (error) *error = out != nullptr ? 0 : BS_MATCH_ERR_BAD_INPUT;
    return out;
}

// These three only record their arguments and answer through the recorder; the face and the
// surface are not changed here.
int es4345(tag_t* face, const BSURF_DATA* surface) { return hx::recorded<int>(HX_CALL_SITE(__func__), face, surface); }
int j7143c(tag_t* face) { return hx::recorded<int>(HX_CALL_SITE(__func__), face); }
int em7190(tag_t* face, int side) { return hx::recorded<int>(HX_CALL_SITE(__func__), face, side); }

// Measures in one direction: points are taken on the changed curve and each is compared with its
// closest point on the original.
int em0151max(void* original, void* changed, int n_points, double* average, double* maximum, double at_changed[3],
              double at_original[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), original, changed, n_points, average, maximum, at_changed, at_original);
    if (call.programmed()) return call.result<int>();
    const BCURVE_DATA* a = original ? evcrv_ask_bcurve(original) : nullptr;
    const BCURVE_DATA* b = changed ? evcrv_ask_bcurve(changed) : nullptr;
    if (a == nullptr || b == nullptr || n_points < 2 || average == nullptr || maximum == nullptr ||
        at_changed == nullptr || at_original == nullptr)
        return 1;
    double sum = 0.0;
    *maximum = -1.0;
    for (int k = 0; k < n_points; ++k) {
        double p[3];
        // Points are evenly spaced in parameter, not in length, and include both ends: 5 points
        // give fractions 0, 0.25, 0.5, 0.75 and 1. Fewer than 2 would divide by zero.
        curve_at(b, static_cast<double>(k) / (n_points - 1), p);
        hx::geom::CurveFoot foot;
        hx::geom::closest_point_on_curve(a, p, nullptr, &foot);
        sum += foot.distance;
        if (foot.distance > *maximum) {
            *maximum = foot.distance;
            std::copy(p, p + 3, at_changed);
            std::copy(foot.point, foot.point + 3, at_original);
        }
    }
    *average = sum / n_points;
    return 0;
}

// The names stand in the same order as the arguments given to the HostCall in em0151max; a change
// to one needs the same change to the other.
const hx::ParameterNames em0151max_names{
    "em0151max", {"original", "changed", "n_points", "average", "maximum", "at_changed", "at_original"}};
