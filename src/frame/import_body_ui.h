// Import body features: their information listing and the edit dialog that
// updates, redefines (or relinks) or deletes the link to the imported file.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// Registers the edit dialog and the inquire callback of the import body class.
BREVEL_API void IMPORT_body_init_feature_parms_ui_methods();
}
