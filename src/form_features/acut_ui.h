// Assembly Cut: the feature's edit and highlight hooks. Editing a cut starts
// the host's command; highlighting a cut highlights the subtract features it
// made.
#pragma once

#include "frame/brevel_export.h"
#include "hxfeature/fmi.h"

extern "C" {
// Registers the edit and highlight hooks of assembly cuts.
BREVEL_API void ACUT_init_ui_method();
}
