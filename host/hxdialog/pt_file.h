// Points files: the host asks the user for a text file of rows of points and
// stages them on a scratch work list for the caller to read back (wf212 the
// point count of a row, wf213 each point as x, y, z, w; wf243 rewinds).
//
// File syntax: one point per line as three or four numbers (x y z [w],
// weight 1 when left out); a blank line ends a row; "#" starts a comment.
// File names are taken in the session's file system (hxcore/file_root.h).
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
// The points file's name recorded on the object: a host string (SM_free),
// null for none (recorded).
char* PT_FILE_ask_fname_obj_attr(tag_t object);

// Points for a spline: the host asks for a points file (the file box) and
// reads its "x y z" lines (blank lines and "#" comments aside) into
// *points, a host block of *n_points x 3 doubles the caller frees. `source`
// is where the points come from (BC_PTS_FROM_FILE); *format and *option are
// the reader's settings, left as they are; *dimension must be 3. Returns 0
// with the points, BC_PTS_CANCELLED when the user cancelled, BC_PTS_BAD_FILE
// when the file cannot be read, holds no point or only one (a spline takes
// two or more), or has a malformed line (the user is told the file and the
// line, and nothing is read), BC_PTS_BAD_ARGUMENTS.
inline constexpr int BC_PTS_FROM_FILE = 4;
inline constexpr int BC_PTS_BAD_ARGUMENTS = 1;
inline constexpr int BC_PTS_CANCELLED = 2;
inline constexpr int BC_PTS_BAD_FILE = 3;
int bc_get_pts(int source, int flags, int* format, int* option, int* n_points, double** points, int* dimension);
