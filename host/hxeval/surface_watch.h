// Who keeps an eye on B-surface records without copying them: told after a
// record's poles changed (its evaluation cache reset, the host's rule after
// every pole change) and just before the record is freed. The surface
// animation keeps what it drew by reference this way. Not a host header.
#pragma once

#include "hxeval/bsurf.h"

namespace hx::geom {

struct SurfaceWatcher {
    void (*changed)(const BSURF_DATA* surface);
    void (*released)(const BSURF_DATA* surface);
};

// Adds a watcher for the life of the process (a stand-in module registers
// one at load).
void watch_surfaces(SurfaceWatcher watcher);

// Called by the record's own routines.
void surface_changed(const BSURF_DATA* surface);
void surface_released(const BSURF_DATA* surface);

}  // namespace hx::geom
