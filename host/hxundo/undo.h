// Undo marks. Undo to a mark takes back every change the stateful services
// logged since the mark (attributes, objects created and deleted, features,
// expressions), newest first; the mark itself stays until it is deleted.
#pragma once

#include "hxcore/types.h"

enum UNDO_QJ_visibility_t { UNDO_QJ_invisible = 0, UNDO_QJ_visible = 1 };
// The user's view of a mark as the interactive commands name it: a mark the
// designer sees in the undo list (0), or one only the command uses (1).
enum UNDO_QJ_user_visibility_t { UNDO_QJ_user_visible = 0, UNDO_QJ_user_invisible = 1 };

// Returns the new mark's id (never 0), or 0 when no mark could be set.
int UNDO_QJ_set_mark(UNDO_QJ_visibility_t visibility, const char* name);
int UNDO_QJ_set_mark(int visibility, const char* name);
// The same with the status in *status (0, or the code that kept the mark from being set).
int UNDO_QJ_set_mark(int visibility, const char* name, int* status);
// A mark of the user's visibility (UNDO_QJ_user_visible sets a visible mark).
int UNDO_QJ_set_mark(UNDO_QJ_user_visibility_t visibility, const char* name);
// A mark that carries the service that set it and that service's data
// (kept, never followed): returns the id, or 0 with the code in *status.
int UNDO_QJ_set_mark_extended(int visibility, const char* name, int service, void* data, int* status);
int UNDO_QJ_set_extended_data(int mark, int service, void* data);
// Each returns 0, or a non-zero code for an unknown mark.
int UNDO_QJ_undo_to_mark(int mark, const char* name);
// Deletes the mark and every later one; the changes stay and belong to the
// mark before it.
int UNDO_QJ_delete_to_mark(int mark, const char* name);
// Deletes this mark only.
int UNDO_QJ_delete_mark(int mark, const char* name);
logical UNDO_QJ_ask_mark_exist(int mark, const char* name);
int UNDO_QJ_set_mark_visibility(int mark, const char* name, int visibility);
int UNDO_QJ_set_mark_visibility(int mark, const char* name, UNDO_QJ_user_visibility_t visibility);
int UNDO_QJ_ask_mark_visibility(int mark, const char* name, int* visibility);
// Importance nests: each set is taken back by one restore. A set writes
// into *flag (when given) whether the mark was important before it; the
// restore's `flag` is the host's own switch, kept in the journal.
int UNDO_QJ_set_mark_importance(int mark, const char* name, logical* flag);
int UNDO_QJ_restore_mark_importance(int mark, const char* name, logical flag);
// A mark that is not recyclable stays while the host recycles old marks.
int UNDO_QJ_set_mark_recyclable(int mark, const char* name, logical recyclable);
// Undo without the host's status report; otherwise as UNDO_QJ_undo_to_mark.
int UNDO_QJ_undo_to_mark_no_status(int mark, const char* name);
// The mark's name (the host's text, valid while the mark lives).
int UNDO_QJ_ask_mark_name(int mark, const char** name);
// The newest visible mark, and the newest mark of either visibility, in
// *mark: 0, or UNDO_QJ_ERR_NO_MARK with *mark 0 when there is none.
int UNDO_QJ_ask_next_vis_mark(int* mark);
int UNDO_QJ_ask_latest_mark(int* mark);
// The marks, oldest first, as pairs {id, visibility} in a block the caller
// frees with SM_free (null for none): `which` 0 the invisible ones, 1 the
// visible ones, 2 all of them.
struct UNDO_QJ_mark_pair_t {
    int mark;
    int visibility;
};
int UNDO_QJ_ask_mark_list(int which, UNDO_QJ_mark_pair_t** marks, int* count);
// Whether the command that runs lets the user redo what is undone (kept).
void UNDO_QJ_enable_redo_for_command(logical enable);

// Error code of the calls above for a mark that does not exist.
inline constexpr int UNDO_QJ_ERR_NO_MARK = 2101;
// Error code of a call whose other arguments are unusable.
inline constexpr int UNDO_QJ_ERR_BAD_ARGUMENT = 2102;

// The menubar's Undo button. A command that must not be undone halfway locks
// it while it runs. lock_undo_button answers whether the button was locked
// already, so that the command unlocks it at the end only when it was not;
// unlock_undo_button answers the same, so that a command that unlocks it
// for its run locks it again at the end when it was locked.
logical lock_undo_button();
logical unlock_undo_button();
// Whether the Undo button is unlocked now.
logical undo_is_unlocked();

namespace hx::undo {
bool undo_button_locked();
// Why the Undo button would do nothing now.
enum class UndoRefusal { none, locked, not_allowed, no_mark };
UndoRefusal undo_refusal();
const char* refusal_text(UndoRefusal refusal);
// The user presses the menubar's Undo button: the newest mark is undone and
// deleted (event "undo.button" {id, name}), then the host's post-user-undo
// callbacks run with the mark. Refused, changing nothing, for the reasons of
// undo_refusal. A dialog that waits first gets the command notification
// (hxdialog does that).
UndoRefusal press_undo_button();
// A scope in which the user's Undo is not allowed (a step engine run whose
// undo is switched off).
class UndoDisallowed {
public:
    UndoDisallowed();
    ~UndoDisallowed();
    UndoDisallowed(const UndoDisallowed&) = delete;
    UndoDisallowed& operator=(const UndoDisallowed&) = delete;
};
// What the host tells dialogs about its Undo command, as host event 24: the
// notification of any host command (hx::dialog::kCommandNotification) before
// the undo, code 2060 after it.
inline constexpr int kUndoEvent = 24;
inline constexpr int kUndoEventCode = 2060;
}  // namespace hx::undo
