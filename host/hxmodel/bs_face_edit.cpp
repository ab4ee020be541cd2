// Face definitions in the control-point table, pole edits of faces and live
// pole rows, and surfaces through or from rows of points.
#include "hxmodel/bs_face_edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "hxcore/sm.h"
#include "hxeval/bspline_eval.h"
#include "hxeval/ev_routines.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace hx::geom {
namespace {

// Keeps one B-surface copy per face tag, loads such a surface into the control-point table for a
// command to read, and moves its poles or defining points with an undo entry. The face edit and
// the live drag routines both move poles through move_poles; an edit of defining points then needs
// interpolate_grid to turn the moved points back into poles. A loaded definition is a separate
// copy, so edits of the face do not reach it, and it stays until j4313 gets the id of its rows.
// The two maps of the registry are the state these routines share.
struct FaceRegistry {
    // The map owns these copies. Unbinding or rebinding a face frees its surface, so a pointer
    // from face_surface must not be kept across either.
    std::map<tag_t, BSURF_DATA*> surfaces;
    // What j4311 loaded, by the id of its rows: the row pointers, the data
    // block and the surface copy.
    struct Loaded {
        // Points into data, one entry per row, but is a block of its own and is freed separately.
        double** rows;
        double* data;
        BSURF_DATA* copy;
        // The ids are kept here as well as in the caller's array, so a release needs only the id
        // of the rows to find the others.
        int copy_id;
        double* column_values;  // unit parameter of each column's poles
        double* row_values;     // and of each row's
        int column_values_id;
        int row_values_id;
    };
    std::map<int, Loaded> loaded;
    // Number of definitions already loaded when the balance was last reset; only loads above it
    // are reported.
    std::size_t baseline_loaded = 0;
};

FaceRegistry& registry() {
    // Built on the first call, so it exists whenever a registrar or another static initialiser
    // reaches it.
    static FaceRegistry r;
    return r;
}

void release_all() {
    // The maps hold raw pointers, so each block must be freed before the registry is overwritten
    // with an empty one.
    for (auto& [face, surface] : registry().surfaces) ev4350(surface);
    for (auto& [id, loaded] : registry().loaded) {
        SM_free(loaded.rows);
        SM_free(loaded.data);
        SM_free(loaded.column_values);
        SM_free(loaded.row_values);
        ev4350(loaded.copy);
    }
    registry() = FaceRegistry{};
}

const hx::StateRegistrar reset_faces{"face_surfaces", release_all};

// A loaded definition belongs to the command that loaded it: j4313 before it ends.
const hx::BalanceRegistrar loaded_balance{{
    "face_definitions",
    [] {
        std::vector<std::string> problems;
        // Compared before subtracting because the sizes are unsigned: with 1 loaded and a baseline
        // of 2 the difference would wrap to a huge number.
        if (registry().loaded.size() > registry().baseline_loaded)
            problems.push_back(std::to_string(registry().loaded.size() - registry().baseline_loaded) +
                               " face definition(s) loaded with j4311 and not released with j4313");
        return problems;
    },
    [] { registry().baseline_loaded = registry().loaded.size(); },
}};

// Mean of the order - 1 knots that follow knot i, the parameter tied to pole i. For order 3 and
// knots 0,0,0,1,2,2,2, pole 1 gets (0 + 1) / 2 = 0.5. The order must be at least 2, since the sum
// is divided by order - 1.
double greville(const double* knots, int order, int i) {
    double sum = 0.0;
    for (int k = 1; k < order; ++k) sum += knots[i + k];
    return sum / (order - 1);
}

// Solves A X = B in place (A n×n row-major, B n×m) by Gaussian elimination
// with partial pivoting; false for a singular matrix.
bool solve(std::vector<double>& a, std::vector<double>& b, int n, int m) {
    for (int col = 0; col < n; ++col) {
        // The largest entry in the column becomes the divisor, which keeps the factors below at
        // most 1 in size and limits rounding error.
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
        // The limit is absolute, not scaled to the matrix; it suits basis function values, which
        // lie between 0 and 1. On failure a and b are left partly reduced, so the caller must drop
        // both.
        if (std::fabs(a[pivot * n + col]) < 1e-14) return false;
        if (pivot != col) {
            for (int k = 0; k < n; ++k) std::swap(a[col * n + k], a[pivot * n + k]);
            // The right-hand sides change places with their matrix rows, or the solution would
            // belong to other equations.
            for (int k = 0; k < m; ++k) std::swap(b[col * m + k], b[pivot * m + k]);
        }
        for (int r = col + 1; r < n; ++r) {
            const double f = a[r * n + col] / a[col * n + col];
            // Saves work on collocation matrices, where each row has at most `order` nonzero
            // entries and many factors are zero.
            if (f == 0.0) continue;
            for (int k = col; k < n; ++k) a[r * n + k] -= f * a[col * n + k];
            for (int k = 0; k < m; ++k) b[r * m + k] -= f * b[col * m + k];
        }
    }
    // Runs from the last row up, because each row subtracts the unknowns already solved in the
    // rows below it. The solution replaces b.
    for (int r = n - 1; r >= 0; --r)
        for (int k = 0; k < m; ++k) {
            double sum = b[r * m + k];
            for (int c = r + 1; c < n; ++c) sum -= a[r * n + c] * b[c * m + k];
            b[r * m + k] = sum / a[r * n + r];
        }
    return true;
}

// The collocation matrix: basis functions at the poles' mean parameters.
std::vector<double> collocation(int n, int order, const double* knots) {
    std::vector<double> a(static_cast<std::size_t>(n * n), 0.0);
    // Sized for the highest derivative and order the evaluator supports, although only the
    // function values are asked for here.
    double basis[(kMaxDerivative + 1) * kMaxOrder];
    for (int r = 0; r < n; ++r) {
        const double t = greville(knots, order, r);
        const int span = find_span(n, order, knots, t);
        basis_derivatives(span, t, order, knots, 0, basis);
        // Only `order` functions are nonzero at t, and the span is the index of the last one. With
        // order 4 and span 5 the four values go to columns 2 to 5; the rest of the row stays 0.
        for (int j = 0; j < order; ++j) a[r * n + span - order + 1 + j] = basis[j];
    }
    return a;
}

// The indices a selection covers in one direction, from corner a to corner
// b: `count` indices from `start` on, wrapping at n. Open: the plain range.
// Closed: the way round that holds the interior index (the shorter way when
// there is no interior index inside the range). A run, not a list: a drag
// moves poles at every motion event.
struct IndexRun {
    int start = 0, count = 0, n = 1;
    // With start 8 and n 10, k = 0, 1, 2, 3 gives 8, 9, 0, 1.
    int at(int k) const { return (start + k) % n; }
    // The run as at most two plain ranges: up to the wrap, then from 0.
    int first_count() const { return std::min(count, n - start); }
};

// The corners may come in either order. Both are included in the run, and equal corners give a
// single index whichever branch is taken.
IndexRun index_range(int a, int b, int interior, int n, bool closed) {
    const int lo = std::min(a, b), hi = std::max(a, b);
    const bool inside = interior >= lo && interior <= hi;
    // An interior index outside 0 to n - 1 says nothing about the side, so the plain range from
    // the lower to the higher corner is taken, whatever its length.
    if (!closed || inside || interior < 0 || interior >= n) return {lo, hi - lo + 1, n};
    // The interior index lies outside the corners, so the run starts at the higher one and crosses
    // the seam. For n = 10, corners 2 and 8 and interior 0, the count is (2 - 8 + 10) % 10 + 1 =
    // 5: indices 8, 9, 0, 1, 2.
    return {hi, (lo - hi + n) % n + 1, n};
}

bool finite4(const double* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
}

// Every check comes before the first write, so any error code means the poles are unchanged. What
// value means depends on the mode: a single selection takes it as the new homogeneous pole, the
// others as a Cartesian step whose fourth number is not used.
int move_poles(int selection_mode, int n_u, int n_v, bool closed_u, bool closed_v, const int* first,
               const int* second, const double* value, double* poles) {
    // Both index arrays are required in every mode, even where only one of them is read.
    if (first == nullptr || second == nullptr || value == nullptr || poles == nullptr) return GEOM_ERR_NULL_ARGUMENT;
    if (n_u < 1 || n_v < 1) return GEOM_ERR_NO_POLES;
    // One NaN or infinity in the step would spread to every selected pole. The fourth number must
    // be finite too, even for a step.
    if (!finite4(value)) return GEOM_ERR_BAD_PARAMETER;
    auto in_u = [&](int i) { return i >= 0 && i < n_u; };
    auto in_v = [&](int j) { return j >= 0 && j < n_v; };
    IndexRun us, vs;
    switch (selection_mode) {
        case BS_EDIT_SINGLE:
            if (!in_u(first[0]) || !in_v(second[0])) return GEOM_ERR_BAD_INDEX;
            // A later division by the weight, as j4319 does for defining points, relies on this.
            if (!(value[3] > 0.0)) return GEOM_ERR_BAD_WEIGHT;
            // The u index runs fastest: with n_u = 5, pole (2, 1) starts at double 4 * (1 * 5 + 2)
            // = 28.
            std::copy_n(value, 4, poles + 4 * (second[0] * n_u + first[0]));
            return GEOM_OK;
        case BS_EDIT_ROW:
            if (!in_v(second[0])) return GEOM_ERR_BAD_INDEX;
            // A row is every u index at one v index; a column below is the reverse. Neither can
            // wrap, so the closed flags play no part.
            us = {0, n_u, n_u};
            vs = {second[0], 1, n_v};
            break;
        case BS_EDIT_COLUMN:
            if (!in_u(first[0])) return GEOM_ERR_BAD_INDEX;
            us = {first[0], 1, n_u};
            vs = {0, n_v, n_v};
            break;
        case BS_EDIT_ARRAY:
            // Only the corners are checked. The interior index may be out of range, which
            // index_range reads as no interior point.
            if (!in_u(first[0]) || !in_u(first[1]) || !in_v(second[0]) || !in_v(second[1])) return GEOM_ERR_BAD_INDEX;
            us = index_range(first[0], first[1], first[2], n_u, closed_u);
            vs = index_range(second[0], second[1], second[2], n_v, closed_v);
            break;
        default:
            return GEOM_ERR_BAD_PARAMETER;
    }
    // A step moves each pole's Cartesian position and keeps its weight. A
    // row's run is walked as its plain ranges, with no index arithmetic per
    // pole: the every-pole drag moves a whole 224 x 224 grid per event.
    const int u_ranges[2][2] = {{us.start, us.first_count()}, {0, us.count - us.first_count()}};
    // The second u range is empty unless the run wraps. Start 8 and count 4 of 10 gives the ranges
    // {8, 2} and {0, 2}.
    for (int jk = 0; jk < vs.count; ++jk) {
        double* row = poles + 4 * static_cast<std::size_t>(vs.at(jk)) * n_u;
        for (const auto& range : u_ranges)
            for (double *p = row + 4 * range[0], *end = p + 4 * range[1]; p != end; p += 4) {
                // Poles store x times w, so the step is multiplied by w too. A pole with x·w = 2
                // and w = 2 sits at x = 1; a step of 3 makes x·w = 8, which is x = 4.
                p[0] += p[3] * value[0];
                p[1] += p[3] * value[1];
                p[2] += p[3] * value[2];
            }
    }
    return GEOM_OK;
}

}  // namespace

