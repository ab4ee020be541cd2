// Boss: a cylindrical, optionally tapered boss on a planar placement face
// or datum plane, previewed with its dimensions while the user edits
// diameter, height and taper angle, then placed by positioning dimensions
// and united with its target.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodel/formf.h"

extern "C" {
// Run by the host's command "UICOMP_boss"; the dialog's response.
BREVEL_API int UI_FEAT_boss(Norvik::UICOMP_boss* component);
}
