// Modeling preferences: the start-up registrations and the "Modeling
// Preferences" dialog the menubar starts.
#pragma once

#include "frame/brevel_export.h"

// Once after the library is loaded: the root-part-change callback, the
// animation customer defaults, the rebuild limits and the visibility rule of
// "Solids_PropagateDelete".
extern "C" BREVEL_API void MODL_UI_PREFS__init_internal();
// Runs the dialog to its end.
extern "C" BREVEL_API void MODL__ui_preferences();
// Applies the host's preview resolution and triangular-mesh preference to
// the preview and to an open preferences dialog.
void modl_pref_update_preview_resolution();
