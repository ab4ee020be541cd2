// The type menus of hole and slot parameter editing: change the type, make
// the feature thru (picking and checking its thru faces) or not, or make it
// a sheet-metal feature; the host then changes the feature.
#pragma once

#include "hxfeature/frec.h"

// *changed becomes true when the thru faces were removed here; otherwise the
// host's edit function decides it (preset false).
void HOLE_edit_menu(Norvik::FEATURE_RECORD* frec, bool* changed);
void SLOT_edit_menu(Norvik::FEATURE_RECORD* frec, bool* changed);
// Picks the hole's thru face: 3 with *face set, 1 Back, 2 Cancel.
int HOLE_select_thru_face(Norvik::FEATURE_RECORD* frec, tag_t* face);
// Picks the slot's starting and ending thru faces: 3 with both set, 1 Back
// (on the starting face), 2 Cancel.
int SLOT_select_thru_faces(Norvik::FEATURE_RECORD* frec, tag_t faces[2]);
