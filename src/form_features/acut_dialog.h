// Assembly Cut dialog of the earlier release: the user picks target bodies
// in components and tool bodies, and the cut is made or remade through the
// host. The menu entry creates cuts; the edit hook edits them here.
#pragma once

#include "brevel_release.h"

#ifdef BREVEL_EARLIER_RELEASE
#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

extern "C" {
// The menu entry: the dialog for a new cut.
BREVEL_API void UI_ACUT_dialog();
}

// The step dialog for the cut (null: a new one); answers the engine's result.
int ACUT_run_dialog(Norvik::FEATURE_RECORD* feature);
#endif
