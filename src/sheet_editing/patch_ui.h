// Patch: a tool sheet replaces the region of a target body it cuts off on
// the removal side, or closes a hole in it. Three selection steps (target
// body, tool sheet, tool face) with an arrow for the removal direction and
// the options Create Hole Patch, Reverse Removal Direction, Remove Tool and
// Tolerance. The earlier release opens the dialog from its menu and from
// the patch feature's edit hook; the current release's host command does
// both there.
#pragma once

#include "brevel_release.h"

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

namespace brevel::sheet_editing {
// Runs the dialog creating a patch (feature null) or editing the feature,
// whose inputs are loaded first: 3 after OK, 2 after Cancel (and after a
// feature the host cannot read, which is reported).
int patch_run(Norvik::FEATURE_RECORD* feature);
}  // namespace brevel::sheet_editing

#ifdef BREVEL_EARLIER_RELEASE
extern "C" {
// Menu action: a new patch feature.
BREVEL_API void PATCH_create_feature();
}
// The patch feature's edit hook: *result 3 (OK) or 2 (Cancel); answers 0.
int PATCH_ui_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result);
#endif
