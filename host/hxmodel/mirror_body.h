// Mirror body features: a new body, the mirror image of a body about a datum
// plane (or planar face), made as a feature of class MODL_mirror_body_parms.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

inline constexpr int MIRROR_ERR_NO_BODY = 674211;    // no body to mirror
inline constexpr int MIRROR_ERR_BAD_PLANE = 674212;  // no datum plane or planar face
inline constexpr int MIRROR_ERR_NO_FEATURE = 674213; // a null out-value

// Mirrors the body about the plane: a new body of the body's part with each
// face mirrored (its midpoint and normal), and a mirror-body feature on it
// (undoable). `option1`, `option2` and `flag` are the host's own (recorded).
// 0 and *feature; MIRROR_ERR_NO_BODY, MIRROR_ERR_BAD_PLANE or
// MIRROR_ERR_NO_FEATURE with nothing made (*feature null).
int MIRROR_create_frec(tag_t body, int option1, tag_t plane, int option2, logical flag, FEATURE_RECORD_p_t* feature);
