// Display attributes by entity type.
#pragma once

#include "hxcore/types.h"

struct DSS_ATTR_entity_type_s {
    int type;
    int subtype;  // -1: every subtype
};

int DSS_ATTR_set_show_through_by_entity_type(const DSS_ATTR_entity_type_s* types, int count, logical on);
// Draws the object through other geometry while on; `mode` as the callers
// pass it (1) (recorded).
int DSS_ATTR_set_show_through(tag_t object, int mode, logical on);
// Brackets a series of display changes of `count` objects so the display
// is redrawn once at the end (recorded).
int DSS_ATTR_begin_series_of_changes(int count);
int DSS_ATTR_end_series_of_changes();
