// Skin services other commands call: bounded planes made from boundaries
// the user picks, and the demonstration switch of the modelling menus.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

extern "C" {
// Bounded planes, one per accepted boundary, until the user leaves:
// `manage_undo_button` unlocks the Undo button while the user picks; *state
// the last response (1 Back, 2 Cancel, 3 OK). A new list of the features
// made, in order (the caller deletes it), or NULL_TAG when none was made.
BREVEL_API tag_t SKIN_create_bplane_menu_2(logical manage_undo_button, int* state);
// *flag 1 when QJOV_MODL_DEMO is set to anything but "0", else 0.
BREVEL_API void ck_modl_demo_flag(int* flag);
}
