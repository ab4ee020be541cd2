// The kernel's parameter box of a face and the point of a surface at a
// parameter pair, as the older kernel interface hands them out.
#pragma once

#include "hxcore/types.h"

// The u and v intervals of the kernel face's parameter box. 0, or
// JQ_ERR_NOT_AN_ENTITY for no kernel face.
int KI_enpben(tag_t face, double u[2], double v[2]);
// The point (kernel units) of the kernel surface at (u, v). 0, or
// JQ_ERR_NOT_AN_ENTITY for no surface of a face.
int KI_enpops(tag_t surface, double u, double v, double point[3]);
