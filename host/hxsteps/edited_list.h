// Edited-object lists: the objects a command is editing, which the host
// draws in its edit style while they are on a list. List 0 holds the edited
// objects, list 1 their targets. Refreshing a list redraws its members as
// normal and empties it. The fixture checks that a command leaves no entry.
#pragma once

#include <vector>

#include "hxcore/types.h"

// A list number other than 0 or 1, or an object that is not a host object.
inline constexpr int EDITED_LIST_ERR_BAD_INPUT = 1150101;

// Adds objects to the end of a list; an object already on it stays where it
// is. 0, or EDITED_LIST_ERR_BAD_INPUT (the list unchanged).
int EDITED_LIST_add_to_list(int list, tag_t object);
int EDITED_LIST_add_objects_to_list(int list, int count, const tag_t* objects);
// Takes an object off a list (nothing when it is not on it). 0 or EDITED_LIST_ERR_BAD_INPUT.
int EDITED_LIST_remove_from_list(int list, tag_t object);
// The list's objects as an array from the host allocator (SM_free; null with
// a count of 0). 0 or EDITED_LIST_ERR_BAD_INPUT.
int EDITED_LIST_ask_objs(int list, int* count, tag_t** objects);
// Redraws the list's objects as normal and empties the list (event
// "edited.refresh" {list}). 0 or EDITED_LIST_ERR_BAD_INPUT.
int EDITED_LIST_refresh(int list);

namespace hx::edited {
std::vector<tag_t> list(int list);
}  // namespace hx::edited
