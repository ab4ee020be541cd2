// Adding objects to a selection step of an item dialog, as a command does
// when it starts with objects already chosen (an edited feature's face and
// targets).
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mt.h"

// Adds objects after those the step shows; an object it shows already stays
// where it is. 0, or 1 for no such step or a null array with a count.
int MT_steps_add_to_selected(DLG_cb_data_s* dialog, int step, int count, const tag_t* objects);
