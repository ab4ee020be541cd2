// Die-engineering, die-design, weld and vehicle-design features: their edit
// hooks load the application that owns the feature and hand the edit on to
// it, to a host command, or to the ribbon builder; one highlight hook for
// the curve-producing classes.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/fmi.h"

extern "C" {
// Registers the hooks of the die-engineering and vehicle feature classes.
BREVEL_API void DIEENG_init_ui_method();
}

namespace brevel::form_features {
// Whether QJWELD_DIR may name the weld library's folder: an absolute path
// without "." or ".." parts or doubled separators.
bool weld_folder_usable(const char* folder);
}  // namespace brevel::form_features
