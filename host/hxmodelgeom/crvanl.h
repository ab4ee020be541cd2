// Curve-analysis records: what the analysis display of a curve shows (its
// curvature comb and its switches), one record per curve, kept undoably.
#pragma once

#include <cstddef>
#include <cstdint>

#include "hxcore/types.h"

struct CRVANL_REC_s {
    std::int64_t shown_analyses;  // bits of the analyses displayed on the curve
    int analysis_off;             // 1: the analysis display is switched off
    int comb_mode;                // how the comb's teeth are drawn
    int comb_density;             // teeth per segment
    int comb_inside;              // 1: the comb points to the curve's centres of curvature
    double comb_scale;            // length of a tooth per unit of curvature (0: none set)
    double comb_max_length;
};
static_assert(offsetof(CRVANL_REC_s, analysis_off) == 8, "the analysis switch is the record's second field");
static_assert(offsetof(CRVANL_REC_s, comb_scale) == 24, "the comb scale lies at byte 24");
static_assert(sizeof(CRVANL_REC_s) == 40);

// Copies the curve's record into *record (all zero when none was written).
// 0, or RM_ERR_NO_ENTITY for a tag that is no curve.
int CRVANL_read_CARecord(tag_t curve, CRVANL_REC_s* record);
// Gives the curve a copy of *record (undoable). 0, or RM_ERR_NO_ENTITY.
int CRVANL_write_CARecord(tag_t curve, const CRVANL_REC_s* record);
// Whether the curve carries an analysis object of the older kind (recorded:
// false unless programmed).
logical IsCurveHasOldCaao(tag_t curve);
