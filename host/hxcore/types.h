// Basic types shared by every host library.
#pragma once

#include <cstdint>

// Handle of a persistent host object; 0 is no object.
typedef std::uint32_t tag_t;
#define NULL_TAG 0u

// The host's C logical: 0 false, anything else true.
typedef int logical;
