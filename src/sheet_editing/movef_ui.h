// Move Region: moves a face region of a body by a rigid transformation made
// in one of the four transformation dialogs. The host's component
// "UICOMP_movef" calls these entries.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelcore/movef.h"

extern "C" {
// Create mode, title "Move Region"; the engine's response is not passed on. 0.
BREVEL_API int MOVEF_ui_create(Norvik::UICOMP_movef* component);
// Edit mode on the feature; the engine's response goes to *response. 0.
BREVEL_API int MOVEF_ui_edit(Norvik::UICOMP_movef* component, Norvik::FEATURE_RECORD* feature, int* response);
}
