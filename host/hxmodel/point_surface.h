// The classic free-form surfaces from rows of points: one row of points
// entered by the user, a number written into a classic message, and the
// B-surface made through (or with poles at) the rows of a work list.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/gt.h"
#include "hxmessages/ledit.h"  // nledit writes a row number into a title

// One row of points: each position the user indicates (`position X Y Z`)
// is a point of the row, until `answer 3` ends the row (*response 3);
// 1 Back and 2 Cancel end it with no points. *points is a host block of
// *n_points x 3 doubles (SM_free; null for none). `closed` are the
// surface's closed flags (rows, columns), kept as given. 0, or 1 for a null
// response or count.
int k0904(C_MSG_PTR title, const int closed[2], int* response, int* n_points, double** points);


// Errors k43001 writes to *error.
inline constexpr int K43001_NO_POLES = 1;
inline constexpr int K43001_TOO_BIG = 2;
inline constexpr int K43001_NO_GEOMETRY = 3;
inline constexpr int K43001_NO_FEATURE = 4;
// Makes the B-surface of `mode` (1 through the points, 2 with the points as
// poles) from the *rows rows of the work list `list` (each row its point
// count, then its points as x, y z, weight), with the degrees (0 and 0 for a
// single patch) and closed flags: a new sheet body of the work part in
// *object with *error 0, undoably. A list whose rows are not *rows rows of
// at least two points each is K43001_NO_GEOMETRY (nothing made). `status`
// is the body-type setting, kept as given; *extra is the host's, 0 here.
// Programmable (error and object), and it may throw a host error.
int k43001(const int* mode, const int* rows, const int* row_degree, const int* column_degree, const int closed[2],
           const int* list, const int* status, tag_t* object, int* error, int* extra);
