// Reblend Face: the user picks blend faces (singly, as whole chains, or as
// lists), sees each listed with its current radius, types one new radius
// and confirms; the host's reblend feature is created or edited. The host's
// component "UICOMP_reblend" calls the entries.
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "hxmodel/reblend.h"
#include "hxeval/bsurf.h"

extern "C" {
// The create dialog: 0, or the reblend's status after OK.
BREVEL_API int REBLEND_ui_create(Norvik::UICOMP_reblend* component);
// The edit dialog of the feature: the dialog's response in *response; 0,
// the reblend's status after OK, or the host's code for a feature it cannot read.
BREVEL_API int REBLEND_ui_edit(Norvik::UICOMP_reblend* component, Norvik::FEATURE_RECORD* feature, int* response);
// Debug display of a B-surface's parameter directions: "U" and "V" at the
// ends of unit arrows from the middle of the surface.
BREVEL_API void draw_uv(BSURF_DATA* surface);
}

namespace brevel::sheet_editing::reblend {
// The run's routines without a dialog, as a list gesture drives them:
// Initialise, Add list of the faces, then Cleanup. The number of entries
// the list made.
int add_faces_as_list(const std::vector<tag_t>& faces);
}  // namespace brevel::sheet_editing::reblend
