// Model update: objects logged for update are brought up to date by the
// next UPDATE_do_update, which a test can program to throw a host exception.
#pragma once

#include "hxcore/types.h"

int UPDATE_log_object_to_update(tag_t object);
logical UPDATE_is_object_logged(tag_t object);
// Updates every logged object (event "model.updated" with their count) and
// empties the list. Returns 0.
int UPDATE_do_update();
int UPDATE_do_update_no_message();
// Deletes what was logged for deletion without running an update.
int UPDATE_do_delete_no_update();
