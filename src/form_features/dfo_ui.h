// Constrain Face: the selection-step dialog that moves a region of faces so
// that a target face meets one constraint to a reference, opened by the
// host's component "UICOMP_constrain_face", and the feature's edit hook.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodel/dfo_constrain.h"

extern "C" {
// Runs the dialog for the component's feature (null: a new feature); 0.
BREVEL_API int DFO_ui_create(Norvik::UICOMP_constrain_face* component);
// Registers the edit hook of constrain-face features.
BREVEL_API void DFO_ui_init_methods();
}

// The edit hook: refuses a feature of a later release, else starts the
// component on the feature. Answers the response it also writes.
int DFO_ui_edit(Norvik::FEATURE_RECORD* feature, int* response);
