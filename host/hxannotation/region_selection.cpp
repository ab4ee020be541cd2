// The stand-in's answers for the queries of hxannotation/region_selection.h: recorded calls.
#include "hxannotation/region_selection.h"

#include "standin/host_call.h"

namespace Norvik::Annot::Sel::RegionSelectionManager {
logical IsRegionBoundary(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE("Norvik::Annot::Sel::RegionSelectionManager::IsRegionBoundary"), object); }
}  // namespace Norvik::Annot::Sel::RegionSelectionManager
