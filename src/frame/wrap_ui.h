// Wrap/unwrap curve: the create and edit dialog that the host's block-style
// component "UICOMP_wrap" opens, and the feature's edit hook.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelgeom/wrap.h"

// Runs the dialog for the component (create, or edit of its feature);
// answers the step engine's response + 5, or the answer of a read warning.
// The host's component finds it by name.
extern "C" {
BREVEL_API int WRAP_create_dialog(Norvik::UICOMP_wrap* component);

// Registers the edit hook of the wrap/unwrap feature.
BREVEL_API void WRAP_init_ui_method();
}