bool bind_face_surface(tag_t face, const BSURF_DATA* surface) {
    if (face == NULL_TAG || BSURF_check(surface) != GEOM_OK) return false;
    // Copied before the old surface is unbound: a failed copy leaves the old binding in place, and
    // the argument may itself be the face's current surface.
    BSURF_DATA* copy = copy_host_owned(surface);
    if (copy == nullptr) return false;
    unbind_face_surface(face);
    registry().surfaces[face] = copy;
    return true;
}

// Gives the registry's own surface, not a copy. Writing through it changes the face, and the
// caller must not free it.
BSURF_DATA* face_surface(tag_t face) {
    auto it = registry().surfaces.find(face);
    return it == registry().surfaces.end() ? nullptr : it->second;
}

void unbind_face_surface(tag_t face) {
    auto it = registry().surfaces.find(face);
    if (it == registry().surfaces.end()) return;
    ev4350(it->second);
    registry().surfaces.erase(it);
}

// The caller supplies room for 4 * n_poles_u * n_poles_v doubles, in the same layout as the poles,
// so move_poles can work on either.
void defining_points(const BSURF_DATA* s, double* points) {
    for (int j = 0; j < s->n_poles_v; ++j)
        for (int i = 0; i < s->n_poles_u; ++i) {
            double* q = points + 4 * (j * s->n_poles_u + i);
            eval_surface(s, greville(s->knots_u, s->order_u, i), greville(s->knots_v, s->order_v, j), 0, q);
            // The points are Cartesian positions; the weights of a rational surface are already
            // divided out by the evaluation.
            q[3] = 1.0;
        }
}

