// Local Scale: scales a face region of a body about a reference point, axis
// or coordinate system, uniformly, axisymmetrically or by three factors.
// The host's component "UICOMP_lscale" calls these entries.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelcore/lscale.h"

extern "C" {
// Create mode, title "Local Scale"; the engine's response goes to *response. 0.
BREVEL_API int LSCALE_ui_create(Norvik::UICOMP_lscale* component, int* response);
// Edit mode on the feature, title "Edit Local Scale". 0.
BREVEL_API int LSCALE_ui_edit(Norvik::UICOMP_lscale* component, Norvik::FEATURE_RECORD* feature, int* response);
}
