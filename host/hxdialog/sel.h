// Selection lists: the objects a popup menu or a default action is built
// for, in pick order, with the current object (the one under the cursor).
// The host makes a list for every popup it builds and frees what is left
// of it afterwards; a live-list balance check catches a list nobody freed.
#pragma once

#include <vector>

#include "hxcore/types.h"

struct SEL_list_s;

// The number of objects in the list (0 for a null list).
int SEL_ask_num_objects_in_list(const SEL_list_s* list);
// Walks the list: start with *cursor = 0; answers the next object's tag and
// advances, or NULL_TAG after the last one.
tag_t SEL_find_next_in_list(const SEL_list_s* list, int* cursor);
// The tags in pick order, an allocated array the caller frees with SM_free
// (null with a count of 0). Returns 0, or 1 for a null list.
int SEL_ask_tags_in_list(const SEL_list_s* list, int* count, tag_t** tags);
// The current object of the list, NULL_TAG when there is none.
tag_t SEL_ask_current_object(const SEL_list_s* list);
// Frees the list; `free_objects` also drops the list's hold on its objects.
void SEL_free_list(SEL_list_s* list, logical free_objects);
// The list of the selection the user is working on, or null when no
// selection context is current.
SEL_list_s* SEL_ask_current_selection_context();

namespace hx::selection {

// A new list of `objects` in order; `current` defaults to none.
SEL_list_s* make_list(const std::vector<tag_t>& objects, tag_t current = NULL_TAG);
// The selection context SEL_ask_current_selection_context answers (the host
// keeps the list); an empty vector ends the context.
void set_current_context(const std::vector<tag_t>& objects);
int live_lists();

}  // namespace hx::selection
