// The face-pattern edit as the instance command reaches it, and the
// lock-undo callback of selection prompts that must keep the Undo button
// locked while the user picks.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxmodel/iset.h"

// Edits a face-pattern feature in the "Pattern Face" dialog (ptrn_ui.cpp);
// writes the dialog's response and answers 0.
BREVEL_API int PTRN_ui_edit(Norvik::UICOMP_iset* component, Norvik::FEATURE_RECORD* feature, int* response);

// Locks the Undo button; answers 0. Installed as a selection's callback.
BREVEL_API int UI_FEAT_lock_undo_cb(QJUI_selection_s* selection, tag_t object, logical selected, void* user_data);
