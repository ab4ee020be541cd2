// The host's edit-feature protocol: the edit mark of an Edit Feature command,
// the update mode and the update that follows an edit, and the host's
// monitoring of undo marks while a feature is redefined.
#pragma once

#include "hxcore/types.h"

// Runs the model update for the objects logged for update (mode 1: with the
// host's update messages). *status (may be null) gets the update's answer.
// Returns true when the edit is finished (the update answered 0), false when
// the command goes on with a new pass.
int UI_EDITF_edit_update(int mode, int* status);
// The update mode the edit commands pass to UI_EDITF_edit_update: 1 (update
// with messages) unless a test programs another. Mode 2 keeps the edit mark
// on Cancel (the command undoes to it) instead of deleting it.
int UI_EDITF_get_update_mode();
// The update mode for the next edit update (true: the edit-during-update
// mode; recorded, kept for tests).
void UI_EDITF_set_update_mode(logical on);
// Runs the edit updates the host has pending (recorded).
void UI_EDITF_do_updates();
// Finishes an update the host left pending before a command starts
// (recorded: event "call" with the name).
void UI_EDITF_check_update_pending();
// The host's feature browser (recorded); *response gets its answer.
void UI_MODL_browse_feature(int* response);
// Sets the edit mark of an Edit Feature command: a visible undo mark with
// the name. Its id, or 0 when none was set.
int UI_EDITF_set_edit_mark(const char* name);
// Turns the host's monitoring of undo marks off (false) or on again (true);
// a switch, not nested. The balance check "mark monitoring" reports
// monitoring left off.
void UI_EDITF_monitor_marks(logical on);

namespace hx::editf {
// Whether the host monitors undo marks now, and the last update mode set.
bool monitoring_marks();
bool update_mode_set();
}  // namespace hx::editf
