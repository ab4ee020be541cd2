// The free-form utilities' geometry helpers: a point found along a curve by
// arc length, and a fresh copy of a B-surface for a tool's core record.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

inline constexpr int FFU_ERR_NO_GEOMETRY = 2503;      // the curve has no geometry
inline constexpr int FFU_ERR_OUTSIDE_CURVE = 2504;    // the arc length is outside the curve
inline constexpr int FFU_ERR_BAD_ARGUMENT = 2505;     // a null out-value

// The point at `arclength` from the curve's start and its parameter, over
// [0, 1] by arc length as the curve's evaluator takes it. 0;
// FFU_ERR_NO_GEOMETRY for a curve without geometry; FFU_ERR_OUTSIDE_CURVE
// for an arc length below 0 or above the curve's length (beyond the
// modeling distance tolerance); FFU_ERR_BAD_ARGUMENT for a null out-value.
// Nothing is written on error.
int FFU_locate_pnt_on_crv_by_arclength(tag_t curve, double arclength, double* parameter, double point[3]);

// A full copy of the surface (the caller frees it with ev4350); null for a
// null surface, one that fails BSURF_check, or no memory.
BSURF_DATA* FFU_copy_a_BSURF_DATA(const BSURF_DATA* surface);
