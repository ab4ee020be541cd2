// The selection steps of the face-pattern command (rectangular, circular and
// mirror patterns), handed to the step engine when the command runs.
#pragma once

#include "hxsteps/ui_steps.h"

// Seed, Boundary, X-Axis, Y-Axis, Planar Reference. The cue of row 3 and rows
// 4 and 5 are completed when the library loads.
extern UI_STEPS_sel_step_s PTRN_selection_steps[5];

inline constexpr int PTRN_step_code_faces = 1;
inline constexpr int PTRN_step_code_reference = 200;
