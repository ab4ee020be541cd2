// Threads: the host's thread command creates symbolic and detailed threads
// on cylindrical faces of solids through two item dialogs (THD_dialog), and
// edits an existing thread through the same dialogs in their edit form
// (THD_edit_detailed, THD_edit_symbolic).
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodelcore/thd.h"

extern "C" {
// The thread command: threads on picked faces until the user ends it. 0.
BREVEL_API int THD_dialog(Norvik::UICOMP_thread* component);
// Edit a detailed or a symbolic thread: the dialog's answer (-3 also when
// the old parameters cannot be converted); *error the first failing host code.
BREVEL_API int THD_edit_detailed(Norvik::UICOMP_thread* component, Norvik::FEATURE_RECORD* feature, int* error);
BREVEL_API int THD_edit_symbolic(Norvik::UICOMP_thread* component, Norvik::FEATURE_RECORD* feature, int* error);
// The show-failure-data action the thicken-sheet command keeps: the
// Failure Data dialog's answer.
BREVEL_API int UI_FAILURE_menu_action();
}
