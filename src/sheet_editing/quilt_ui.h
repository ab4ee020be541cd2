// Edit Quilt Surface: the edit dialog of a quilt feature. The user reselects
// the driver (a mesh of curves or a B-surface face) and the target faces in
// selection steps set up for the feature's driver type, changes projection
// and tolerances, and the host updates the feature.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

extern "C" {
// Registers QUILT_ui_edit as the quilt feature's edit dialog (hub, once after start-up).
BREVEL_API void QUILT_init_ui_method();
}

// The edit hook: runs the dialog on the feature; *response gets the
// engine's response plus 5 (3 after OK, 2 after Cancel). Returns 0.
int QUILT_ui_edit(Norvik::FEATURE_RECORD* feature, int* response);
