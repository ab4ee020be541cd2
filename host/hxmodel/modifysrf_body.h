// Bodies made from a B-surface: a sheet body of the work part whose one
// face carries the surface. Undoable.
#pragma once

#include "hxcore/types.h"

struct BSURF_DATA;

// Error code: no surface (or an invalid one), or no work part.
inline constexpr int MODIFYSRF_ERR_NO_BODY = 670961;

// *body is the new sheet body. 0, or MODIFYSRF_ERR_NO_BODY with *body NULL_TAG.
int MODIFYSRF_mk_body_from_bs(const BSURF_DATA* surface, tag_t* body);