// Solves one direction at a time instead of one system for all poles. A 10 by 8 grid needs eight
// 10 × 10 systems and then ten 8 × 8 systems, not one 80 × 80 system.
int interpolate_grid(int n_u, int n_v, int order_u, int order_v, const double* knots_u, const double* knots_v,
                     const double* points, BSURF_DATA** surface) {
    if (surface == nullptr || points == nullptr || knots_u == nullptr || knots_v == nullptr)
        return GEOM_ERR_NULL_ARGUMENT;
    *surface = nullptr;
    // The knots must pass before collocation reads them, and the counts before they size the
    // arrays.
    if (int status = check_knots(n_u, order_u, knots_u); status != GEOM_OK) return status;
    if (int status = check_knots(n_v, order_v, knots_v); status != GEOM_OK) return status;
    // Rows first: A_u X_j = Q_j for each row j, then each column across the rows.
    std::vector<double> x(static_cast<std::size_t>(3 * n_u * n_v));
    for (int j = 0; j < n_v; ++j) {
        // Built again for each row because solve overwrites the matrix.
        std::vector<double> a = collocation(n_u, order_u, knots_u);
        std::vector<double> b(points + 3 * j * n_u, points + 3 * (j + 1) * n_u);
        // Leaves *surface null, as it was set above.
        if (!solve(a, b, n_u, 3)) return GEOM_ERR_KNOTS_DEGENERATE;
        std::copy(b.begin(), b.end(), x.begin() + 3 * j * n_u);
    }
    std::vector<double> poles(static_cast<std::size_t>(4 * n_u * n_v));
    for (int i = 0; i < n_u; ++i) {
        std::vector<double> a = collocation(n_v, order_v, knots_v);
        std::vector<double> b(static_cast<std::size_t>(3 * n_v));
        // Collects column i of the intermediate result, whose entries lie n_u points apart, as the
        // right-hand side of the v system.
        for (int j = 0; j < n_v; ++j) std::copy_n(x.begin() + 3 * (j * n_u + i), 3, b.begin() + 3 * j);
        if (!solve(a, b, n_v, 3)) return GEOM_ERR_KNOTS_DEGENERATE;
        for (int j = 0; j < n_v; ++j) {
            std::copy_n(b.begin() + 3 * j, 3, poles.begin() + 4 * (j * n_u + i));
            poles[4 * (j * n_u + i) + 3] = 1.0;
        }
    }
    // The result is open in both directions, even when the grid came from a closed surface.
    return BSURF_create(n_u, n_v, order_u, order_v, knots_u, knots_v, poles.data(), false, false, surface);
}

}  // namespace hx::geom

