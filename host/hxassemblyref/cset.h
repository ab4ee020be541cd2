// Component sets: named sets of the components of an assembly part (kept
// with the model, undoably), and the host's dialog that picks one of the
// work part's sets. The components are part occurrences below the part.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"

inline constexpr int CSET_ERR_NO_PART = 1162001;  // no part to hold the set, or a null argument
inline constexpr int CSET_ERR_NO_SET = 1162002;   // no component set of that tag

// A new empty set of the part named `name` ("" or null: unnamed) into *set.
// 0 or CSET_ERR_NO_PART.
int CSET_create_component_set(tag_t part, const char* name, tag_t* set);
// 0 or CSET_ERR_NO_SET.
int CSET_delete_component_set(tag_t set);
// Adds the components (flags: one byte per component, passed through);
// each component is added once. 0, CSET_ERR_NO_SET, or CSET_ERR_NO_PART for
// a negative count or no array.
int CSET_add_components_to_set(tag_t set, int count, const tag_t* components, const char* flags);
// The set's name into *name (host allocator, caller frees). 0, or
// CSET_ERR_NO_SET with *name null.
int CSET_ask_name_of_tag(tag_t set, char** name);

// The dialog "Component Sets": an option menu "Component Set" of the work
// part's sets by name; OK answers -2 with the chosen set (NULL_TAG when the
// part has none), Cancel -3 and Back -4 with NULL_TAG. The chosen set is
// highlighted (UI_CSET_unhighlight takes it off).
int UI_CSET_select_in_wkpt(tag_t* set);
// Takes the highlight of the set off (mode 1: every member). 0, or
// CSET_ERR_NO_SET.
int UI_CSET_unhighlight(int mode, tag_t set);

namespace hx::cset {
// The sets of a part, oldest first, and a set's members (not journaled).
std::vector<tag_t> sets_of(tag_t part);
std::vector<tag_t> members(tag_t set);
bool highlighted(tag_t set);
}  // namespace hx::cset
