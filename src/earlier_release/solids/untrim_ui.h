// The edit dialog of untrim and unsew features in the earlier release: the
// faces the feature acts on, kept in its face collector, and for an unsew
// feature whether it unsews all faces.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

// The edit-dialog callback of UNTRIM_parms (UNTRIM_ui_init_method registers
// it): *exit_code is the dialog's answer; returns 0.
BREVEL_API int UNTRIM_UI_edit_dialog(FEATURE_RECORD_s* feature, int* exit_code);
