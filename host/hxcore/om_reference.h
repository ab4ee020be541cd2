// References between persistent objects: which top objects (features, say)
// refer to an object (a dimension). Services add references as they make
// objects; the object manager walks them for the library. Undoable.
#pragma once

#include "hxcore/types.h"

// Called per referencing object (a FEATURE_RECORD* for feature records); a
// non-zero answer stops the walk.
using OM_reference_cb_t = int (*)(void* object, void* data);

// Walks the top objects of class `class_id` (or a subclass) that refer to
// `object`, in the order the references were made. Answers the callback's
// stopping answer, or 0.
int OM_for_all_referencing_top_objects(tag_t object, int class_id, OM_reference_cb_t callback, void* data);

namespace hx::references {
void add(tag_t referencing, tag_t referenced);
}  // namespace hx::references
