// Law extension: the law-controlled option of the extension sheet command.
// In classic step menus the user gives the reference (faces or a plane), a
// base curve, an optional spine and the length and angle laws; the host then
// creates the law extension feature. The command starts again after each
// creation, until the user backs out of the first step or cancels.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// Runs the command; *response is 1 at the start and the last step's answer
// when the command ends (1 back, 2 cancel).
BREVEL_API void EXTND_LAW_ui_method(int* response);
}
