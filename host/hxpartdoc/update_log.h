// The other names of the deletion log of the model update (hxpartdoc/update.h):
// a whole object (a feature: it leaves the part at the next update) and an
// entity logged as "to be deleted". Both go to the same undoable list as
// UPDATE_log_entity_to_delete and answer as it does.
#pragma once

#include "hxcore/types.h"

int UPDATE_log_object_to_delete(tag_t object);
int UPDATE_log_entity_to_be_deleted(tag_t object);
