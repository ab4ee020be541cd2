// The watchers of B-surface records: a fixed list filled at load, walked at
// every cache reset and release.
#include "hxeval/surface_watch.h"

#include <vector>

namespace hx::geom {
namespace {

std::vector<SurfaceWatcher>& watchers() {
    static std::vector<SurfaceWatcher> list;
    return list;
}

}  // namespace

void watch_surfaces(SurfaceWatcher watcher) { watchers().push_back(watcher); }

void surface_changed(const BSURF_DATA* surface) {
    for (const SurfaceWatcher& w : watchers()) w.changed(surface);
}

void surface_released(const BSURF_DATA* surface) {
    for (const SurfaceWatcher& w : watchers()) w.released(surface);
}

}  // namespace hx::geom
