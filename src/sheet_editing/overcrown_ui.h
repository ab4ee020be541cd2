// Global Shaping: faces or bodies reshaped by a law surface (overcrown,
// stretch or variable offset, as sheet or solid). The designer picks the
// faces or bodies, defines the law surface, and one global-shaping feature
// is made per group of them, or the one feature edited.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/overcrown.h"

extern "C" {
// Creating, started by the host's global-shaping component. 0.
BREVEL_API int OVERCROWN_create_menu(Norvik::UICOMP_overcrown* component);
// Editing the feature; *response the dialog's answer. 0.
BREVEL_API int OVERCROWN__edit(Norvik::UICOMP_overcrown* component, Norvik::FEATURE_RECORD* feature, int* response);
}

// Makes one feature per face group, then one per body group, or edits the
// record's feature, from step 0's selection. 0 or the first error code.
int OVERCROWN_create_or_edit_features(UI_STEPS_data_s* engine, OVERCROWN_s& record);
