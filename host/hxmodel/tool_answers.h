// Answers of the free-form tools' host services that a test lines up in
// advance: per host function one queue of answers, taken one per call in the
// order queued. An answer holds what the call hands back besides its code: a
// B-surface, reals (deviations, points) and integers (flags, error pairs).
// An empty queue leaves the function its default answer. Result codes and
// thrown errors are queued with hx::program_next.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "hxeval/bsurf.h"

namespace hx::tool {

// One queued answer as a service takes it.
struct ToolAnswer {
    BSURF_DATA* surface = nullptr;  // a new block the caller owns (ev4350), or null when none was queued
    std::vector<double> reals;
    std::vector<int> ints;
    std::vector<std::array<double, 3>> curve;  // the points of a curve, or none
};

// Queues an answer for the next call of `function` that finds the queue
// non-empty; `surface` (copied) may be null. False, with nothing queued, for
// a surface that fails BSURF_check.
bool queue(const std::string& function, const BSURF_DATA* surface, std::vector<double> reals = {},
           std::vector<int> ints = {}, std::vector<std::array<double, 3>> curve = {});
// Queues a surface alone; false for a null surface or one that fails BSURF_check.
bool queue_surface(const std::string& function, const BSURF_DATA* surface);

// The next queued answer of `function`, or none when its queue is empty.
// When the surface's copy fails for memory the answer stays queued and
// *out_of_memory (when given) is set; the result is then none as well.
std::optional<ToolAnswer> take(const std::string& function, bool* out_of_memory = nullptr);
// The next queued surface alone (its reals and integers dropped), or null.
BSURF_DATA* take_surface(const std::string& function);
// Answers still queued for `function`.
int queued(const std::string& function);

}  // namespace hx::tool
