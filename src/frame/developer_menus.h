// Developer menus the host starts by name: the object manager's tracing
// switches, the modeling debug utilities and the kernel API test dialog.
#pragma once

#include "frame/brevel_export.h"

// Returns the last menu answer (4 or less).
extern "C" BREVEL_API int watch_feature_method();
extern "C" BREVEL_API void showModeling();
// Returns the dialog's end code (-3 or -4).
extern "C" BREVEL_API int QX_test_dialog();
