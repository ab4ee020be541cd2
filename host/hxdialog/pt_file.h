// Points files: the host asks the user for a text file of rows of points and
// stages them on a scratch work list for the caller to read back (wf212 the
// point count of a row, wf213 each point as x, y, z, w; wf243 rewinds).
//
// File syntax: one point per line as three or four numbers (x y z [w],
// weight 1 when left out); a blank line ends a row; "#" starts a comment.
#pragma once

#include "hxcore/types.h"

// Asks for the file and stages its rows on `scratch`. *response is -2 when
// the rows were staged, -3 when the user cancelled, -4 when the file could
// not be read or is malformed (the host tells the user which line); on -2
// *n_rows, *min_points and *max_points give the row count and the smallest
// and largest row. `filename` (BUI_filename_size characters) receives the
// chosen name. The closed flags are the surface's (recorded). Returns 0, or 1
// for bad arguments.
int PT_FILE_get_pt_row(int closed_u, int closed_v, int scratch, int* response, int* n_rows, int* min_points,
                       int* max_points, char* filename);
// Records the points file's name on the object (recorded).
int PT_FILE_add_fname_obj_attr(tag_t object, const char* filename);
