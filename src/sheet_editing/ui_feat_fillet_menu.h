// Fillet Sheet and Sheet from Curves: the classic menus that build a fillet
// sheet between two face sets, and sheets from the curves of the part
// through the host's hidden-line library.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// The commands, as the host menu starts them.
BREVEL_API void UI_FEAT_fillet_menu();
BREVEL_API void UI_FEAT_sheet_menu();
}
