// States and kinds of host entities beyond their type: asleep (suppressed
// or rolled back), condemned (about to be deleted), displayable.
#pragma once

#include "hxcore/types.h"

// True when the object is asleep / condemned. The stand-in answers what a
// test programs, or false.
logical RM_ask_sleep_state(tag_t object);
logical RM_ask_condemned_state(tag_t object);
// The entity's subtype, or -1 for no entity.
int RM_ask_entity_subtype(tag_t entity);
// True for an entity of the model that can be shown (bodies, faces, edges,
// curves, points, datums).
logical RM_displayable_entity(tag_t object);
// The same question as the display code asks it.
logical RM_is_entity_displayable(tag_t entity);
// Puts an object to sleep or wakes it (recorded: the sleep state the stand-in
// answers is what a test programs).
int RM_set_sleep_state(tag_t object, logical asleep);
