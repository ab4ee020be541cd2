// Names users give objects (a face called "TOP"). Undoable.
#pragma once

#include "hxcore/types.h"

namespace Norvik::OM {

struct UserObjectName {
    // The object's name, "" when it has none (never null).
    static const char* Get(tag_t object);
    // Names the object; null or "" removes the name.
    static void Set(tag_t object, const char* name);
};

}  // namespace Norvik::OM
