// The faces a feature shows on its bodies, and the assembly-member test of
// selections.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// The top faces of the feature: the faces of the bodies it lives on, an
// array from the host allocator (SM_free), null with 0 for none. 0, or 1 for
// no live feature.
int FREC_ask_top_faces(FEATURE_RECORD_p_t frec, int* count, tag_t** faces);
// Whether a selection may take the object as a member of the assembly being
// worked on; `components` also lets whole components through. The stand-in
// takes every live object.
logical UI_ASSY_filter_members(tag_t object, logical components);
