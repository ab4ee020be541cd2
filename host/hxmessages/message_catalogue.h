// The stand-in's message catalogue: the texts a test or session gives for
// message keys, which the host's translation (nat110) answers from then on.
// Empty after each reset, so by default every text shows as it is.
#pragma once

#include <string>

namespace hx::messages {
// nat110(key) answers `text` until the next reset.
void set_translation(const std::string& key, const std::string& text);
}  // namespace hx::messages
