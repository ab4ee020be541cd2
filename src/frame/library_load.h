// What the library sets up while it loads, before the host calls anything of
// it, and what it keeps of that until it unloads.
#pragma once

#include <cstddef>

#include "frame/class_registration.h"
#include "frame/jq_debug_graphics.h"
#include "hxcore/om_class.h"

namespace brevel::frame {

struct LibraryLoadState {
    // The one debug-graphics object; null after unload.
    JqDebugGraphics* debugGraphics = nullptr;
    // The registrant of each persistent class, by class-table row; null for a
    // class that could not be registered. The object manager keeps the
    // registrants: at unload these are only cleared.
    Norvik::OM::ClassRegistrant* registrants[persistent_class_count] = {};
};

const LibraryLoadState& library_load_state();

}  // namespace brevel::frame
