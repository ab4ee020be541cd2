// The cursor shape of a gesture context and the dragging of the
// region-drawing tool. Both are recorded.
#pragma once

#include "hxcore/types.h"

struct QJUI_selection_s;

// Sets the context's cursor to the host's cursor shape `cursor`.
int GIT_set_cursor(QJUI_selection_s* selection, int cursor);
// Turns the region-drawing tool's cursor dragging on (1) or off (0).
int GIT_enable_drag_crayon(int on);
