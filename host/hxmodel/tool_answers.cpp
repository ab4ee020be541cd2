#include "hxmodel/tool_answers.h"

#include <deque>
#include <map>

#include "standin/host_state.h"

namespace {

using SurfaceQueues = std::map<std::string, std::deque<BSURF_DATA*>>;

SurfaceQueues& queues() {
    static SurfaceQueues q;
    return q;
}

const hx::StateRegistrar reset_queues{"tool answer queues", [] {
                                          for (auto& [function, queue] : queues())
                                              for (BSURF_DATA* s : queue) ev4350(s);
                                          queues().clear();
                                      }};

}  // namespace

namespace hx::tool {

bool queue_surface(const std::string& function, const BSURF_DATA* surface) {
    if (surface == nullptr || BSURF_check(surface) != 0) return false;
    BSURF_DATA* kept = hx::geom::copy_host_owned(surface);
    if (kept == nullptr) return false;
    queues()[function].push_back(kept);
    return true;
}

BSURF_DATA* take_surface(const std::string& function) {
    auto it = queues().find(function);
    if (it == queues().end() || it->second.empty()) return nullptr;
    // A copy that fails for memory leaves the answer queued for the next call.
    BSURF_DATA* copy = hx::geom::copy_checked(it->second.front());
    if (copy == nullptr) return nullptr;
    ev4350(it->second.front());
    it->second.pop_front();
    return copy;
}

int queued_surfaces(const std::string& function) {
    auto it = queues().find(function);
    return it == queues().end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace hx::tool
