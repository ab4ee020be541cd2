// Sketch on Path: a sketch on a datum plane that the user places along a path.
#pragma once

#include "frame/brevel_export.h"

// The menu command: places a datum plane and axis on a path in the on-path
// dialog, makes a sketch "SKETCH_ON_PATH_nnn" on them and enters the sketch
// task. Cancel leaves the model as it was.
extern "C" BREVEL_API void VSWEEP_sketch_on_path();
