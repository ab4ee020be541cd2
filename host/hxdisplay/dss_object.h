// Display updates of single objects: regenerating an object's display, its
// name display, and the display of a smart object after it was hidden.
// Recorded: the stand-in draws nothing.
#pragma once

#include "hxcore/types.h"

int DSS_regenerate_object(tag_t object);
// The name display of an object whose name changed.
int DSS_NAME_update_object(tag_t object);
// The object's attributes after a name change (the host's own routine).
int at020(tag_t object);
// Brings the display of a smart object in line with its visibility.
int ds0316(tag_t object);
