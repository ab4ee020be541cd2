// Edit Sew: changes an existing sew feature. A sheet sew's tool sheets and
// target are changed (bodies the sew consumed are shown as display copies
// that can be picked again); a solid sew's target and tool faces are
// chosen, with a search for the faces the two solids share and the areas
// of the chosen faces; the sew tolerance of both. The earlier release opens
// the dialog from the sew feature's edit hook; the current release's host
// command edits the feature there.
#pragma once

#include "brevel_release.h"

#include "hxfeature/frec.h"

// Apply errors the engine reports: no target, or every tool removed without
// adding one; no target or no tool faces.
inline constexpr int SEW_EDIT_ERR_NO_TARGET_OR_TOOLS = 670369;
inline constexpr int SEW_EDIT_ERR_NO_FACES = 670432;

namespace brevel::sheet_editing {
// Runs the dialog on the sew feature: the engine's final response (-2 OK,
// -3 Cancel).
int sew_edit(Norvik::FEATURE_RECORD* feature);
}  // namespace brevel::sheet_editing

#ifdef BREVEL_EARLIER_RELEASE
// The sew feature's edit hook: *status the engine's final response; answers 0.
int SEW_edit_ui_menu(Norvik::FEATURE_RECORD* frec, int* status);
#endif