using namespace hx::geom;

namespace {
int load_definition(const BSURF_DATA* s, int kind, int definition[6], int further[2], int fcp_ids[5],
                    int* error_code);
}  // namespace

int j4311(tag_t face, int kind, int definition[6], int further[2], int fcp_ids[5], int* error_code) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, kind, definition, further, fcp_ids, error_code);
    // A programmed answer returns before the load, so no ids are taken and there is nothing to
    // release.
    if (call.programmed()) return call.result<int>();
    return load_definition(face_surface(face), kind, definition, further, fcp_ids, error_code);
}

int j4311_bs(const BSURF_DATA* surface, const int* kind, int definition[6], int further[2], int fcp_ids[5],
             int* error_code) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, kind, definition, further, fcp_ids, error_code);
    if (call.programmed()) return call.result<int>();
    // A null kind becomes 0, which is neither definition kind, so the load fails with
    // GEOM_ERR_BAD_PARAMETER.
    return load_definition(surface, kind ? *kind : 0, definition, further, fcp_ids, error_code);
}

namespace {
// Loads everything or nothing. The caller's arrays and the registry are written only after all
// blocks and all four ids are in hand, and each earlier exit gives back what was taken.
int load_definition(const BSURF_DATA* s, int kind, int definition[6], int further[2], int fcp_ids[5],
                    int* error_code) {
    // The caller may pass no error_code; the return value 1 is then the only sign of failure.
    auto fail = [&](int code) {
        if (error_code) *error_code = code;
        return 1;
    };
    if (definition == nullptr || further == nullptr || fcp_ids == nullptr) return fail(GEOM_ERR_NULL_ARGUMENT);
    if (kind != BS_EDIT_POINTS && kind != BS_EDIT_POLES) return fail(GEOM_ERR_BAD_PARAMETER);
    if (s == nullptr) return fail(BS_EDIT_ERR_NO_SURFACE);

    const int n_u = s->n_poles_u, n_v = s->n_poles_v;
    auto* rows = static_cast<double**>(SM_calloc(static_cast<std::size_t>(n_v), sizeof(double*)));
    auto* data = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(4 * n_u * n_v)));
    BSURF_DATA* copy = BSURF_copy(s);
    FCP_table_t* table = EV_ask_fcp_table();
    int rows_id = 0, copy_id = 0;
    // A host error taking an id gives back what was had so far.
    try {
        // Id 0 stands for no id. A failed allocation or a failed first id leaves both at 0, so one
        // test below covers every case.
        rows_id = rows && data && copy ? FCP_allocate_id(table, rows) : 0;
        copy_id = rows_id ? FCP_allocate_id(table, copy) : 0;
    } catch (...) {
        if (rows_id) FCP_free_id(rows_id);
        SM_free(rows);
        SM_free(data);
        ev4350(copy);
        throw;
    }
    if (rows_id == 0 || copy_id == 0) {
        if (rows_id) FCP_free_id(rows_id);
        SM_free(rows);
        SM_free(data);
        ev4350(copy);
        // If all three blocks exist, the failure came from the table and not from memory.
        return fail(rows && data && copy ? BS_EDIT_ERR_TABLE_FULL : GEOM_ERR_NO_MEMORY);
    }
    if (kind == BS_EDIT_POLES) std::memcpy(data, s->poles, sizeof(double) * static_cast<std::size_t>(4 * n_u * n_v));
    else defining_points(s, data);
    // The id was taken for the pointer array, so its entries can be set afterwards. With n_u = 5,
    // row 2 starts at double 40.
    for (int j = 0; j < n_v; ++j) rows[j] = data + 4 * j * n_u;
    // Defining points lie on the surface at their poles' mean knot parameters.
    auto* column_values = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(n_u)));
    auto* row_values = static_cast<double*>(SM_alloc(sizeof(double) * static_cast<std::size_t>(n_v)));
    int column_values_id = 0, row_values_id = 0;
    // Does not free row_values_id, because that id is taken last: whenever this runs it is still
    // 0.
    const auto give_back = [&] {
        if (column_values_id) FCP_free_id(column_values_id);
        FCP_free_id(rows_id);
        FCP_free_id(copy_id);
        SM_free(rows);
        SM_free(data);
        SM_free(column_values);
        SM_free(row_values);
        ev4350(copy);
    };
    try {
        column_values_id = column_values ? FCP_allocate_id(table, column_values) : 0;
        // Depends on column_values_id, so a nonzero row_values_id proves that both ids were given.
        row_values_id = row_values && column_values_id ? FCP_allocate_id(table, row_values) : 0;
    } catch (...) {
        give_back();
        throw;
    }
    if (row_values_id == 0) {
        give_back();
        return fail(column_values && row_values ? BS_EDIT_ERR_TABLE_FULL : GEOM_ERR_NO_MEMORY);
    }
    // Maps a pole's mean parameter from the evaluated knot range to 0 to 1. For order 3, four
    // poles and knots 0,0,0,1,2,2,2 the range is 0 to 2, so pole 1 at 0.5 becomes 0.25. An empty
    // range gives 0 instead of a division by zero.
    auto unit = [](const double* knots, int order, int n, int i) {
        const double lo = knots[order - 1], hi = knots[n];
        return hi > lo ? (greville(knots, order, i) - lo) / (hi - lo) : 0.0;
    };
    for (int i = 0; i < n_u; ++i) column_values[i] = unit(s->knots_u, s->order_u, n_u, i);
    for (int j = 0; j < n_v; ++j) row_values[j] = unit(s->knots_v, s->order_v, n_v, j);

    const int values[6] = {n_u, n_v, s->order_u, s->order_v, s->closed_u, s->closed_v};
    std::copy_n(values, 6, definition);
    further[0] = s->n_patches_u;
    further[1] = s->n_patches_v;
    fcp_ids[0] = rows_id;
    fcp_ids[1] = copy_id;
    fcp_ids[2] = column_values_id;
    fcp_ids[3] = row_values_id;
    fcp_ids[4] = 0;
    // From here the registry owns the blocks, and j4313 finds them by rows_id.
    registry().loaded[rows_id] = {rows, data, copy, copy_id, column_values, row_values, column_values_id, row_values_id};
    if (error_code) *error_code = 0;
    return 0;
}
}  // namespace

