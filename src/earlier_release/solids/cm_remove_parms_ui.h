// Remove Parameters: turns the solid bodies, curves and points the user
// selects into plain geometry without feature parameters, under one undo
// mark, after a warning; the selection step repeats until the user leaves.
#pragma once

#include "frame/brevel_export.h"

// The menu entry. A preselection is removed once without the dialog.
extern "C" BREVEL_API void CM_remove_parms_of_objects();

namespace brevel::remove_parms {
// The class filter the next run starts with (0 Any, 1 Body, 2 Curve, 3
// Point), and a fresh process for tests: the next run starts with "Any".
int remembered_filter();
void forget_settings();
}  // namespace brevel::remove_parms
