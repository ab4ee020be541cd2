// Hole: a simple, counterbored or countersunk hole on a planar placement
// face or datum plane, optionally up to a thru face, previewed while the
// user edits its parameters, then placed by positioning dimensions and
// committed.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodel/formf.h"

extern "C" {
// Run by the host's command "UICOMP_hole"; the dialog's response.
BREVEL_API int UI_FEAT_hole(Norvik::UICOMP_hole* component);
}
