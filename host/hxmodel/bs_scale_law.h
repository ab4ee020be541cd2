// B-surface routines of the free-form blends: scaling a blend surface in
// place by its runtime laws (soft, C2 across the scaled region) and making
// a surface ready for repeated evaluation.
#pragma once

#include "hxeval/bsurf.h"

// Error code: no surface, a bad surface or a law id that names no law.
inline constexpr int BS_SCALE_ERR_BAD_INPUT = 1395940;

// Scales the surface's poles across its second direction by the laws (a
// zero id is no law) times `factor`. 0 or BS_SCALE_ERR_BAD_INPUT (nothing changed).
int bs_scale_law_soft_c2(BSURF_DATA* surface, const int law_ids[2], int control_type, double factor);
// Resets the surface's evaluation cache. 0 or BS_SCALE_ERR_BAD_INPUT.
int FFU_init_bsrf_for_evaluation(BSURF_DATA* surface);
