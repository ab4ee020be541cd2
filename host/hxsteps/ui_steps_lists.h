// Selection lists of the selection-step engine's steps: what a command asks
// of a step's objects and how it changes them from its callbacks.
#pragma once

#include "hxdialog/sel.h"
#include "hxsteps/ui_steps.h"

// A new list of the step's objects in order (host allocator, SEL_free_list;
// null for a step without objects). 0 or an error code; *list is null on error.
int UI_STEPS_ask_selection_list(UI_STEPS_data_p data, int step, SEL_list_p* list);

// The step's object (its first one); NULL_TAG for a step without objects, a
// step that does not exist or a run that has ended.
tag_t UI_STEPS_ask_selected_object(UI_STEPS_data_p data, int step);

// Compares an object with one of a step's objects: true when they match.
typedef logical (*UI_STEPS_compare_fn_t)(tag_t object, tag_t listed);
// True when `compare` (object, listed) answers true for some object of the
// step; false for none, a bad step or a bad run.
logical UI_STEPS_check_selected_list(UI_STEPS_data_p data, int step, tag_t object, UI_STEPS_compare_fn_t compare);

// Adds an object to a step (a one-object step then holds it alone), or
// removes one, during the run or before it: highlighted or not, with the
// command's selection callbacks as for a pick. An object already held (or not
// held) changes nothing. 0 or an error code.
int UI_STEPS_add_object_to_sel_list(UI_STEPS_data_p data, int step, tag_t object);
int UI_STEPS_remove_object_from_sel_list(UI_STEPS_data_p data, int step, tag_t object);

// Empties the step without telling the command (its objects are
// unhighlighted). 0 or an error code.
int UI_STEPS_clear_selected_array(UI_STEPS_data_p data, int step);
// Highlights (mode 0) or unhighlights (1) every object of the current step.
int UI_STEPS_draw_selected_objects(UI_STEPS_data_p data, int mode);

// The position of the step's current filter in the run's filter labels (the
// list handed to UI_STEPS_init_ui_data); a filter without a label there
// answers its position among the step's own filters. 0 or an error code.
int UI_STEPS_ask_number_of_filter(UI_STEPS_data_p data, int step, int* index);
