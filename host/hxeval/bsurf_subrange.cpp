// Exact sub-surface extraction: the window's edge parameters are inserted as
// knots until they split the surface (multiplicity = degree), then the poles
// and knots between them are kept. Poles are homogeneous, so weights follow.
#include "hxeval/bsurf_subrange.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxeval/bspline_eval.h"

namespace hx::geom {
namespace {

using Pole = std::array<double, 4>;
using Line = std::vector<Pole>;

// Inserts t once into the knots shared by all lines (Boehm's algorithm).
void insert_knot(std::vector<double>& knots, std::vector<Line>& lines, int order, double t) {
    // k is the knot span holding t, capped at the last pole's index by the shortened search, so t
    // at the end of the range still works. t must not lie below knots[p], or the loops would read
    // before the first pole. With order 2, knots {0, 0, 1, 1} and t = 0.25, k is 1 and the new
    // middle pole is 0.25 * P1 + 0.75 * P0.
    const int p = order - 1;
    const int k = static_cast<int>(std::upper_bound(knots.begin(), knots.end() - order, t) - knots.begin()) - 1;
    for (Line& line : lines) {
        Line next(line.size() + 1);
        for (int i = 0; i <= k - p; ++i) next[i] = line[i];
        for (int i = k - p + 1; i <= k; ++i) {
            const double span = knots[i + p] - knots[i];
            // A zero span, from repeated knots, takes the previous pole instead of dividing by
            // zero.
            const double alpha = span > 0.0 ? (t - knots[i]) / span : 0.0;
            for (int m = 0; m < 4; ++m) next[i][m] = alpha * line[i][m] + (1.0 - alpha) * line[i - 1][m];
        }
        for (int i = k + 1; i < static_cast<int>(next.size()); ++i) next[i] = line[i - 1];
        line = std::move(next);
    }
    // Done after the loop: the lines share these knots and must all blend with the old ones.
    knots.insert(knots.begin() + k + 1, t);
}

int multiplicity(const std::vector<double>& knots, double t) {
    return static_cast<int>(std::count(knots.begin(), knots.end(), t));
}

// Keeps the part of the lines over [a, b].
void cut(std::vector<double>& knots, std::vector<Line>& lines, int order, double a, double b) {
    const int p = order - 1;
    // Copies already present count, so a window edge on an existing knot needs fewer insertions or
    // none.
    for (double t : {a, b})
        for (int m = multiplicity(knots, t); m < p; ++m) insert_knot(knots, lines, order, t);
    const int last_a = static_cast<int>(std::upper_bound(knots.begin(), knots.end(), a) - knots.begin()) - 1;
    const int first_b = static_cast<int>(std::lower_bound(knots.begin(), knots.end(), b) - knots.begin());
    // With order 2, knots {0, 0, 1, 1} and the window [0.25, 0.75], the insertions give {0, 0,
    // 0.25, 0.75, 1, 1}; last_a is 2 and first_b is 3, so poles 1 and 2 stay.
    const int first_pole = last_a - p, last_pole = first_b - 1;
    // Each end gets order copies, one more than the insertions ensure, which keeps the knot count
    // at poles plus order.
    std::vector<double> kept(order, a);
    for (double t : knots)
        if (t > a && t < b) kept.push_back(t);
    kept.insert(kept.end(), order, b);
    for (Line& line : lines) line = Line(line.begin() + first_pole, line.begin() + last_pole + 1);
    knots = std::move(kept);
}

}  // namespace

BSURF_DATA* extract_unit_box(const BSURF_DATA* s, const double* unit) {
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(unit[k]) || unit[k] < 0.0 || unit[k] > 1.0) return nullptr;
    if (!(unit[0] < unit[1]) || !(unit[2] < unit[3])) return nullptr;
    double box[4];
    surface_box(s, box);
    const double a_u = box[0] + unit[0] * (box[1] - box[0]), b_u = box[0] + unit[1] * (box[1] - box[0]);
    const double a_v = box[2] + unit[2] * (box[3] - box[2]), b_v = box[2] + unit[3] * (box[3] - box[2]);
    const bool whole_u = unit[0] == 0.0 && unit[1] == 1.0, whole_v = unit[2] == 0.0 && unit[3] == 1.0;
    if (whole_u && whole_v) return BSURF_copy(s);

    // Rows (constant v) hold the u-direction lines.
    std::vector<Line> rows(s->n_poles_v, Line(s->n_poles_u));
    for (int j = 0; j < s->n_poles_v; ++j)
        for (int i = 0; i < s->n_poles_u; ++i) std::copy_n(BSURF_pole(s, i, j), 4, rows[j][i].begin());
    std::vector<double> ku(s->knots_u, s->knots_u + s->n_poles_u + s->order_u);
    std::vector<double> kv(s->knots_v, s->knots_v + s->n_poles_v + s->order_v);
    if (!whole_u) cut(ku, rows, s->order_u, a_u, b_u);
    const int nu = static_cast<int>(rows.front().size());

    // cut works along lines, so the v pass needs the grid transposed; nu is the count after the u
    // cut.
    std::vector<Line> columns(nu, Line(s->n_poles_v));
    for (int j = 0; j < s->n_poles_v; ++j)
        for (int i = 0; i < nu; ++i) columns[i][j] = rows[j][i];
    if (!whole_v) cut(kv, columns, s->order_v, a_v, b_v);
    const int nv = static_cast<int>(columns.front().size());

    // u runs fastest: with nu = 3, pole (1, 2) starts at 4 * (2 * 3 + 1) = 28.
    std::vector<double> poles(static_cast<std::size_t>(4 * nu * nv));
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) std::copy_n(columns[i][j].begin(), 4, poles.begin() + 4 * (j * nu + i));
    BSURF_DATA* part = nullptr;
    BSURF_create(nu, nv, s->order_u, s->order_v, ku.data(), kv.data(), poles.data(), whole_u && s->closed_u,
                 whole_v && s->closed_v, &part);
    return part;
}

}  // namespace hx::geom
