// Features that reference an object (another feature, a body, an
// expression): the host keeps who refers to what; recording a reference is
// undoable.
#pragma once

#include "hxfeature/frec.h"

// The referencing features, an array from the host allocator (SM_free); null
// with a count of 0 when there are none. 0, or FREC_ERR_NO_MEMORY (none given).
int FREC_ask_referencing_frecs_of_object(tag_t object, int* count, Norvik::FEATURE_RECORD*** frecs);

// The same, only the features of the part the object lies in (an entity's
// part, a face reference's face's, a feature's own).
int FREC_ask_referencing_frecs_in_same_part(tag_t object, int* count, Norvik::FEATURE_RECORD*** frecs);

namespace hx::feature {
void add_referencing(tag_t object, tag_t feature);
}  // namespace hx::feature
