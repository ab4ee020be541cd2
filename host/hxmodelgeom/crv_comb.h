// The curvature comb of a curve's analysis display: how its teeth are drawn
// (the analysis record's comb mode) and one tooth at a parameter: from the
// curve point along the curvature vector times the scale, towards the
// centre of curvature when the mode is 1, away from it otherwise.
#pragma once

#include "hxmodelgeom/crvanl.h"

int CRV_COMB_get_display_mode(const CRVANL_REC_s* record);
// 0, or 1 when the evaluator cannot be evaluated at t.
int CRV_PROPS_calc_crvatr_comb_tooth(void* evaluator, double t, double scale, int mode, double base[3],
                                     double tip[3]);