// Freeing a loaded face definition only gives back what j4311 handed out.
const hx::GivesBack j4313_gives_back{"j4313"};

void j4313(int fcp_ids[5]) {
    hx::HostCall call(HX_CALL_SITE(__func__), fcp_ids);
    if (fcp_ids == nullptr) return;
    // Only the first id is looked up; the other ids come from the record, whatever the caller's
    // array holds.
    auto it = registry().loaded.find(fcp_ids[0]);
    if (it == registry().loaded.end()) return;
    FCP_free_id(it->first);
    FCP_free_id(it->second.copy_id);
    FCP_free_id(it->second.column_values_id);
    FCP_free_id(it->second.row_values_id);
    SM_free(it->second.rows);
    SM_free(it->second.data);
    SM_free(it->second.column_values);
    SM_free(it->second.row_values);
    ev4350(it->second.copy);
    registry().loaded.erase(it);
    // Id 0 is never a key of the map, so a second call with the same array does nothing.
    for (int k = 0; k < 5; ++k) fcp_ids[k] = 0;
}

// Works on copies and writes to the live surface only once everything has succeeded. The two
// hidden arguments are passed to the call record and not used otherwise.
int j4319(tag_t face, void* hidden_entity, int* hidden_flag, int kind, int selection_mode, const double target[4],
          const int first_index[3], const int second_index[3], int* error_code) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, hidden_entity, hidden_flag, kind, selection_mode, target, first_index,
                      second_index, error_code);
    if (call.programmed()) return call.result<int>();
    BSURF_DATA* s = face_surface(face);
    // Returns 1 here and after a refused move without writing *error_code.
    if (s == nullptr || (kind != BS_EDIT_POINTS && kind != BS_EDIT_POLES)) return 1;
    const int n_u = s->n_poles_u, n_v = s->n_poles_v;
    const std::size_t n = static_cast<std::size_t>(4 * n_u * n_v);
    // Kept for the undo entry, while `after` takes the changes.
    std::vector<double> before(s->poles, s->poles + n);
    std::vector<double> after = before;

    if (kind == BS_EDIT_POLES) {
        if (move_poles(selection_mode, n_u, n_v, s->closed_u, s->closed_v, first_index, second_index, target,
                       after.data()) != GEOM_OK)
            return 1;
    } else {
        std::vector<double> points(n);
        defining_points(s, points.data());
        if (move_poles(selection_mode, n_u, n_v, s->closed_u, s->closed_v, first_index, second_index, target,
                       points.data()) != GEOM_OK)
            return 1;
        std::vector<double> xyz(static_cast<std::size_t>(3 * n_u * n_v));
        // A single selection may give its point with any positive weight, so the coordinates are
        // divided by it: target (4, 2, 6, 2) means the point (2, 1, 3).
        for (int k = 0; k < n_u * n_v; ++k)
            for (int m = 0; m < 3; ++m) xyz[3 * k + m] = points[4 * k + m] / points[4 * k + 3];
        BSURF_DATA* rebuilt = nullptr;
        if (int status = interpolate_grid(n_u, n_v, s->order_u, s->order_v, s->knots_u, s->knots_v, xyz.data(),
                                          &rebuilt);
            status != GEOM_OK) {
            if (error_code) *error_code = status;
            return 2;
        }
        // The sizes match because the rebuild used the same pole counts. Its poles all have weight
        // 1, which replaces the weights the surface had.
        std::memcpy(after.data(), rebuilt->poles, n * sizeof(double));
        ev4350(rebuilt);
    }
    // Written in place, so pointers to the live surface stay valid. The cache must be reset next,
    // or evaluations would still use the old poles.
    std::memcpy(s->poles, after.data(), n * sizeof(double));
    BSURF_reset_cache(s);
    hx::journal().add_event("face.surface_edited", std::to_string(face));
    // Nothing is logged while the undo log is restoring, so an undo does not create a new entry.
    // The entry holds the tag and looks the surface up when it runs, because the surface may have
    // been replaced or unbound since.
    if (!hx::undo::restoring())
        hx::undo::log_change("face surface edit", [face, before] {
            if (BSURF_DATA* live = face_surface(face); live != nullptr) {
                std::memcpy(live->poles, before.data(), before.size() * sizeof(double));
                BSURF_reset_cache(live);
            }
        });
    if (error_code) *error_code = 0;
    return 0;
}

