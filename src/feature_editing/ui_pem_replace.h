// Giving a linked or copied feature a new parent: the Replacement Assistant
// matches the references the feature takes from its current parent with
// objects of the new one, and the feature is logged for the next update.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

// Runs the Replacement Assistant (UI_PEM_dialog) on the one object being
// reparented and its one new parent, then logs every reparented object as
// changed for the next update. Answers the dialog's response: -2 OK, -3
// Cancel, -4 refused. Other counts, null arrays or a null tag answer -4 and
// change nothing; where the library carries no assistant, FMI_ERR_NO_METHOD
// and nothing is logged.
extern "C" {
BREVEL_API int UI_PEM_replace_object(int n_objs_being_reparented, const tag_t* objs_being_reparented,
                                     int n_new_parents, const tag_t* new_parents);

// The Replacement Assistant, only the earlier release carries it: declared
// weak, its address is null in a library without it.
BREVEL_API int UI_PEM_dialog(int n_objs_being_reparented, const tag_t* objs_being_reparented, int n_new_parents,
                             const tag_t* new_parents) __attribute__((weak));
}
