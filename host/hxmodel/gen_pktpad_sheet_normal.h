// The normal of a sheet body at a point, as general pockets and pads (and
// the commands that place arrows on sheets) orient themselves by.
#pragma once

#include "hxcore/types.h"

// A body that is no sheet (or no kernel body at all).
inline constexpr int GEN_PKTPAD_ERR_NOT_A_SHEET = 675050;

// The unit normal of the kernel sheet `sheet` at the point (kernel units):
// that of the sheet's face whose midpoint lies nearest to it. 0, or
// GEN_PKTPAD_ERR_NOT_A_SHEET for no kernel sheet body or a null argument
// (`normal` untouched).
int GEN_PKTPAD_get_sheet_normal(tag_t sheet, const double point[3], double normal[3]);
