// Annotation selection: region boundaries.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

namespace Norvik::Annot::Sel::RegionSelectionManager {
logical IsRegionBoundary(tag_t object);
}  // namespace Norvik::Annot::Sel::RegionSelectionManager
