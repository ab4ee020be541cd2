// The classic edit-parameters dialogs of the older free-form features and
// of trim-body features, which the edit-parameters dispatcher runs for
// features of those classes.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

// Edits a free-form feature by its type code (curve mesh 110, through
// curves 130, converted surface 140, swept 150, extension 170, extract
// surface 190, offset surface 200), then applies the curve replacements the
// user confirmed for other features. *response ends 1, or the last response
// of the offset-surface and extension dialogs; *status is the parameter
// dialog's status, 1 for an unknown type code, -1 for a dialog that finds a
// record of another type.
BREVEL_API void edit_ss_parms(Norvik::FEATURE_RECORD* feature, int* response, int* status);

// Edits an older trim-body feature: its tool and the side it keeps, under
// the undo mark "Trim Body Feature". *status: -2 a normal end, -3 a
// cancelled tool selection, -4 Back in it, 0 the classic tool menu left
// without a change, the host's error code (the model rolled back), or the
// answer of the host's block command for newer trim features.
BREVEL_API void edit_trim_parameters(Norvik::FEATURE_RECORD* feature, int* status);
