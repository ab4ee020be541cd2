// Plain point entities of the work part, made at coordinates (a temporary
// point a command deletes again, say).
#pragma once

#include "hxcore/types.h"

// A new point of the work part at the coordinates (undoable), NULL_TAG for
// no work part or no coordinates.
tag_t ES_create_point(const double coordinates[3]);
// A new point of `part` at the coordinates (undoable), NULL_TAG for no such
// part or no coordinates.
tag_t ES_create_point_in_part(tag_t part, const double coordinates[3]);
