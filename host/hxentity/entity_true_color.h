// The colour an entity shows: its own, as the display writers set it.
#pragma once

#include "hxcore/types.h"

// *color gets the colour the entity is drawn in. 0, or RM_ERR_NO_ENTITY
// (colour untouched).
int ES_ask_entity_true_color(tag_t entity, int* color);
