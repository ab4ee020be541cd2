// Editing sketch features: a linked sketch goes to the linked-sketch
// editor, a constraint-solved sketch the host is redefining to the sketch
// task, any other to Edit Sketch (feature_editing/edit_feature_sketch.h).
// The sketch is shown while it is edited and hidden again, with the
// navigator refreshed, on every exit.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

BREVEL_API void SKETCH_init_ui_method();
// The sketch edit callback; *response gets the editor's result.
BREVEL_API int SKETCH_edit_sketch_cb(Norvik::FEATURE_RECORD* frec, int* response);
// Runs the sketch task on the sketch: -3 when the user cancelled it, else -2.
BREVEL_API int SKETCH_enter_task_environment(tag_t sketch);
