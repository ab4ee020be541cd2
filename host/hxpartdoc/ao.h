// References of the model: what refers to one object is made to refer to
// another (the same object twice re-registers it), or to several. The host
// keeps each hand-over undoably: an undo takes it back.
#pragma once

#include <vector>

#include "hxcore/types.h"

inline constexpr int AO_ERR_BAD_ARGUMENT = 1790057;  // a negative count, or a null array with a count

// 0, or a code. Recorded.
int AO_replace_reference(tag_t old_object, tag_t new_object);
// What referred to any of the old objects refers to the new objects from
// now on (one call hands all of them over; no new object leaves the old
// references in place). 0, or AO_ERR_BAD_ARGUMENT with nothing handed over.
// Recorded with both lists.
int AO_replace_multi_references(int old_count, const tag_t* old_objects, int new_count, const tag_t* new_objects);

namespace hx::ao {
// The objects the references of `old_object` were handed to last (none when
// they never were, or the hand-over was undone).
std::vector<tag_t> replacement_of(tag_t old_object);
}  // namespace hx::ao
