// References between persistent objects: which top objects (features, say)
// refer to an object (a dimension). Services add references as they make
// objects; the object manager walks them for the library. Undoable.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/types.h"

// Called per referencing object (a FEATURE_RECORD* for feature records); a
// non-zero answer stops the walk.
using OM_reference_cb_t = int (*)(void* object, void* data);

// Walks the top objects of class `class_id` (or a subclass) that refer to
// `object`, in the order the references were made. Answers the callback's
// stopping answer, or 0.
int OM_for_all_referencing_top_objects(tag_t object, int class_id, OM_reference_cb_t callback, void* data);

// The top objects of class `cls` (or a subclass; Norvik::OM::ObjectClassId
// for any) that refer to `object`, in the order the references were made
// (for Norvik::OM::ObjectClassId and an expression, then its users as the
// reference search finds them, hxmodelcore/exp_refs.h):
// their tags in a block the caller frees with SM_free (null for none), and
// their count.
int OM_ask_referencing_top_objects(tag_t object, Norvik::OM::ClassId cls, int* count, tag_t** referencing);
int OM_count_referencing_top_objects(tag_t object, Norvik::OM::ClassId cls);

// The objects that refer to `object` (a live object of the object manager or
// a host object such as an expression handle of hxpartdoc/exp.h): the live
// objects with a reference attribute (type OM_TYPE_REFERENCE, scalar or
// array) that holds it, in creation order, then, for an expression handle,
// the handles of the expressions whose formulas use it. A block of pointers
// the caller frees with SM_free (null for none), and their count. 0, or
// OM_ERR_INVALID_OBJECT for null outputs.
int OM_ask_referencing_objects(const void* object, int* count, void*** referencing);

namespace hx::references {
void add(tag_t referencing, tag_t referenced);
}  // namespace hx::references
