/*
 * Keeps one first-in, first-out queue of prepared answers per function name, all in a single
 * static map. Queuing validates and copies a surface before anything is stored; taking hands out a
 * fresh copy of the front answer and removes that answer only once the copy exists. A registered
 * state reset frees the surfaces still held and empties the map.
 */
#include "hxmodel/tool_answers.h"

#include <deque>
#include <map>
#include <utility>

#include "standin/host_state.h"

namespace {

// A queued answer; its surface is a host-owned copy the queue frees.
struct Queued {
    BSURF_DATA* surface = nullptr;
    std::vector<double> reals;
    std::vector<int> ints;
    std::vector<std::array<double, 3>> curve;
};

using AnswerQueues = std::map<std::string, std::deque<Queued>>;

AnswerQueues& queues() {
    static AnswerQueues q;
    return q;
}

const hx::StateRegistrar reset_queues{"tool answer queues", [] {
                                          // Queued has no destructor that frees its surface, so
                                          // the blocks must go before clear() drops the pointers.
                                          for (auto& [function, queue] : queues())
                                              for (Queued& answer : queue) ev4350(answer.surface);
                                          queues().clear();
                                      }};

}  // namespace

namespace hx::tool {

bool queue(const std::string& function, const BSURF_DATA* surface, std::vector<double> reals, std::vector<int> ints,
           std::vector<std::array<double, 3>> curve) {
    Queued answer{nullptr, std::move(reals), std::move(ints), std::move(curve)};
    if (surface != nullptr) {
        if (BSURF_check(surface) != 0) return false;
        answer.surface = hx::geom::copy_host_owned(surface);
        if (answer.surface == nullptr) return false;
    }
    // The first answer for a name creates its queue; a refused surface has returned before this
    // and leaves no trace.
    queues()[function].push_back(std::move(answer));
    return true;
}

bool queue_surface(const std::string& function, const BSURF_DATA* surface) {
    return surface != nullptr && queue(function, surface);
}

std::optional<ToolAnswer> take(const std::string& function, bool* out_of_memory) {
    if (out_of_memory != nullptr) *out_of_memory = false;
    auto it = queues().find(function);
    if (it == queues().end() || it->second.empty()) return std::nullopt;
    Queued& front = it->second.front();
    ToolAnswer answer;
    if (front.surface != nullptr) {
        // A copy that fails for memory leaves the answer queued for the next call.
        answer.surface = hx::geom::copy_checked(front.surface);
        if (answer.surface == nullptr) {
            if (out_of_memory != nullptr) *out_of_memory = true;
            return std::nullopt;
        }
        ev4350(front.surface);
    }
    // Moving starts only after the surface copy succeeded, so a failed take leaves the queued
    // numbers intact.
    answer.reals = std::move(front.reals);
    answer.ints = std::move(front.ints);
    answer.curve = std::move(front.curve);
    it->second.pop_front();
    return answer;
}

BSURF_DATA* take_surface(const std::string& function) {
    std::optional<ToolAnswer> answer = take(function);
    // Null can mean an empty queue, a failed copy or an answer without a surface; that last one is
    // still consumed.
    return answer ? answer->surface : nullptr;
}

int queued(const std::string& function) {
    auto it = queues().find(function);
    return it == queues().end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace hx::tool
