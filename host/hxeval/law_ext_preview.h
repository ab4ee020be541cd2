// Evaluator records and rebuild services a law extension preview uses: the
// evaluator's own allocator, the rebuild options turned to a surface's
// directions, the rebuild of a surface, and the display mode of a view.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxmodelgeom/rebuild.h"

// A zeroed block of `size` bytes from the host allocator for an evaluator
// record; `purpose` names it ("evsrfu"). Null when memory runs out. Freed
// with SM_free.
void* evallo(int size, const char* purpose);

// Copies the rebuild options into `target` with the two directions
// exchanged (a curve's options become those across a surface). 0, or
// REBUILD_ERR_BAD_ARGUMENT for a null record.
int MODL_refit_flip_rb_data(const REBUILD_data_s* source, REBUILD_data_s* target);
// Rebuilds the surface with the options: 0 and *rebuilt (free with ev4350),
// *error 0; or a nonzero *error (the rebuild failed) and no surface. The
// stand-in gives a copy; a test programs failures (out `error`).
int MODL_refit_split_rb_bs(const BSURF_DATA* surface, const REBUILD_data_s* options, BSURF_DATA** rebuilt,
                           int* error);

// The display mode of a view (2 and 4 are shaded modes). 0 and *mode; the
// stand-in's views answer 1 (wireframe) unless a test programs them.
int DSS_VIEW_ask_display_mode(tag_t view, int* mode);
