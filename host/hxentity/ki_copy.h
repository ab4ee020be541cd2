// Copies of kernel entities. The stand-in copies bodies: the copy is a new
// body of the same part with faces where the original's lie, each carrying a
// copy of its original's B-surface where that has one (undoable, like every
// body made).
#pragma once

#include "hxcore/types.h"

// Copies the kernel entity into *copy (its kernel tag). 0, or
// JQ_ERR_NOT_AN_ENTITY / JQ_ERR_WRONG_CLASS (hxentity/entity.h) with *copy
// NULL_TAG for a tag that is no kernel body.
int KI_copyen(tag_t entity, tag_t* copy);
