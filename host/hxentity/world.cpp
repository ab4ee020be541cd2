/*
 * Defines the global world record and registers a reset that zeroes it.
 */
#include "hxentity/world.h"

#include "standin/host_state.h"

PSWRLD_s pswrld{};

namespace {
const hx::StateRegistrar reset_world{"world record", [] { pswrld = PSWRLD_s{}; }};
}  // namespace
