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
// The same with derivatives and the normal asked for: `u_derivatives` and
// `v_derivatives` must be 0 (the stand-in answers none), `normal` 1 gives
// the unit normal of the surface at (u, v). 0, JQ_ERR_NOT_AN_ENTITY, or
// JQ_ERR_WRONG_CLASS for derivatives asked for.
int KI_enpops(tag_t surface, double u, double v, int u_derivatives, int v_derivatives, int normal, double point[3],
              double normal_out[3]);
