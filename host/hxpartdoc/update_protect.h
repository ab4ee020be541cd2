// What a command does inside a model update: protect the update's undo mark
// while it makes a feature, and delete the objects it logged for deletion
// unless the update will.
#pragma once

#include "hxcore/types.h"

// Deletes what was logged for deletion (UPDATE_log_entity_to_delete), as
// UPDATE_do_delete_no_update, unless an update runs now: then the update's
// own deletion step takes it. 0.
int UPDATE_do_delete_if_no_update();

// Protects the undo mark of the update under way (protect true) while a
// command makes a feature inside it, so that the command's own marks cannot
// undo past it, or takes the protection off (false). 0. A command takes off
// what it set (balance check "update mark protection").
int UPDATE_protect_undo_mark(logical protect);
logical UPDATE_is_undo_mark_protected();
