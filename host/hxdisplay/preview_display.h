// Display settings of preview objects: the model preview colour, a colour
// that overrides an object's own while it is previewed, the point an
// entity's attribute display sits at, and a redisplay of one entity. The
// stand-in keeps what was set, for tests and sessions to read.
#pragma once

#include "hxcore/types.h"

// The colour index of model previews (186 in the stand-in).
int UI_MODL_ask_model_preview_color();
// Overrides the object's colour (0 takes the override back). 0, or 1 for
// no object.
int DSS_OCL_set_override_color(tag_t object, int color);
// Where an entity's attribute display (its name, its label) sits. 0, or 1
// for no entity or no point.
int ES_edit_att_display_location(tag_t entity, const double point[3]);
// Redisplays one entity from its current geometry (recorded). 0, or 1 for
// no entity.
int ds1197a(tag_t entity);
// The geometry context in which an object's temporary display is drawn: 3,
// the work part's own, in the stand-in.
int SO_ask_context_adjustment(tag_t object);

namespace hx::preview_display {
inline constexpr int kModelPreviewColor = 186;
// The override colour of an object, 0 for none.
int override_color(tag_t object);
}  // namespace hx::preview_display
