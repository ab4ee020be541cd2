// Moving poles or defining points of a B-surface face: pick one pole, a row,
// a column or a rectangular array, then move it by a typed delta, along the
// surface normal or to a picked point, or replace the face's surface by one
// built from a points file.
#pragma once

#include "hxcore/types.h"
#include "hxmodel/bs_face_edit.h"

// The free-form editor's command: face, the entity hidden during edits and
// its flag (both handed to the host), kind (1 defining points, 2 poles),
// *changed whether the surface changed. Returns 1 Back, 2 Cancel or load
// failure, 3 OK, 5 stopped after a failed edit.
int bs_edit_move_pole_pt(tag_t* face, tag_t* hidden_entity, int* hidden_flag, int kind, bool* changed);

namespace brevel::bsedit {

// Checks the counts of a points file for a surface of the given orders and
// closed flags, lowering the orders to what the rows can carry. Returns the
// message to show, or null when the file fits.
const char* check_points_file(int n_rows, int min_points, int max_points, int closed_u, int closed_v, int* order_u,
                              int* order_v);

}  // namespace brevel::bsedit
