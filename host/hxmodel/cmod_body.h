// Bodies made outside the feature model joining it: stripping a kernel
// body of model data and adding it to the work part as a body of its own.
// In a file of its own: several commands add bodies this way.
#pragma once

#include "hxcore/types.h"

// Takes the model data (attributes, feature links) off a kernel body.
// Recorded.
int strip_qj_body(tag_t kernel_body);
// Adds the kernel body to the work part's feature model as a new body
// under a parameterless ("BREP") feature (undoable). *error 0 or a host
// code (1 for no body); answers it. Event `model.body-added` {body}.
int ui_add_cmod_data(tag_t kernel_body, int* error);
