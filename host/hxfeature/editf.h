// The host's edit-feature protocol as the drag commands use it: the update
// that follows an edit made while a feature is being created.
#pragma once

#include "hxcore/types.h"

// Runs the model update for the objects logged for update (mode 1: with the
// host's update messages). *status (may be null) gets the update's answer;
// returns it too.
int UI_EDITF_edit_update(int mode, int* status);
// The update mode the edit commands pass to UI_EDITF_edit_update: 1 (update
// with messages) unless a test programs another.
int UI_EDITF_get_update_mode();
// Runs the edit updates the host has pending (recorded).
void UI_EDITF_do_updates();
