// The session's undo marks as the builder layer and its extended twin see
// them: the same marks as UNDO_QJ_*, with the mark returned through an out
// argument and each call answering 0 or an error code (UNDO_QJ_ERR_NO_MARK
// for a mark that does not exist).
#pragma once

#include "hxcore/types.h"

int JA_SESSION_set_undo_mark(int visibility, const char* name, int* mark);
int JA_SESSION_undo_to_mark(int mark, const char* name);
// As JA_SESSION_undo_to_mark, with the host's status report.
int JA_SESSION_undo_to_mark_with_status(int mark, const char* name);
int JA_SESSION_delete_undo_mark(int mark, const char* name);
// Deletes the mark and every later one; the changes stay. `flag` is the
// host's own switch, kept in the journal.
int JA_SESSION_delete_undo_marks_up_to_mark(int mark, const char* name, logical flag);
// The newest visible mark, 0 when none.
int JA_SESSION_get_newest_visible_undo_mark();
int JA_SESSION_set_undo_mark_visibility(int mark, const char* name, int visibility);

int JAX_SESSION_set_undo_mark(int visibility, const char* name, int* mark);
int JAX_SESSION_undo_to_mark(int mark, const char* name);
int JAX_SESSION_undo_to_mark_with_status(int mark, const char* name);
int JAX_SESSION_delete_undo_mark(int mark, const char* name);
int JAX_SESSION_delete_undo_marks_up_to_mark(int mark, const char* name, logical flag);
int JAX_SESSION_get_newest_visible_undo_mark();
int JAX_SESSION_set_undo_mark_visibility(int mark, const char* name, int visibility);
