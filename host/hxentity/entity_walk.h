// The stand-in's own walk of every entity, for its model digest. Not a host
// header: the library finds entities through the host's calls.
#pragma once

#include <functional>

#include "hxentity/entity.h"

namespace hx::entity {

// Visits every entity of every part in creation order, without journaling;
// the visitor must not change entities.
void for_each_entity(const std::function<void(const Entity&)>& visit);

}  // namespace hx::entity
