// States and kinds of host entities beyond their type: asleep (suppressed
// or rolled back), condemned (about to be deleted), alive, displayable.
#pragma once

#include "hxcore/types.h"

// True when the object is asleep / condemned; false for no object.
logical RM_ask_sleep_state(tag_t object);
logical RM_ask_condemned_state(tag_t object);
// True for an object that exists and is not condemned.
logical RM_ask_alive_state(tag_t object);
// The entity's subtype, or -1 for no entity.
int RM_ask_entity_subtype(tag_t entity);
// True for an entity of the model that can be shown (bodies, faces, edges,
// curves, points, datums).
logical RM_displayable_entity(tag_t object);
// The same question as the display code asks it.
logical RM_is_entity_displayable(tag_t entity);
// Puts an entity or a display object to sleep or wakes it (undoable, as a
// change of the model). 0, or RM_ERR_NO_ENTITY for no such object.
int RM_set_sleep_state(tag_t object, logical asleep);

// The display attributes of an entity as one record (its layout is the
// host's: five shorts, then six reserved bytes).
struct RM_display_data_s {
    short color;
    short font;
    short width;
    short layer;
    short blank_status;  // 1 blanked, 0 shown
    unsigned char reserved[6];
};
static_assert(sizeof(RM_display_data_s) == 16, "the host's display-data record is 16 bytes");
// 0, or RM_ERR_NO_ENTITY (record untouched).
int RM_ask_display_data(tag_t entity, RM_display_data_s* data);
// The work part's creation display setting `attribute` for entities of
// `type` and `subtype` (-1 for any subtype), as the library passes them; the
// largest int when the part sets none.
int RM_ask_creation_display_data(int type, int subtype, int attribute);

namespace hx::rm {
// Fixture settings: an object condemned (deleted at the next update), a
// creation display setting of the work part.
void set_condemned(tag_t object, bool condemned);
void set_creation_display_data(int type, int subtype, int attribute, int value);
}  // namespace hx::rm
