/*
 * Constructs a PATTERNFACE_PARMS in memory the caller supplies, or returns null without any.
 */
#include "hxfeature/pattern_face.h"

#include <new>

namespace Norvik {
OM::Object* PATTERNFACE_PARMS::CreateCallback(void* memory, int memoryType, void* context) {
    return memory ? new (memory) PATTERNFACE_PARMS(memoryType, context) : nullptr;
}
}  // namespace Norvik
