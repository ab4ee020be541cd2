// Replace Face, the edit of older replace-face features: target faces, the
// faces among the detected blends that are not blends, and the tool face
// (none with Simplify Surface). Newer features are edited by the host's own
// command.
#pragma once

#include "hxfeature/frec.h"

// Registers REPF_ui_edit as the edit dialog of replace-face features.
void REPF_ui_init_methods();
// The edit hook: the host command on a newer feature, else the dialog
// titled "Replace Face"; the answer goes to *response. 0.
int REPF_ui_edit(Norvik::FEATURE_RECORD* feature, int* response);
