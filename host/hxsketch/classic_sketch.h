// The classic sketcher: the sketch it edits is named by the current-sketch
// word of its global record `tolcom` (0: none), which a command sets by the
// sketch's name (`sktsel`) and clears when it is done (the stand-in's
// balance check "classic sketch" fails for a word left set). `skt101` is
// its edit menu; a sketch may keep the face it was made on, which the
// edit displays again afterwards. Whether the newer sketcher runs in demo
// mode decides whether its dimension dialog may edit a sketch of type 1.
#pragma once

#include "hxcore/types.h"

// The classic sketcher's global record.
struct TOLCOM_s {
    tag_t current_sketch;  // the sketch the classic sketcher works on, 0 for none
};
extern TOLCOM_s tolcom;

// Makes the sketch of the work part named `name` (in any letter case) the
// classic sketcher's: its tag into *current_sketch. 0, SKET_ERR_BAD_INPUT
// for a null argument, SKET_ERR_NOT_A_SKETCH for no sketch of that name
// (*current_sketch unchanged).
int sktsel(const char* name, tag_t* current_sketch);
// The classic sketch edit menu on `sketch`: event `sketch.classic_edit`
// {sketch}, then the user's answer into *response: 1 Back, 2 Cancel, 3 OK,
// 4 an alternative, 5 an edit made (the caller shows the menu again). 0, or
// SKET_ERR_NOT_A_SKETCH (the response untouched) for no sketch.
int skt101(tag_t sketch, int* response);
// The face the sketch was made on into *face (NULL_TAG for none; recorded,
// programmable). 0.
int ui_get_sketch_linked_face(tag_t sketch, tag_t* face);
// Whether the newer sketcher runs in demo mode: true unless a test or a
// session programs false.
logical SKET_is_sketch_in_demo();
