// Ribbon Builder: the two-step dialog (profile, view direction) in which the
// user makes or edits a die-design ribbon sheet offset from a profile, with
// the cone that shows the offset side, and its entries for the host's block
// command "Norvik::ModlSurfaceUI::Ribbon".
#pragma once

#include "frame/brevel_export.h"
#include "hxvehicle/die_design.h"

extern "C" {
// Starts the host's ribbon command for a new ribbon.
BREVEL_API void DIE_RIBBON_dialog();
// The command's create entry: resets the ribbon data of new ribbons and
// runs the dialog; answers the step engine's result.
BREVEL_API int DIE_RIBBON_dialog_uifw(Norvik::UICOMP_ribbon_builder* component);
// The command's edit entry: runs the dialog on the feature's data; 2 when
// the user cancelled, else 3.
BREVEL_API int DIE_RIBBON_edit_uifw(Norvik::FEATURE_RECORD* feature, Norvik::UICOMP_ribbon_builder* component);
// Edits the ribbon through the host's command; the command's answer in the
// response, and the feature logged for update unless the answer is 2. 0.
BREVEL_API int DIE_RIBBON_edit(Norvik::FEATURE_RECORD* feature, int* response);
}
