// What the sheet-editing drags share with the other B-surface drag clients:
// the assembly transform a drag of a face occurrence applies to every
// surface it builds, and the start callback of the transform, deform and
// swoop clients.
#pragma once

#include "frame/brevel_export.h"
#include "handles/bs_drag.h"

// A non-zero occurrence: asks the host for its transform and caches it
// (a failed ask clears the cache). 0: keeps the cached transform. With a
// surface, every pole is moved into part space by the cached transform;
// nothing happens when none is cached.
BREVEL_API void BS_DRAG_cnvt_occ_bs(tag_t occurrence, BSURF_DATA* surface);

// Start callback: the client's start state becomes 2 and its two client
// ints the third value truncated.
BREVEL_API void BS_DRAG_init_CB_t(BS_DRAG_animate_s* animate, logical flag, double* values);
