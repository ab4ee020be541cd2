// Marks of the scenario application's model edits: an invisible undo mark a
// command sets at the start of each pass, logs as the scenario's last mark
// when the pass changed the model, and deletes on every other exit. They are
// marks of the one list (hxundo/undo.h).
#pragma once

#include "hxcore/types.h"

// Sets an invisible mark named `name`: its id, or 0 when no mark could be set.
int SFMOD__set_new_invis_mark(const char* name);
// Deletes the mark. 0, or UNDO_QJ_ERR_NO_MARK for no live mark.
int SFMOD__delete_mark(int mark);
// Makes the mark the scenario's last mark (event "sfmod.last-mark" {mark}).
// 0, or UNDO_QJ_ERR_NO_MARK for no live mark.
int SFMOD__log_as_last_mark(int mark);
