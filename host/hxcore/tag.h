// Tags: unsigned 32-bit handles of persistent host objects. A tag is never
// handed out twice in a session; the tag of a deleted object is stale.
#pragma once

#include "hxcore/om_class.h"
#include "hxcore/types.h"

// The object the tag names, or null for a stale, unknown or null tag.
void* TAG_ask_pointer_of_tag(tag_t tag);
// The identifier of the tagged object inside the part file it was read from,
// 0 when it has none (the stand-in answers what a test programs).
int TAG_ask_sub_file_id_of_tag(tag_t tag);
// True when the tag names a live object of class `cls` or a subclass.
logical OM_check_tag_class(tag_t tag, Norvik::OM::ClassId cls);

namespace hx::om {
// A class whose objects a service keeps outside the object manager (the
// part occurrences of the assembly trees): OM_check_tag_class asks the
// service's test for it. Answers the class's identifier, fixed for the
// process.
Norvik::OM::ClassId register_service_class(logical (*is_member)(tag_t tag));
}  // namespace hx::om
