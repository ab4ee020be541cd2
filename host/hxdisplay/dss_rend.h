// Render lists of the display driver: what is drawn between the start of a
// list and its end is drawn with the transforms the list forces on
// entities (a face seen in another position, as an occurrence shows it).
#pragma once

#include "hxcore/types.h"

// Starts a render list. Recorded.
int DSS_REND_init_list();
// Draws `entity` (and what is drawn of it) through `transform` while the
// list lasts. Recorded.
int DSS_REND_add_forced_transform(tag_t entity, tag_t transform);
// Ends the render list begun last. Recorded.
int DSS_REND_end_list();
