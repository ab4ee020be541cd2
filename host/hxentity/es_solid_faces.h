// The faces of a body, as host entities (what Replace Features asks of a
// body when it pairs one-face bodies).
#pragma once

#include "hxcore/types.h"

// The body's faces (host face tags) in the body's order: an array of the
// host allocator in *faces (SM_free; null with a count of 0 for a body
// without faces, or when no memory is left). 0, or ES_ERR_NO_ENTITY for a
// tag that is no body (nothing written) or null out-values.
int ES_solid_ask_faces(tag_t body, int* n_faces, tag_t** faces);
