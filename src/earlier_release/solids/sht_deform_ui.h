// The deform-sheet (emboss) edit dialog of the earlier release.
#pragma once

#include "hxfeature/frec.h"

// Edits an emboss feature and leaves the dialog's response in `response`.
// Declared weak: the dialog joins the library with the earlier release's
// sheet dialogs; until then its address is null and callers report that no
// method can edit the feature.
void SHT_DEFORM_edit_dialog(FEATURE_RECORD_s* frec, int* response) __attribute__((weak));
