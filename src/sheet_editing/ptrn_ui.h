// Pattern Face: copies a face region of a body in a rectangular array, in a
// circular array or by reflection. The host's component "UICOMP_ptrn" calls
// the create entry; the instance command of the form features calls the
// edit entry for a pattern-face feature (ptrn_ui_edit.h).
#pragma once

#include "frame/brevel_export.h"
#include "hxmodelcore/ptrn.h"

extern "C" {
// Edit mode when a feature is given, else create mode; title "Pattern
// Face". The engine's response goes to *response.
BREVEL_API void PTRN_ui_create1(Norvik::UICOMP_ptrn* component, Norvik::FEATURE_RECORD* feature, int* response);
}
