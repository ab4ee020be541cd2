// The modelling library's boundary matching of B-surface records, as the
// edge change of the free-form editor uses it: a side's boundary laid onto a
// curve or a plane, its cross tangents set from a curve, aimed at a point or
// along a vector, a surface split into its pole rows and rebuilt from them,
// rows made to meet another surface's rows tangentially, the record stored
// into a face, and the deviation between two curves. Records are taken over
// their own knots; sides are numbered 1 u low, 2 u high, 3 v low, 4 v high.
// The row of a side is its boundary row of poles; its inner row the one
// next to it. Poles are moved as points, their weights kept.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxeval/evsrf.h"
#include "hxmath/bcurve.h"

// Error codes: a bad side, record or curve; a window outside the curve.
inline constexpr int BS_MATCH_ERR_BAD_INPUT = 750101;
inline constexpr int BS_MATCH_ERR_WINDOW = -2;

// The evaluator surface of a face in the evaluator's version 71 (evsrfu).
int evsrfu_71(tag_t face, SURF** surface);
// The evaluator surface's B-surface as a record over the unit square (the
// caller frees it with ev4350); null for a surface without one.
BSURF_DATA* ev43u0(const SURF* surface);
// A new evaluator on the evaluator's curve moved by `transform` (three rows
// of a rotation and a translation, 12 doubles; freed with evcrvf). 0, or 1.
int evcrvx(void* evaluator, const double transform[12], void** copy);

// A copy of a curve's B-curve (BCURVE_free). 0, or BS_MATCH_ERR_BAD_INPUT.
int j4331_c2bc(tag_t* curve, BCURVE_DATA** bcurve);
// Lays a B-curve against a side: reversed for a sense of -1, its knots put
// onto [0, 1]. 0, or BS_MATCH_ERR_BAD_INPUT.
int j4331_a(BCURVE_DATA* curve, const BSURF_DATA* surface, int side, int sense);
// How a target side's curve runs against the edited side: the sense (+1
// when it starts at the side's start) and the window of the target curve
// (unit parameters) the side spans. 0, or BS_MATCH_ERR_BAD_INPUT.
int j4331_b(const BSURF_DATA* surface, int side, const BSURF_DATA* target, int target_side,
            const BCURVE_DATA* target_curve, int* sense, double window[2]);
// Imposes the curve on the side's boundary row: with the row's pole count
// and order its poles are taken, otherwise the row's poles are placed on the
// curve at their mean knot parameters; `mode` is the host's (1 positional).
// 0 with *error 0, or 1 with *error (nothing changed).
int BSRF_match_bcv_and_bsf(const BCURVE_DATA* curve, BSURF_DATA* surface, int side, int mode, int* error);
// Mode 1: as BSRF_match_bcv_and_bsf. Mode 0: the curve's values are the
// surface's derivative across the side (by the increasing unit parameter)
// and set the inner row. 0, or BS_MATCH_ERR_BAD_INPUT.
int em4330(const BCURVE_DATA* curve, BSURF_DATA* surface, int side, int mode);
// The boundary row projected onto the plane (b); the inner row too, so the
// surface is tangent to the plane along the side (c).
int em4332_b(BSURF_DATA* surface, int side, const double point[3], const double normal[3]);
int em4332_c(BSURF_DATA* surface, int side, const double point[3], const double normal[3]);
// The cross tangents turned, their lengths kept, to leave the side towards
// the aim point (d) or along the vector (e).
int em4332_d(BSURF_DATA* surface, int side, const double aim[3]);
int em4332_e(BSURF_DATA* surface, int side, const double vector[3]);
// The boundary B-curve of a row (a copy, BCURVE_free).
int em4332_f(const BCURVE_DATA* row, BCURVE_DATA** boundary);
// Settles the surface after its cross tangents were set (recorded).
int em4332_g(BSURF_DATA* surface, int side);
// Makes the rows across the side meet the target's rows across its side
// with tangent continuity: each row's inner pole is put on the line through
// the target row's inner pole and the boundary pole, its distance kept.
int em4332_i(int n_rows, BCURVE_DATA** rows, int side, int n_target, BCURVE_DATA* const* target_rows,
             int target_side);
// Cuts the row to the unit window in place. 0, BS_MATCH_ERR_WINDOW for a
// window that is empty or leaves [0, 1], BS_MATCH_ERR_BAD_INPUT.
int em4332_j(BCURVE_DATA** row, const double window[2]);
// The surface's pole rows as B-curves: code 1 or 2 the columns (along v,
// one per u pole), 3 or 4 the rows (along u, one per v pole). *rows is a
// block of the host allocator (SM_free) of curves (BCURVE_free). 0, or
// BS_MATCH_ERR_BAD_INPUT.
int em4334(const BSURF_DATA* surface, int code, int* n_rows, BCURVE_DATA*** rows);
// Reverses a B-curve in place.
int em0919(BCURVE_DATA* curve);
// A surface from rows along u stacked in v (em4325) or columns along v
// stacked in u (em4325v), all of one pole count and order, with the given
// order and knots across (null: clamped uniform on [0, 1]). 0, or
// BS_MATCH_ERR_BAD_INPUT.
int em4325(int n_rows, BCURVE_DATA* const* rows, int order, const double* knots, BSURF_DATA** surface);
int em4325v(int n_rows, BCURVE_DATA* const* rows, int order, const double* knots, BSURF_DATA** surface);
// Matches the surface's side to the target's side up to `continuity` (4
// curvature): a new record (ev4350). The stand-in answers a copy of the
// surface (its rows already meet tangentially); null with *error for bad
// input.
BSURF_DATA* bs_match_edge(int continuity, int option, const BSURF_DATA* target, int target_side,
                          const BSURF_DATA* surface, int side, int* error);

// Stores the record into the face's legacy data (recorded), checks it
// (recorded: 0 accepts), and refreshes an edge from its side (recorded).
int es4345(tag_t* face, const BSURF_DATA* surface);
int j7143c(tag_t* face);
int em7190(tag_t* face, int side);

// The deviation of the changed curve from the original over `n_points`
// points of the changed one: the average and largest distance, and where
// the largest lies on each. 0, or 1 for an evaluator this service did not
// open or fewer than 2 points.
int em0151max(void* original, void* changed, int n_points, double* average, double* maximum, double at_changed[3],
              double at_original[3]);
