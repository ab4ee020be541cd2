// Product-manufacturing information stacks.
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

namespace Norvik::PMI::PmiStackManager {
logical IsPartOfAStack(tag_t object);
}  // namespace Norvik::PMI::PmiStackManager
