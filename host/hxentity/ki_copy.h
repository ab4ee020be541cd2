// Copies of kernel entities. A body is copied whole into a new body of the
// same part (faces where the original's lie, each carrying a copy of its
// original's B-surface where that has one, and edges between the same faces;
// undoable, like every body made; the copy's host body is es7000 of it). A
// face's kernel surface is copied as a kernel entity of its own.
#pragma once

#include "hxcore/types.h"

inline constexpr int KI_ERR_NOT_COPYABLE = 1070401;

// *copy the kernel tag of the copy. 0, or KI_ERR_NOT_COPYABLE with *copy
// NULL_TAG for anything that is neither a kernel body nor a face's surface.
int KI_copyen(tag_t entity, tag_t* copy);
