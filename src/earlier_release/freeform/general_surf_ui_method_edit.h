// The edit dialog the earlier release registers for general-surface
// features, and the two dialogs it dispatches to.
#pragma once

#include "hxfeature/frec.h"

// Edits the feature with Duvuda Vodurod (first section string a section
// object) or the N x N dialog; *status the dialog's result. Returns 0, the
// N x N dialog's loading error, FMI_ERR_NO_METHOD while the dialog it needs
// is not in the library (nothing opened), or GENSURF_ERR_NOT_GENERAL_SURFACE
// for a feature without general-surface parameters or a null status.
int GENERAL_SURF_edit_dialog(FEATURE_RECORD_p_t frec, int* status);

// Declared weak: the N x N dialog joins the library with its own module;
// until then the address is null and the edit answers "no method".
void UI_SURF_NXN__edit_ui(FEATURE_RECORD_p_t frec, int* error, int* status) __attribute__((weak));
