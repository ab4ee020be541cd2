// The classic edits the edit-parameters dispatcher hands free-form and
// trim-body features to. Declared weak: the edits join the library on their
// own; until then an address is null and the dispatcher reports that no
// method serves the feature.
#pragma once

#include "hxfeature/frec.h"

// The classic edit-parameters dialogs of the older free-form features:
// *response their last response, *status what the host parameter dialog
// reported (-1 for a feature of another type).
void edit_ss_parms(Norvik::FEATURE_RECORD* feature, int* response, int* status) __attribute__((weak));
// The edit of a trim-body feature: *status -2 for a normal end, -3 after a
// cancelled tool selection, -4 after Back in it, 0 when the tool menu was
// left without a change, or a host error code.
void edit_trim_parameters(Norvik::FEATURE_RECORD* feature, int* status) __attribute__((weak));
