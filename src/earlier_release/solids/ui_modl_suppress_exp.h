// Suppress by Expression: features of the work part get a suppression
// expression (1 keeps a feature active, 0 suppresses it), one each or one
// shared, or lose it again; "List" writes the features an expression
// controls to the listing window.
#pragma once

#include "frame/brevel_export.h"

extern "C" BREVEL_API void UI_MODL_suppress_exp();
