// The members of a host set by tag, whichever kind of set a command hands
// over. An object set holds objects and a tag set holds tags (also of
// entities that are no object-manager objects); walking a tag set as an
// object set finds nothing, so code that takes sets from several commands
// reads them here.
#pragma once

#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/types.h"

namespace brevel {

// Whether the set is a live tag set (false for null).
bool is_tag_set(Norvik::OM::Set* set);

// The members in set order: of a tag set its tags (OM_flatten_tag_set), of
// an object set its objects' tags (OM_flatten_set). 0, none for a null set;
// or the host's code and no members.
int ask_set_members(Norvik::OM::Set* set, std::vector<tag_t>& members);

// A new empty set of the kind of `like`: a tag set for a tag set, else an
// object set.
Norvik::OM::Set* create_set_like(Norvik::OM::Set* like);

// Adds a member by tag: a tag set takes any tag, an object set only the tag
// of an object-manager object (else OM_ERR_INVALID_OBJECT, nothing added).
int add_set_member(Norvik::OM::Set* set, tag_t member);

}  // namespace brevel
