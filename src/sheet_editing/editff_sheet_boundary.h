// Edit Sheet Boundary: changes the boundary of a one-face sheet body (fill
// holes, remove its trim, replace edges by the imprint of other geometry).
// A sheet that trimmed-sheet features have trimmed is refused with the list
// of those features.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxmodel/sheet_boundary_services.h"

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

// Takes back the highlight of the objects the selection holds (a host error
// leaving a prompt that picked them).
void sheet_boundary_unhighlight_selection(QJUI_selection_s& selection);

// Remove Hole on the body worked on: the user picks hole edges, whose faces
// are filled; a failure shows "Unable to remove hole" and asks again.
// *answer is the selection's last answer.
void sheet_boundary_remove_holes(tag_t body, int* answer);
// Accepts a single-fin edge of the body worked on (`body`, the filter's
// user data) on an inner loop.
int sheet_boundary_hole_edge_filter(tag_t object, QJUI_selection_s* selection, void* body);

// Replace Edge on the face: pairs of edge chains and bounding objects, the
// imprint, the portions kept. *answer 1 Back, 2 Cancel or failure, 3 done.
void sheet_boundary_replace_edge(tag_t face, int* answer);
// The edges of one pair: a connected chain of the face's body's edges.
// *edges a new host block of *count edges (null for none).
void sheet_boundary_select_edges(tag_t face, tag_t** edges, int* count, int* answer);
int sheet_boundary_edge_filter(tag_t object, QJUI_selection_s* selection, void* kernel_body);
// The bounding objects of one pair: *objects a new host block of *count
// records on answer 3.
void sheet_boundary_define_bounds(tag_t face, BOUND_DATA** objects, int* count, int* answer);
