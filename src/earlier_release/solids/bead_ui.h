// The Bead command: a rib of a U, V or circular section along centerline
// curves on a placement face, made or edited through a selection-step
// dialog. BEAD_dialog_o is the menu entry; BEAD_init_ui_method_o makes the
// same dialog the edit dialog of bead features.
#pragma once

#include "frame/brevel_export.h"

extern "C" BREVEL_API void BEAD_dialog_o();
extern "C" BREVEL_API void BEAD_init_ui_method_o();
