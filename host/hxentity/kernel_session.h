// Kernel session services the developer tools use: the kernel's version,
// a primitive test body, transmitting a part, and the host's solids dump.
#pragma once

#include <cstdint>

#include "hxcore/types.h"

int JQ_SESSION_ask_kernel_version(int* major, int* minor, int* build);
int JQ_BODY_create_solid_sphere(double radius, const double centre[3], const double axis[3],
                                const double reference[3], tag_t* body);

// Options of a part transmit: four 32-bit values, the kernel version last.
struct JQ_PART_transmit_o_t {
    std::int32_t format;
    std::int32_t options;
    std::int32_t reserved;
    std::int32_t transmit_version;
};
static_assert(sizeof(JQ_PART_transmit_o_t) == 16, "four 32-bit values");

// Returns the kernel's result, 0 for success.
int JQ_PART_transmit(int count, const tag_t* parts, const char* file_name, const JQ_PART_transmit_o_t* options);
int FRUST_set_header_write_state(logical write_header);
// The host's dump of all solids to the listing.
int k7077();
