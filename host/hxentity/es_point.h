// Plain point objects of the work part that commands make to show a
// position (markers that can be picked).
#pragma once

#include "hxcore/types.h"

// A new point of the work part at the coordinates; NULL_TAG when none is made.
tag_t ES_create_point(const double coordinates[3]);
