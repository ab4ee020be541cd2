// Edit Sheet Boundary: changes the boundary of a one-face sheet body (fill
// holes, remove its trim, replace edges by the imprint of other geometry).
// A sheet that trimmed-sheet features have trimmed is refused with the list
// of those features.
#pragma once

#include "hxcore/types.h"

// The command: loops over sheet bodies the user picks until Back or Cancel.
// *answer holds the last answer (the body dialog's -4 or -3, or the
// operation menu's); *nothing_accepted is true when the body dialog never
// answered anything but Back or Cancel.
void UI_EDITF__sheet_boundary(int* answer, bool* nothing_accepted);

// 1 when the body has no body reference, 2 when trimmed-sheet features
// trimmed it (after listing their time stamps), 0 otherwise.
int sheet_boundary_check_trimmed(tag_t body);
// The "Information" dialog listing the time stamps of the trimmed-sheet
// features, sorted, ten to a line.
void sheet_boundary_list_trims(int count, const int* stamps);
