// Selection lists of the selection-step engine's steps, for the commands
// that hand a step's selection to the collector services.
#pragma once

#include "hxdialog/sel.h"
#include "hxsteps/ui_steps.h"

// A new list of the step's objects in order (host allocator, SEL_free_list;
// null for a step without objects). 0 or an error code; *list is null on error.
int UI_STEPS_ask_selection_list(UI_STEPS_data_p data, int step, SEL_list_p* list);
