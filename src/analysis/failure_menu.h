// Failure Data: the entities of the last kernel failure a modeling operation
// recorded, listed for the user to look at one by one.
#pragma once

#include "frame/brevel_export.h"

// Runs the modal "Failure Data" dialog over the recorded failure; the
// dialog's response (-2 OK, -3 Cancel).
extern "C" BREVEL_API int UI_FAILURE_menu();
