// Small feature utilities of the host: where a body's middle face lies and
// which way it faces, as commands show a sheet's normal.
#pragma once

#include "hxcore/types.h"

// The point and normal of the middle face of a body (the face in the
// middle of its face order; kernel or host tag). 0, or FREC_ERR_NO_BODY for
// a tag that is no body with faces, or null arrays (nothing written).
int FEATUTILS_ask_mid_keld_face_info(tag_t body, double point[3], double normal[3]);
