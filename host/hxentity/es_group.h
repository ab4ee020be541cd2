// Groups of the work part: a group entity (type 15) that collects other
// entities, as a command gathers what it made from one source.
#pragma once

#include <vector>

#include "hxcore/types.h"

inline constexpr int ENTITY_TYPE_GROUP = 15;

// Error codes of the group calls.
inline constexpr int GROUP_ERR_NO_PART = 1095001;   // no work part
inline constexpr int GROUP_ERR_BAD_GROUP = 1095002; // no such group
inline constexpr int GROUP_ERR_BAD_MEMBER = 1095003; // no such entity, or a group itself

// A new empty group of the work part (undoable) into *group. 0, or
// GROUP_ERR_NO_PART with *group NULL_TAG.
int es1500(tag_t* group);
// Adds an entity to a group; an entity already in it stays once. 0 or an error code.
int GROUP_add_member_to_group(tag_t group, tag_t member);

namespace hx::group {
// The live members of a live group, in the order added (empty for none).
std::vector<tag_t> members(tag_t group);
// The live groups of the part, in creation order.
std::vector<tag_t> groups_of_part(tag_t part);
}  // namespace hx::group
