// The host's table of analysis actions: applying one of its entries starts
// the matching analysis command.
#pragma once

#include "frame/brevel_export.h"

// Starts the command of the table entry the host names as current; an
// entry the library does not know starts nothing. `unused` is not read.
extern "C" BREVEL_API void UI_APPLY_actions(void* unused);
