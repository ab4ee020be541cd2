// The Enlarge drag dialog of feature editing: Linear or Natural, and U-Min,
// U-Max, V-Min and V-Max each as a percentage slider and an expression text,
// with Reset and Reselect Face. Declared weak for its callers, which answer
// that no method serves the drag where the library is built without it;
// enlarge_drag_loop.cpp defines it.
#pragma once

#include "handles/bs_drag.h"
#include "hxfeature/frec.h"

// (drag block, four percentages in and out, four 1024-character expression
// texts in and out, mode (1: the drag state's face as it is), two flags
// (the first set by Reselect Face), the feature). -2 or -5 accepted, -3
// cancelled, -4 left (an invalid text, or Reselect Face).
extern "C" int ENLARGE_DRAG_event_loop(BS_DRAG_animate_s* animate, double* percentages, char** texts, int mode,
                                       int* flags, Norvik::FEATURE_RECORD* frec) __attribute__((weak));
