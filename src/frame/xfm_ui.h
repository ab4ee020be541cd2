// Free-form modelling hooks: the functions the host's free-form code draws
// poles, reports errors and converts cursor positions through.
#pragma once

#include "frame/brevel_export.h"

namespace Norvik {
class BS;
}

// Installs the library's and the host's functions into the free-form code's
// function pointers; calling it again installs the same functions again.
extern "C" BREVEL_API void XFM_init_internal();

namespace brevel::xfm {
// Draws the pole grid of a B-surface object under the predefined temporary
// label 14: selector 1 shows the record's own pole array, any other value
// the surface's poles.
void display_poles(Norvik::BS* object, int selector);
// Reports an error code of the free-form code to the user.
void report_error(int code);
}  // namespace brevel::xfm
