// Edits of modify-surface features that the surface-editing commands own:
// each starts the host command that edits a feature of its type. The frame's
// modify-surface edit dispatches to them by the feature's type.
#pragma once

#include "hxfeature/fmi.h"

// Type 2: edits the feature again through the free-form edit and updates it.
// Declared weak: the free-form edit joins the library on its own; until then
// the address is null and the dispatcher answers that no method serves it.
int MODIFYSRF_2_edit(Norvik::FEATURE_RECORD* frec, int* result) __attribute__((weak));
// Type 5: the snip-surface command; its answer is the edit result.
int MODIFYSRF_5_edit(Norvik::FEATURE_RECORD* frec, int* result);
// Type 7: the pole-smoothing command; its answer is the edit result.
int MODIFYSRF_7_edit(Norvik::FEATURE_RECORD* frec, int* result);
