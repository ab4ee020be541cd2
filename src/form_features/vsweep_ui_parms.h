// The variational-sweep dialog and the feature-type registration that makes
// it the edit dialog of variational-sweep features.
#pragma once

#include "frame/brevel_export.h"

// Registers the edit dialog of variational-sweep features.
extern "C" BREVEL_API void VSWEEP_init_ui_method();
