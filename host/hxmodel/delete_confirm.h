// The host's confirmation before a command deletes objects of the model
// that the user did not pick (features, or curve references a change
// leaves without use): the user sees them listed and answers.
#pragma once

#include "hxcore/types.h"

// Answers -2 when the deletion may go on, -3 for Cancel, -4 for Back. The
// stand-in's user confirms (-2) unless a test or session programs another
// answer; nothing to delete (count 0) is confirmed without asking.
int DELETE_CM_confirm_delete(int count, const tag_t* objects);
