// The sketch an object belongs to as a sketch member.
#pragma once

#include "hxcore/types.h"

// The sketch of the member, NULL_TAG when the object is no sketch member.
tag_t SKET_ask_sketch_of_member(tag_t object);
