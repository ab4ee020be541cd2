// The host's B-surface record: a rational tensor-product B-spline surface
// with rows of homogeneous poles (x·w, y·w, z·w, w), its two knot vectors and
// a small cache of evaluations. The drag loops rebuild it in place; after
// any pole change the cached evaluations must be reset (BSURF_reset_cache),
// otherwise the evaluators keep answering the old surface at cached
// parameters.
#pragma once

#include "hxcore/types.h"
#include "hxmath/bcurve.h"

// Surface type of a B-surface in the host's evaluator surfaces.
inline constexpr int BSURF_SURFACE_TYPE = 43;

struct BSURF_DATA {
    int n_poles_u;    // poles per row (a row is a line of constant v)
    int n_poles_v;    // number of rows
    int order_u;      // degree + 1 along a row
    int order_v;      // degree + 1 across the rows
    int closed_u;     // periodic along the rows
    int closed_v;     // periodic across the rows
    int n_patches_u;  // non-empty knot spans along u
    int n_patches_v;  // non-empty knot spans along v
    int n_cache;      // entries in `cache`
    double* knots_u;  // n_poles_u + order_u values
    double* knots_v;  // n_poles_v + order_v values
    double* poles;    // n_poles_v rows of n_poles_u poles, 4 doubles each
    EV_cache_entry_s* cache;
};

// The pole (i along u, row j) of a surface.
inline double* BSURF_pole(BSURF_DATA* s, int i, int j) { return s->poles + 4 * (j * s->n_poles_u + i); }
inline const double* BSURF_pole(const BSURF_DATA* s, int i, int j) {
    return s->poles + 4 * (j * s->n_poles_u + i);
}

// Empties every cached evaluation: required after any pole change.
void BSURF_reset_cache(BSURF_DATA* surface);

// Builds a surface from n_poles_v rows of n_poles_u homogeneous poles
// (weights > 0) and the two knot vectors (null: clamped uniform on [0, 1]).
// Returns 0 and *surface, or a GEOM_ERR_* code and no surface.
int BSURF_create(int n_poles_u, int n_poles_v, int order_u, int order_v, const double* knots_u,
                 const double* knots_v, const double* poles, logical closed_u, logical closed_v,
                 BSURF_DATA** surface);
// The host evaluator's constructor: a new surface (freed with ev4350) of
// n_poles_v rows of n_poles_u homogeneous poles, its orders and knot vectors
// (null: clamped uniform), all copied from the caller's blocks. Null for
// what BSURF_create refuses (counts, orders, knots, weights) or no memory.
BSURF_DATA* ev43p0(int n_poles_u, int n_poles_v, int order_u, int order_v, const double* knots_u,
                   const double* knots_v, const double* poles);
// A full copy with an empty cache; null when the source is null or memory runs out.
BSURF_DATA* BSURF_copy(const BSURF_DATA* surface);
// Frees a surface and its arrays (host name of the release).
void ev4350(BSURF_DATA* surface);

// Checks a record that came from elsewhere (counts, knots, weights, arrays):
// 0 or a GEOM_ERR_* code.
int BSURF_check(const BSURF_DATA* surface);

namespace hx::geom {
// A copy the stand-in keeps (a face's surface, a programmed answer): made
// with host-owned blocks, so it is no command's leak; freed with ev4350.
BSURF_DATA* copy_host_owned(const BSURF_DATA* surface);
// What BSURF_copy answers for a surface known to pass BSURF_check (one the
// stand-in checked when it took it), without checking it again: a builder
// answers its programmed surface at every drag event.
BSURF_DATA* copy_checked(const BSURF_DATA* surface);
}  // namespace hx::geom
