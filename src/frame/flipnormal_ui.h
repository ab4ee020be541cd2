// Reverse Normal: the command that reverses the normals of sheet bodies by
// creating one reverse-normal feature per selected sheet.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// Runs the "Reverse Normal" dialog until the user closes it.
BREVEL_API void FLIPNORMAL_ui_create();
// Registers the inquire and highlight methods of the reverse-normal feature.
BREVEL_API void FLIPNORMAL_init_ui_method();
}
