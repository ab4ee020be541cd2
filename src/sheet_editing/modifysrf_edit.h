// Edits of modify-surface features that the surface-editing commands own:
// each starts the host command that edits a feature of its type. The frame's
// modify-surface edit dispatches to them by the feature's type.
#pragma once

#include "brevel_release.h"
#include "hxfeature/fmi.h"
#include "sheet_editing/editff_command.h"  // type 2: MODIFYSRF_2_edit, the Edit Freeform feature

#ifdef BREVEL_EARLIER_RELEASE
// The earlier release edits these types with its own dialogs: Snip
// Surface (earlier_release/surfaces/snipsrf_ui.h) and Pole Smoothing
// (earlier_release/surfaces/preg_ui_dlg.h).
int MODIFYSRF_5_edit(Norvik::FEATURE_RECORD* frec, int* result);
int MODIFYSRF_7_edit(Norvik::FEATURE_RECORD* frec, int* result);
#else
// Type 5: the snip-surface command; its answer is the edit result.
int MODIFYSRF_5_edit(Norvik::FEATURE_RECORD* frec, int* result);
// Type 7: the pole-smoothing command; its answer is the edit result.
int MODIFYSRF_7_edit(Norvik::FEATURE_RECORD* frec, int* result);
#endif
