// The pole and knot-line display records of B-surface faces: whether a
// face's display record shows knot lines (1) instead of grid lines (0).
#pragma once

#include "hxcore/types.h"

// *flag gets the face's knot-line flag; a face without a record answers 0.
// 0, or RM_ERR_NO_ENTITY (flag unchanged) for something that is not a face.
int SURF_POLE_read_knot_line_flag_from_BSSAPRecord(tag_t face, int* flag);

namespace hx::surf_pole {
// Sets the flag of a face's display record (as a fixture; not undoable).
void set_knot_line_flag(tag_t face, int flag);
}  // namespace hx::surf_pole
