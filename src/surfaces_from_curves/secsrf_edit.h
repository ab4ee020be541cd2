// Section surface features in the part navigator: the edit, which sends
// each feature by its creation method to the host command that edits it or
// to the classic edit loop, and the information listing.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/fmi.h"

extern "C" {
// Registers the edit and inquire callbacks of the section-surface class (on
// every call).
BREVEL_API void SECSRF_init_ui_method();
}

// The edit callback: 0 with *response the edit's answer; a method outside
// 1 to 25 starts nothing and leaves *response.
int SECSRF_edit(Norvik::FEATURE_RECORD* frec, int* response);
// The inquire callback: writes the listing and answers 0.
int SECSRF_inquire(Norvik::FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS* parms, int* result);
