// The edit dialog the earlier release registers for general-surface
// features, and the two dialogs it dispatches to.
#pragma once

#include "hxfeature/frec.h"

// Edits the feature with Duvuda Vodurod (first section string a section
// object) or the N x N dialog; *status the dialog's result. Returns 0, the
// N x N dialog's loading error (nothing opened), or
// GENSURF_ERR_NOT_GENERAL_SURFACE for a feature without general-surface
// parameters or a null status.
int GENERAL_SURF_edit_dialog(FEATURE_RECORD_p_t frec, int* status);