int bs_edit_update_pole_array(int kind, int selection_mode, int n_poles_u, int n_poles_v, int order_u, int order_v,
                              const int first_index[3], const int second_index[3], const double value[4],
                              double* poles) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, selection_mode, n_poles_u, n_poles_v, order_u, order_v, first_index,
                      second_index, value, poles);
    if (call.programmed()) return call.result<int>();
    // Both directions count as open, so an array selection is the plain range between its corners
    // and the interior index has no effect.
    return move_poles(selection_mode, n_poles_u, n_poles_v, false, false, first_index, second_index, value, poles);
}

int bs_edit_update_pole_array_new(int kind, int selection_mode, int n_poles_u, int n_poles_v, int closed_u,
                                  int closed_v, int order_u, int order_v, const int first_index[3],
                                  const int second_index[3], const double value[4], double* poles,
                                  const BSURF_DATA* base, double line_parameter, int constraint, int keep_tangent,
                                  int preserve_curvature, const double drag_vector[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind, selection_mode, n_poles_u, n_poles_v, closed_u, closed_v, order_u, order_v,
                      first_index, second_index, value, poles, base, line_parameter, constraint, keep_tangent,
                      preserve_curvature, drag_vector);
    if (call.programmed()) return call.result<int>();
    return move_poles(selection_mode, n_poles_u, n_poles_v, closed_u != 0, closed_v != 0, first_index, second_index,
                      value, poles);
}

