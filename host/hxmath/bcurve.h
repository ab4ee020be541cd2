// B-curve data of the host: a rational B-spline curve with homogeneous poles
// (x·w, y·w, z·w, w), its knot vector and a small cache of evaluations.
// Construction, copy and free go through the host allocator (SM_*).
#pragma once

#include "hxcore/types.h"
#include "hxmath/bspline_basis.h"

// One cached evaluation of a curve or surface. Whoever changes poles in place
// must empty every entry (span_u and span_v to -1, n_values to 0): the
// evaluators answer from a filled entry without looking at the poles again.
struct EV_cache_entry_s {
    int span_u;    // knot span of the cached parameter; -1 when empty
    int span_v;    // second span (surfaces); -1 when empty
    int n_values;  // 0 when empty, else how many of `values` are valid
    int request;   // derivative request the entry was computed for
    double u;
    double v;
    double values[18];  // point, then derivatives, 3 doubles each
};

// Number of cache entries every record carries.
inline constexpr int EV_CACHE_ENTRIES = 4;

struct BCURVE_DATA {
    int n_poles;
    int order;       // degree + 1
    int closed;      // periodic: the first and last poles join smoothly
    int n_patches;   // non-empty knot spans
    int n_cache;     // entries in `cache`
    double* knots;   // n_poles + order values, non-decreasing
    double* poles;   // n_poles poles of 4 doubles, homogeneous
    EV_cache_entry_s* cache;
};

// Empties every cached evaluation of a curve: required after any pole change.
void BCURVE_reset_cache(BCURVE_DATA* curve);

// Builds a curve from n_poles homogeneous poles (4 doubles each, weights > 0)
// and n_poles + order knots; null knots give a clamped uniform vector on
// [0, 1]. Returns 0 and *curve, or a GEOM_ERR_* code and no curve.
int BCURVE_create(int n_poles, int order, const double* knots, const double* poles, logical closed,
                  BCURVE_DATA** curve);
// A full copy; null when the source is null or memory runs out.
BCURVE_DATA* BCURVE_copy(const BCURVE_DATA* curve);
void BCURVE_free(BCURVE_DATA* curve);
// Checks a record that came from elsewhere (counts, knots, weights, arrays):
// 0 or a GEOM_ERR_* code.
int BCURVE_check(const BCURVE_DATA* curve);

// The pole i (4 doubles).
inline double* BCURVE_pole(BCURVE_DATA* c, int i) { return c->poles + 4 * i; }
inline const double* BCURVE_pole(const BCURVE_DATA* c, int i) { return c->poles + 4 * i; }

namespace hx::geom {

// Empties `count` cache entries.
void reset_cache_entries(EV_cache_entry_s* cache, int count);
// Checks weights of `count` homogeneous poles: finite coordinates, weight > 0.
int check_poles(int count, const double* poles);
// Non-empty spans of a knot vector in the evaluated range.
int count_patches(int n_poles, int order, const double* knots);
// Host-allocator copy of `count` doubles; null on failure.
double* copy_doubles(const double* source, int count);
// A copy the stand-in keeps (a curve bound to a tag): host-owned blocks, no
// command's leak; null when memory runs out. Freed with free_host_owned.
BCURVE_DATA* copy_host_owned(const BCURVE_DATA* curve);
void free_host_owned(BCURVE_DATA* curve);
// BCURVE_copy of a curve that passed its checks when it was made and has not
// changed since: the same blocks from the host allocator, the knots and
// poles not checked again. Null when memory runs out.
BCURVE_DATA* copy_checked(const BCURVE_DATA* curve);

}  // namespace hx::geom
