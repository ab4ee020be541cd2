// Cycling a part's entities of one type, whatever their subtype.
#pragma once

#include "hxcore/types.h"

// Cycles the part's entities of `type` in creation order: *entity is the
// previous one (NULL_TAG to start) and becomes the next, or NULL_TAG after
// the last. 0, or RM_ERR_NO_ENTITY for a null pointer.
int ES_cycle_entities_by_type(tag_t part, int type, tag_t* entity);
