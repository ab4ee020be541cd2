// The host's point sub-dialog of feature commands: the title record (title
// and cue joined by "*"), the caller's remembered point method (kept as
// given) and a point mode.
#pragma once

#include "hxdialog/gt.h"

// A position the user indicates answers 5 and is written to `point`; 1
// Back, 2 Cancel, 3 OK and 4 leave the point as it was. Answers 0.
int UI_FEAT_point_dialog(int* method, C_MSG_PTR title, int mode, int* response, double point[3]);
