// The builder layer's names for replacing and evaluating a smart object's
// parameters (the same behaviour as SO_replace_parms and SO_evaluate).
#pragma once

#include "hxcore/types.h"

// `object` takes the parameters of `new_object` and keeps its tag. 0,
// SO_ERR_NOT_SMART, or the evaluation's error with nothing changed.
int JA_SMART_OBJECT_replace_parameters(tag_t object, tag_t new_object);
// Computes the object again from its parents. 0, or the update error.
int JA_SMART_OBJECT_evaluate(tag_t object);
