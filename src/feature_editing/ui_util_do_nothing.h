// The shared empty callback: one body for every callback slot of a dialog
// that must be filled and has nothing to do.
#pragma once

#include "frame/brevel_export.h"

struct DLG_cb_data_s;
struct QJUI_value_cb_s;
struct UI_STEPS_data_s;

// Takes the item callback's arguments and does nothing; answers 0 (the
// toolkit reads no answer from the slots it fills).
BREVEL_API int UI_UTIL_do_nothing(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
// The same for a callback slot of the section-completion form (a section
// record's completion callback).
BREVEL_API int UI_UTIL_do_nothing(void* reserved, void* client_data);
// The same for the step engine's leave-step and enter-step slots.
BREVEL_API void UI_UTIL_do_nothing(UI_STEPS_data_s* engine);
