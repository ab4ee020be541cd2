// Copying kernel entities: a body copied whole (faces, edges, the faces'
// surfaces kinds and placement) into a new body of the same part. In a file
// of its own: other commands copy kernel entities too.
#pragma once

#include "hxcore/types.h"

inline constexpr int KI_ERR_NOT_COPYABLE = 1070401;

// *copy the kernel tag of a new body like the kernel body `entity`
// (undoable; the copy's host body is es7000 of it), or of a new kernel
// entity standing for a copy of a face's kernel surface. 0, or
// KI_ERR_NOT_COPYABLE with *copy NULL_TAG for anything else.
int KI_copyen(tag_t entity, tag_t* copy);
