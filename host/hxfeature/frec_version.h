// The algorithm version of a feature: bits the host sets when it stores a
// feature with a newer behaviour (bit 9, 512: a general pocket or pad keeps
// its outlines as sections).
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// The feature's version word; 0 for a feature made without one (or no feature).
int FREC_ask_algorithm_version(FEATURE_RECORD_p_t frec);

namespace hx::feature {
// Sets the feature's version word (undoable); false for no live feature.
bool set_algorithm_version(tag_t feature, int version);
}  // namespace hx::feature
