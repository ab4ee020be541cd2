// Undo marks. Undo to a mark takes back every change the stateful services
// logged since the mark (attributes, objects created and deleted, features,
// expressions), newest first; the mark itself stays until it is deleted.
#pragma once

#include "hxcore/types.h"

enum UNDO_QJ_visibility_t { UNDO_QJ_invisible = 0, UNDO_QJ_visible = 1 };

// Returns the new mark's id (never 0), or 0 when no mark could be set.
int UNDO_QJ_set_mark(UNDO_QJ_visibility_t visibility, const char* name);
int UNDO_QJ_set_mark(int visibility, const char* name);
// Each returns 0, or a non-zero code for an unknown mark.
int UNDO_QJ_undo_to_mark(int mark, const char* name);
// Deletes the mark and every later one; the changes stay and belong to the
// mark before it.
int UNDO_QJ_delete_to_mark(int mark, const char* name);
// Deletes this mark only.
int UNDO_QJ_delete_mark(int mark, const char* name);
logical UNDO_QJ_ask_mark_exist(int mark, const char* name);
int UNDO_QJ_set_mark_visibility(int mark, const char* name, int visibility);
int UNDO_QJ_ask_mark_visibility(int mark, const char* name, int* visibility);
int UNDO_QJ_set_mark_importance(int mark, const char* name);

// Error code of the calls above for a mark that does not exist.
inline constexpr int UNDO_QJ_ERR_NO_MARK = 2101;

// The menubar's Undo button. A command that must not be undone halfway locks
// it while it runs. lock_undo_button answers whether the button was locked
// already, so that the command unlocks it at the end only when it was not.
logical lock_undo_button();
void unlock_undo_button();
// Whether the Undo button is unlocked now.
logical undo_is_unlocked();

namespace hx::undo {
bool undo_button_locked();
// The user presses the menubar's Undo button: the newest mark is undone and
// deleted (event "undo.button" {id, name}). False, changing nothing, when the
// button is locked or no mark exists.
bool press_undo_button();
// What the host tells dialogs after its Undo: event 24 with code 2060, value 0.
inline constexpr int kUndoEvent = 24;
inline constexpr int kUndoEventCode = 2060;
}  // namespace hx::undo