namespace {

// Rows as one array of 4-double entries; false for a null row.
bool gather_rows(int n_rows, int per_row, double* const* rows, std::vector<double>& out) {
    if (rows == nullptr) return false;
    out.resize(static_cast<std::size_t>(4 * n_rows * per_row));
    for (int j = 0; j < n_rows; ++j) {
        // The output may be partly filled at this point; both callers drop it.
        if (rows[j] == nullptr) return false;
        std::copy_n(rows[j], 4 * per_row, out.begin() + 4 * j * per_row);
    }
    return true;
}

}  // namespace

int em4320(int n_rows, int points_per_row, double* const* rows, int order_u, int order_v, BSURF_DATA** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_rows, points_per_row, rows, order_u, order_v, surface);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr) return 3;
    *surface = nullptr;
    // Tests counts and orders before any array is sized from them; there are no knots yet, hence
    // the null.
    if (check_knots(points_per_row, order_u, nullptr) != GEOM_OK || check_knots(n_rows, order_v, nullptr) != GEOM_OK)
        return 3;
    std::vector<double> points;
    if (!gather_rows(n_rows, points_per_row, rows, points)) return 3;
    std::vector<double> xyz(static_cast<std::size_t>(3 * n_rows * points_per_row));
    for (int k = 0; k < n_rows * points_per_row; ++k) {
        for (int m = 0; m < 3; ++m) {
            // The fourth number is not checked, since it is not used. A NaN in a coordinate would
            // spread through the elimination to other poles.
            if (!std::isfinite(points[4 * k + m])) return 3;
            xyz[3 * k + m] = points[4 * k + m];
        }
    }
    // A direction has as many knots as poles plus order: 8 points per row at order 4 need 12.
    std::vector<double> ku(static_cast<std::size_t>(points_per_row + order_u)), kv(static_cast<std::size_t>(n_rows + order_v));
    clamped_uniform_knots(points_per_row, order_u, ku.data());
    clamped_uniform_knots(n_rows, order_v, kv.data());
    // Points along a row run in u and the rows run in v. Every error code becomes 3.
    return interpolate_grid(points_per_row, n_rows, order_u, order_v, ku.data(), kv.data(), xyz.data(), surface) ==
                   GEOM_OK
               ? 0
               : 3;
}

int em4329(int n_rows, int poles_per_row, double* const* rows, int order_u, int order_v, BSURF_DATA** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_rows, poles_per_row, rows, order_u, order_v, surface);
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr) return 3;
    *surface = nullptr;
    if (check_knots(poles_per_row, order_u, nullptr) != GEOM_OK || check_knots(n_rows, order_v, nullptr) != GEOM_OK)
        return 3;
    std::vector<double> poles;
    if (!gather_rows(n_rows, poles_per_row, rows, poles)) return 3;
    // The rows are taken as poles with their weights, so nothing is solved and the surface need
    // not pass through them.
    return BSURF_create(poles_per_row, n_rows, order_u, order_v, nullptr, nullptr, poles.data(), false, false,
                        surface) == GEOM_OK
               ? 0
               : 3;
}

int bs_pre_scale_soft(BSURF_DATA* surface, int mode, int option) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), surface, mode, option);
}

