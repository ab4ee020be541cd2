// The menu form of the classic screen-position prompt, as the trimmed-sheet
// portion picks use it.
#pragma once

#include "hxdialog/gt.h"

// A position answers 5 and is written to `position`; answers 1 to 4 are the
// menu's (1 Back, 2 Cancel, 3 OK, 4 another ending). *mode (0, or 4 once
// something was picked) is the host's, kept as given.
int gt133(C_MSG_PTR prompt, int* mode, int* answer, double position[3]);
