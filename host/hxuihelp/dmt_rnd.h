// Drag rounding: while the user drags along a direction, the host rounds the
// dragged length to a step that looks even at the view's zoom. The step is
// the largest power of ten not above the model length that the rounding
// pixel count covers along the direction's screen image, divided by ten; a
// direction that points into the screen is not rounded.
#pragma once

#include "hxcore/types.h"

struct DMT_RND_data_s;

inline constexpr int DMT_RND_ERR_NO_MEMORY = 1;  // no block for the record: `data` is set to null

// A new rounding record from the host allocator (free it with DMT_RND_free_data);
// DMT_RND_ERR_NO_MEMORY when the allocator has none.
int DMT_RND_create_data(DMT_RND_data_s** data);
// The direction to round along: from `start` to `end`, `pixels` screen units.
int DMT_RND_set_vector(DMT_RND_data_s* data, int pixels, const double start[3], const double end[3]);
// 0 and the rounded value; 1 for a record without a vector or an unknown view
// (rounded = value).
int DMT_RND_round_value(DMT_RND_data_s* data, tag_t view, double value, double* rounded);
void DMT_RND_free_data(DMT_RND_data_s* data);
