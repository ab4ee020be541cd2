// Section curves: the edit hook of section-curve features, which hands every
// such feature to the host's own Section Curve command.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

extern "C" BREVEL_API void INTSEC_init_ui_method();
// The edit callback: the host command's answer into *status; returns 0.
int INTSEC_UI_edit(Norvik::FEATURE_RECORD* frec, int* status);
