// Answers of the free-form tools' host services that a test lines up in
// advance: per host function a queue of B-surfaces, taken one per call in
// the order queued. An empty queue leaves the function its default answer.
// Result codes and thrown errors are queued with hx::program_next.
#pragma once

#include <string>

#include "hxeval/bsurf.h"

namespace hx::tool {
// Queues a copy of `surface` for the next call of `function` that computes a
// surface; false for a surface that fails BSURF_check.
bool queue_surface(const std::string& function, const BSURF_DATA* surface);
// The next queued surface of `function` as a new block the caller owns
// (ev4350), or null when none is queued (or memory runs out).
BSURF_DATA* take_surface(const std::string& function);
// Surfaces still queued for `function`.
int queued_surfaces(const std::string& function);
}  // namespace hx::tool
