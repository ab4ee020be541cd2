// Deviation checking: the menus that compare the model against points and
// curves and list the results.
#pragma once

#include "frame/brevel_export.h"

// Runs the deviation-checking menus until the user leaves them; *response
// holds 1 at the start and the last menu answer at the end.
BREVEL_API void s4010_ui(int* response);
