// The pole-display records of B-surface faces: whether a face shows its
// poles, and whether it is drawn with knot lines (1) instead of grid lines (0).
// The record is part of the face's display state (hxentity/entity_display.h).
#pragma once

#include "hxcore/types.h"

struct SURF_POLE_BSSAP_record_s {
    int pole_display;       // 1: the face shows its poles
    int knot_line_display;  // 1: knot lines instead of grid lines
};

// *flag gets the face's knot-line flag; a face without a record answers 0.
// 0, or RM_ERR_NO_ENTITY (flag unchanged) for something that is not a face.
int SURF_POLE_read_knot_line_flag_from_BSSAPRecord(tag_t face, int* flag);
// The face's whole record. 0, or RM_ERR_NO_ENTITY (record unchanged) for
// something that is not a face or a null record.
int SURF_POLE_read_BSSAPRecord(tag_t face, SURF_POLE_BSSAP_record_s* record);
int SURF_POLE_write_BSSAPRecord(tag_t face, const SURF_POLE_BSSAP_record_s* record);

namespace hx::surf_pole {
// Sets the flag of a face's display record (as a fixture).
void set_knot_line_flag(tag_t face, int flag);
}  // namespace hx::surf_pole
