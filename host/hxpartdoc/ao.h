// References of the model: what refers to one object is made to refer to
// another (the same object twice re-registers it).
#pragma once

#include "hxcore/types.h"

// 0, or a code. Recorded.
int AO_replace_reference(tag_t old_object, tag_t new_object);
