// Edit Sheet Boundary: changes the boundary of a one-face sheet body (fill
// holes, remove its trim, replace edges by the imprint of other geometry).
// A sheet that trimmed-sheet features have trimmed is refused with the list
// of those features.
#pragma once

#include "hxcore/types.h"

// 1 when the body has no body reference, 2 when trimmed-sheet features
// trimmed it (after listing their time stamps), 0 otherwise.
int sheet_boundary_check_trimmed(tag_t body);
// The "Information" dialog listing the time stamps of the trimmed-sheet
// features, sorted, ten to a line.
void sheet_boundary_list_trims(int count, const int* stamps);
