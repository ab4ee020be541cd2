// The type menus of hole and slot parameter editing: change the type, make
// the hole thru (picking and checking its thru face) or not, or make it a
// sheet-metal hole; the host then changes the feature.
#pragma once

#include "hxfeature/frec.h"

// *changed becomes true when the thru face was removed here; otherwise the
// host's edit function decides it (preset false).
void HOLE_edit_menu(Norvik::FEATURE_RECORD* frec, bool* changed);
// Picks the hole's thru face: 3 with *face set, 1 Back, 2 Cancel.
int HOLE_select_thru_face(Norvik::FEATURE_RECORD* frec, tag_t* face);
