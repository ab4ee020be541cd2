// Replacement of a studio surface's defining curve when the user replaces a
// curve of the model: the feature takes the new curve where it had the old
// one, without asking the user, and is logged for update.
#pragma once

#include "hxfeature/frec.h"

// `pair` is (new curve, old curve). *status becomes -1 when the feature is
// not of the function's kind, and is left alone otherwise.
void replace_ssmesh_curves(Norvik::FEATURE_RECORD* feature, unsigned pair[2], int* status);
// `direction`: 1 keeps the new curve's sense, 0 or less reverses it.
void replace_ssweep_curves(Norvik::FEATURE_RECORD* feature, unsigned pair[2], int direction, int* status);
void replace_sscfit_curves(Norvik::FEATURE_RECORD* feature, unsigned pair[2], int direction, int* status);
