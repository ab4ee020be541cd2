// Edit Sketch of a feature defined by sketches (sweeps, skins, sketch
// features): the user picks one of the feature's sketches when it has
// several, and the sketch is edited by the sketcher's dimension dialog or
// the classic sketcher.
#pragma once

#include "hxcore/types.h"

// `sketches` is a kernel list of the feature's sketches. *response ends in
// the classic scheme (1 Back, 2 Cancel, 3 OK) or as the sketcher's
// dimension dialog answered (-2 OK, -3 Cancel, -4 Back): 1 when there was
// nothing the user could edit.
void edit_feature_sketch(tag_t sketches, int* response);
