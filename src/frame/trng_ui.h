// Edge sweep to target body: the edit dialog of the feature, in which the
// user picks the edges to sweep again and changes the distance.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

// Runs the "Sample Feature UI" dialog on the feature with the text of its
// distance expression; on OK the feature is changed. Answers the dialog's
// response.
extern "C" BREVEL_API int UI_TRNG_edit_feature_dialog(Norvik::FEATURE_RECORD* frec, const char* distance);
