// Kernel sheet bodies made straight from a B-surface record, as the kernel
// checks whether a surface can become a body.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"

// Kernel error: the surface cannot be made into a sheet body.
inline constexpr int QXBSBY_ERR_BAD_SURFACE = 1070501;

// A kernel sheet body of the surface, free geometry the caller deletes with
// JQ_ENTITY_delete. 0, or QXBSBY_ERR_BAD_SURFACE with *body NULL_TAG.
int qxbsby_a(const BSURF_DATA* surface, tag_t* body);
