// Host services the edit-parameters dispatcher asks that not every host
// provides. Declared weak: where the host lacks one its address is null and
// the dispatcher goes on as the comment of each says.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// Evaluates a placed user-defined feature again after its parameters
// changed (mode 0); *error 0 or the host's code. Absent: the dispatcher
// reports that no method serves the evaluation.
void execute_udf_func(tag_t udf, int mode, int* error) __attribute__((weak));
