// Small prompt services of the classic boundary edits: ending a selection
// prompt's pass, loading the widest filter into a selection, saving and
// restoring a menubar button's state around a constructor dialog, and
// making a datum plane from a point and a normal. Recorded, but for the
// plane, which is made in the work part.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/sel.h"

int SEL_terminate_selection(QJUI_selection_s* selection);
int SEL_load_maxFilter(QJUI_selection_s* selection);
// mbtst saves the state of menubar button `button` into *state; mbtcl puts
// it back.
int mbtst(int* state, const int* button);
int mbtcl(int* state, const int* button);
// A datum plane through the point with the normal: *plane its tag. 0, or 1
// for a null argument.
int ES_create_plane(const double point[3], const double normal[3], tag_t* plane);
// Tells the model of an object the library made (its display and update).
// Recorded.
int k4691(const tag_t* object);
