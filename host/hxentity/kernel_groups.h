// Kernel groups: named collections of faces of one kernel body, which the
// feature model keeps per feature (its face groups). Group tags are kernel
// tags; the stand-in makes groups with hx::entity::create_face_group.
#pragma once

#include <vector>

#include "hxcore/types.h"

// The kernel tag of no entity.
inline constexpr tag_t JQ_ENTITY_null = NULL_TAG;

// The kernel body the group's faces belong to (JQ_ENTITY_null for an empty
// group). JQ_ERR_NOT_AN_ENTITY for no such group.
int JQ_GROUP_ask_part(tag_t group, tag_t* body);
// The group's kernel faces, a kernel list freed with JQ_MEMORY_free.
int JQ_GROUP_ask_entities(tag_t group, int* count, tag_t** entities);

namespace hx::entity {
// A kernel group of the given host faces; its tag, or NULL_TAG when a tag
// names no face. Groups last until the host is reset.
tag_t create_face_group(const std::vector<tag_t>& host_faces);
// The kernel faces of a group, without journaling; null for no group.
const std::vector<tag_t>* group_faces(tag_t group);
}  // namespace hx::entity
