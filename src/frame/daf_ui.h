// Data-access features: the information listing of a feature that carries
// data translated from another system.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/fmi.h"

extern "C" {
// Registers the listing as the inquire method of the data-access class.
BREVEL_API void DAF_init_ui_method();
}

namespace brevel::frame {
// The inquire callback: writes the listing and answers 0.
int daf_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* result);
}  // namespace brevel::frame