namespace {
int unit_breaks(int n_poles, int order, const double* knots, double* breaks) {
    const double t0 = knots[order - 1], t1 = knots[n_poles];
    int n = 0;
    // The first value is stored without a look at the knot before it; later ones only when they
    // are larger than their predecessor. For order 3, five poles and knots 0,0,0,1,1,2,2,2 the
    // loop sees 0, 1, 1, 2 and stores 0, 0.5, 1.
    for (int i = order - 1; i <= n_poles; ++i)
        if (n == 0 || knots[i] > knots[i - 1]) breaks[n++] = (knots[i] - t0) / (t1 - t0);
    return n;
}
}  // namespace

int bs_find_breaks(const BSURF_DATA* surface, int* n_breaks_u, double* breaks_u, int* n_breaks_v, double* breaks_v) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface, n_breaks_u, breaks_u, n_breaks_v, breaks_v);
    if (call.programmed()) return call.result<int>();
    if (n_breaks_u == nullptr || breaks_u == nullptr || n_breaks_v == nullptr || breaks_v == nullptr)
        return hx::geom::GEOM_ERR_NULL_ARGUMENT;
    // Must come before the breaks are computed, which divide by the length of the knot range. On
    // an error none of the outputs is written.
    if (int status = BSURF_check(surface); status != 0) return status;
    *n_breaks_u = unit_breaks(surface->n_poles_u, surface->order_u, surface->knots_u, breaks_u);
    *n_breaks_v = unit_breaks(surface->n_poles_v, surface->order_v, surface->knots_v, breaks_v);
    return 0;
}

int j4311a(const int definition[6], int rows_id) { return hx::recorded<int>(HX_CALL_SITE(__func__), definition, rows_id); }

int j4311a(int selector, int display_first, int display_second, int poles_u, int poles_v, int fcp_id, int mode) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), selector, display_first, display_second, poles_u, poles_v, fcp_id, mode);
}

int qxeval(tag_t face, double u, double v, double point[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, u, v, point, normal);
    if (call.programmed()) return call.result<int>();
    BSURF_DATA* s = face_surface(face);
    if (s == nullptr) return BS_EDIT_ERR_NO_SURFACE;
    double out[EV_RESULT_SIZE] = {};
    // Both first derivatives are requested because the normal is built from them.
    if (int status = ev4300(s, EV_REQUEST_DU | EV_REQUEST_DV, u, v, out); status != GEOM_OK) return status;
    double n[3];
    // Comes before any output is written, so a degenerate normal leaves point unset too, even if
    // the caller wanted only the point.
    if (!hx::geom::unit_normal(out, n)) return GEOM_ERR_BAD_PARAMETER;
    for (int k = 0; k < 3; ++k) {
        if (point) point[k] = out[k];
        if (normal) normal[k] = n[k];
    }
    return 0;
}

namespace hx::geom {
int replace_face_surface(tag_t face, const BSURF_DATA* surface) {
    if (face_surface(face) == nullptr) return BS_EDIT_ERR_NO_SURFACE;
    if (int status = BSURF_check(surface); status != GEOM_OK) return status;
    // The undo entry owns the previous surface until the log lets it go.
    std::shared_ptr<BSURF_DATA> before(copy_host_owned(face_surface(face)), ev4350);
    // The copy of the old surface must exist before the bind, which frees the original. If either
    // step fails, the face keeps its old surface.
    if (before == nullptr || !bind_face_surface(face, surface)) return GEOM_ERR_NO_MEMORY;
    hx::journal().add_event("face.surface_replaced", std::to_string(face));
    // The undo action binds the saved surface, which makes a new copy for the registry, so the
    // entry still owns its own.
    if (!hx::undo::restoring())
        hx::undo::log_change("face surface replace", [face, before] { bind_face_surface(face, before.get()); });
    return 0;
}
}  // namespace hx::geom

int qxbss1(const BSURF_DATA* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), surface);
    if (call.programmed()) return call.result<int>();
    return BSURF_check(surface);
}

int qxresu(tag_t face, const BSURF_DATA* surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, surface);
    if (call.programmed()) return call.result<int>();
    // The face must already have a surface: an unbound tag gives BS_EDIT_ERR_NO_SURFACE, so a
    // first surface has to come through bind_face_surface.
    return replace_face_surface(face, surface);
}

int BS_can_preserve_crvtr(const int definition[6], int selection_mode, const int first_index[3],
                          const int second_index[3]) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), definition, selection_mode, first_index, second_index);
}
