// The face-pattern edit as the instance command reaches it.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxmodel/iset.h"

// Edits a face-pattern feature in the "Pattern Face" dialog (ptrn_ui.cpp);
// writes the dialog's response and answers 0.
BREVEL_API int PTRN_ui_edit(Norvik::UICOMP_iset* component, Norvik::FEATURE_RECORD* feature, int* response);
