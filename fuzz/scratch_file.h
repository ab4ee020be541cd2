// One scratch file per fuzz process, rewritten with each input, for readers
// that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The scratch file's path, holding exactly `size` bytes of `data`.
const std::string& write_scratch(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
