// Evaluator handles of the classic routines: a face's surface or a curve is
// entered in the evaluator's control-point table (hxeval/ev_routines.h) and
// then evaluated by its id. Parameters here are the geometry's own (a
// surface's parameter box as qxpben gives it, a curve's knot range), not the
// unit square of ev4300.
#pragma once

#include "hxcore/types.h"
#include "hxeval/evsrf.h"

// The evaluator surface of a host face, kept by the host (the caller enters
// it in the table with FCP_allocate_id and never frees it); null for a face
// without a surface the evaluator can take.
SURF* ev70u0_ck_dir(tag_t face);
// Releases a surface handle (its table id) and sets it to 0.
void evfsf(int* handle);
// The parameter box (u0, u1, v0, v1) of the surface of a handle. 0, or
// EVSRF_ERR_NO_SURFACE for a handle that names no surface.
int evfsp(const int* handle, double box[4]);
// Point and first partial derivatives (9 doubles: P, Su, Sv) of the surface
// of a handle at (u, v) of `box`; `order` 1 is all the callers ask. 0, or
// EVSRF_ERR_NO_SURFACE.
int e8020(const int* handle, const double box[4], double u, double v, int order, double* out);

// Opens an evaluator on a curve and enters it in the table: its id, 0 when
// the curve has none.
int evfcu(tag_t curve);
// The parameter interval of the curve of a handle. 0, or 1 for a handle that
// names no curve evaluator.
int evfcp(const int* handle, double interval[2]);
// Point and derivatives up to `derivatives` (3 doubles each) at t. 0 or 1.
int evfce(const int* handle, int derivatives, double t, double* out);
// Releases a curve handle and its evaluator, and sets it to 0.
void evfcf(int* handle);
// The parameter interval of a curve (start, end). 0, or 1 for a tag without
// a curve evaluator.
int es0330(const tag_t* curve, double interval[2]);
